#include "elements/fetch/fetch.h"

#include <algorithm>
#include <sstream>

#include "elements/element_age.h"
#include "elements/fetch/fetch_cache.h"
#include "elements/fetch/fetch_http.h"
#include "elements/tle_import.h"

namespace orb::elements {
namespace {

const std::string kCommand = "orbtool fetch";

// One URL: what is kept of it, and the element data it gave.
struct Job {
  std::string url;    // as given: the request goes there
  std::string shown;  // without credentials: what is kept, named and said of it
  bool is_file = false;
  KeptResponse kept;          // as loaded; updated when a request is made
  bool has_kept = false;      // a file of this URL was loaded
  bool keep_changed = false;  // the kept file is to be written
  std::string text;           // the element data to import
  // A new download of element data: it takes the kept copy's place only once it is imported.
  bool has_fresh = false;
  KeptResponse fresh;
};

std::string At(std::int64_t utc_s) { return UtcText(utc_s) + " UTC"; }

// A download that is not to become the kept copy: put aside for the user to look at, and said
// so, with the copy that stays.
void SetAside(const Job& job, std::string_view body, const std::string& why,
              const std::string& cache_dir, std::int64_t next_request_s, std::ostream& err) {
  const std::string prefix = "orbtool fetch: " + job.shown + ": ";
  std::string error;
  const std::string aside = SetAsideFileName(cache_dir, job.shown);
  if (SaveSetAsideBody(cache_dir, job.shown, body, error)) {
    err << prefix << why << "; the download is put aside in " << aside;
  } else {
    err << prefix << why << ", and the download cannot be put aside (" << error << ")";
  }
  if (job.kept.has_body) {
    err << "; the copy downloaded at " << At(job.kept.downloaded_utc_s)
        << " is kept, and imported by a fetch before " << At(next_request_s);
  }
  err << "\n";
}

// Asks for the URL's data, or takes the kept copy when the URL was asked too recently. A new
// body replaces the kept copy only when it is element data to import; any other is put aside in
// the directory of kept copies for the user to look at. False after saying why on err.
bool Obtain(Job& job, std::int64_t now_s, const FetchOptions& options,
            const std::string& cache_dir, std::ostream& err) {
  const std::string prefix = kCommand + ": " + job.shown + ": ";
  if (!job.is_file && job.has_kept) {
    const std::int64_t since_s = now_s - job.kept.requested_utc_s;
    // A request time ahead of the clock counts as recent only by less than the interval, so a
    // clock set back does not block a URL for long.
    if (since_s < options.min_interval_s && since_s > -options.min_interval_s) {
      const std::string when = "last requested at " + At(job.kept.requested_utc_s) +
                               ", less than " + DurationText(options.min_interval_s) +
                               " ago; nothing sent (the next request from " +
                               At(job.kept.requested_utc_s + options.min_interval_s) + ")";
      if (!job.kept.has_body) {
        err << prefix << when << ", and no download of it is kept\n";
        return false;
      }
      err << prefix << when << "; the copy downloaded at " << At(job.kept.downloaded_utc_s)
          << " is used\n";
      job.text = job.kept.body;
      return true;
    }
  }
  TransferRequest request;
  request.url = job.url;
  request.limits.total_timeout_s = options.timeout_s;
  request.limits.connect_timeout_s = std::min<long>(request.limits.connect_timeout_s,
                                                    options.timeout_s);
  if (!job.is_file && job.has_kept && job.kept.has_body) {
    request.if_none_match = job.kept.etag;
    request.if_modified_since = job.kept.last_modified;
  }
  TransferResult result = Transfer(request);
  if (job.is_file) {
    if (result.outcome != TransferOutcome::kBody) {
      err << prefix << result.error << "\n";
      return false;
    }
    job.text = std::move(result.body);
    return true;
  }
  // Every request that reached the server counts against the interval, an error too: the
  // catalogues that block clients polling too often count those as well.
  if (result.reached_server) {
    if (!job.has_kept) {
      job.kept = KeptResponse{};
      job.kept.url = job.shown;
    }
    job.kept.requested_utc_s = now_s;
    job.keep_changed = true;
  }
  switch (result.outcome) {
    case TransferOutcome::kFailed:
      err << prefix << result.error << "\n";
      return false;
    case TransferOutcome::kNotModified:
      if (!job.kept.has_body) {
        err << prefix << "the server answered \"not modified\" to a request that asked "
            << "nothing of the kind\n";
        return false;
      }
      if (!result.etag.empty()) job.kept.etag = result.etag;
      if (!result.last_modified.empty()) job.kept.last_modified = result.last_modified;
      err << prefix << "not modified since the copy downloaded at "
          << At(job.kept.downloaded_utc_s) << "; that copy is used\n";
      job.text = job.kept.body;
      return true;
    case TransferOutcome::kBody:
      break;
  }
  err << prefix << result.body.size() << " bytes downloaded\n";
  // An error page, a rate-limit notice or damaged data answered with 200: the kept copy and its
  // validators stay, so the next run within the interval imports that copy again.
  std::vector<TleSet> sets;
  // Without --strict a body that holds any good set is imported (its faults are said then).
  std::ostringstream said;
  const ElementSource source{job.shown, result.body};
  const bool usable = options.import.strict
                          ? ParseElementSource(source, sets, said, false)
                          : (ReadElementSourceSkippingFaults(source, sets, said, false), !sets.empty());
  if (!usable) {
    err << said.str();
    SetAside(job, result.body, "not element data to import", cache_dir,
             now_s + options.min_interval_s, err);
    return false;
  }
  job.has_fresh = true;
  job.fresh = job.kept;
  job.fresh.has_body = true;
  job.fresh.downloaded_utc_s = now_s;
  job.fresh.etag = result.etag;
  job.fresh.last_modified = result.last_modified;
  job.fresh.body = std::move(result.body);
  job.text = job.fresh.body;
  return true;
}

}  // namespace

bool UrlIsUsable(const std::string& url, std::string& error) {
  const std::string shown = UrlWithoutCredentials(url);
  if (url.size() > kMaxUrlChars) {
    error = "a URL of " + std::to_string(url.size()) + " characters; orbtool takes at most " +
            std::to_string(kMaxUrlChars);
    return false;
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) {
      error = "\"" + shown + "\": a URL has no blanks or control characters (write %20)";
      return false;
    }
  }
  const std::string scheme = UrlScheme(url);
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    error = "\"" + shown + "\" is not an http, https or file URL";
    return false;
  }
  if (shown.size() <= scheme.size() + 3) {
    error = "\"" + shown + "\" names no " + (scheme == "file" ? "file" : "host");
    return false;
  }
  return true;
}

std::optional<std::int64_t> ParseDuration(const std::string& text) {
  if (text == "0") return 0;
  std::int64_t total = 0;
  std::size_t i = 0;
  std::string units_seen;
  if (text.empty()) return std::nullopt;
  while (i < text.size()) {
    std::int64_t number = 0;
    const std::size_t digits_from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number = number * 10 + (text[i] - '0');
      if (number > kMaxFetchIntervalS) return std::nullopt;
      ++i;
    }
    if (i == digits_from || i >= text.size()) return std::nullopt;
    const char unit = text[i++];
    const std::int64_t scale = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60
                               : unit == 's' ? 1 : 0;
    // Units in falling order, each once: 1d12h, 1h30m, 90m.
    if (scale == 0 || units_seen.find(unit) != std::string::npos ||
        (!units_seen.empty() && std::string("dhms").find(units_seen.back()) >
                                    std::string("dhms").find(unit))) {
      return std::nullopt;
    }
    units_seen.push_back(unit);
    total += number * scale;
    if (total > kMaxFetchIntervalS) return std::nullopt;
  }
  return total;
}

std::string DurationText(std::int64_t seconds) {
  if (seconds <= 0) return "0s";
  std::string text;
  const struct {
    std::int64_t scale;
    char unit;
  } units[] = {{86400, 'd'}, {3600, 'h'}, {60, 'm'}, {1, 's'}};
  for (const auto& u : units) {
    if (seconds >= u.scale) {
      text += std::to_string(seconds / u.scale) + u.unit;
      seconds %= u.scale;
    }
  }
  return text;
}

bool FetchAndImport(const FetchOptions& options, std::int64_t now_utc_s, std::ostream& out,
                    std::ostream& err, std::size_t* skipped) {
  std::string error;
  const std::string cache_dir = FetchCacheDirName(options.import.objects_path);
  std::vector<Job> jobs;
  for (const std::string& url : options.urls) {
    Job job;
    job.url = url;
    job.shown = UrlWithoutCredentials(url);
    job.is_file = UrlScheme(url) == "file";
    if (!job.is_file) {
      switch (LoadKeptResponse(cache_dir, job.shown, job.kept, error)) {
        case KeptLoad::kMissing:
          break;
        case KeptLoad::kLoaded:
          job.has_kept = true;
          break;
        case KeptLoad::kDamaged:
          err << kCommand << ": note: " << error << "; it is ignored, and replaced at the next request\n";
          job.kept = KeptResponse{};
          break;
      }
    }
    jobs.push_back(std::move(job));
  }

  // A place to keep the request times must exist before anything is asked of a server.
  const bool any_server = std::any_of(jobs.begin(), jobs.end(),
                                      [](const Job& job) { return !job.is_file; });
  if (any_server && !MakeCacheDir(cache_dir, error)) {
    err << kCommand << ": " << error << "\norbtool: nothing sent, nothing written\n";
    return false;
  }
  // The leftovers of a run that was killed while it saved.
  if (any_server) {
    std::vector<std::string> kept_files;
    for (const Job& job : jobs) {
      if (!job.is_file) kept_files.push_back(KeptResponseFileName(cache_dir, job.shown));
    }
    RemoveLeftoverTempFiles(kept_files);
  }
  bool failed = false;
  for (Job& job : jobs) {
    if (!Obtain(job, now_utc_s, options, cache_dir, err)) failed = true;
  }
  // The request times are kept before anything is imported, so the interval holds whatever
  // happens next; the kept copies stay as they were until the new downloads are imported.
  bool kept_all = true;
  for (const Job& job : jobs) {
    if (!job.keep_changed) continue;
    if (!SaveKeptResponse(cache_dir, job.kept, error)) {
      err << kCommand << ": " << error << "\n";
      kept_all = false;
    }
  }
  const std::int64_t next_request_s = now_utc_s + options.min_interval_s;
  // When nothing is imported, a new download still becomes the kept copy if it would import on
  // its own (a dry run of the import, without --freq): the failure was another URL's, or of
  // the options, and a run within the interval then has it. One that would not import (more
  // satellites than a catalogue keeps, say) would fail again from the kept copy: it is put
  // aside, and the last copy that did import stays.
  const auto keep_what_imports = [&] {
    for (const Job& job : jobs) {
      if (!job.has_fresh) continue;
      ImportRequest trial = options.import;
      trial.dry_run = true;
      trial.frequencies.clear();
      std::ostringstream ignored;
      const std::vector<ElementSource> alone = {ElementSource{job.shown, job.text}};
      if (!ImportElementSources(alone, trial, ignored, ignored)) {
        SetAside(job, job.fresh.body, "not imported", cache_dir, next_request_s, err);
      } else if (!SaveKeptResponse(cache_dir, job.fresh, error)) {
        err << kCommand << ": " << error << "\n";
      }
    }
  };
  if (failed || !kept_all) {
    if (kept_all) keep_what_imports();
    err << "orbtool: nothing written\n";
    return false;
  }
  std::vector<ElementSource> sources;
  for (const Job& job : jobs) sources.push_back(ElementSource{job.shown, job.text});
  if (!ImportElementSources(sources, options.import, out, err, skipped)) {
    keep_what_imports();
    return false;
  }
  // Imported: each new download becomes the copy a later run within the interval imports.
  bool saved_all = true;
  for (const Job& job : jobs) {
    if (job.has_fresh && !SaveKeptResponse(cache_dir, job.fresh, error)) {
      err << kCommand << ": " << error << "\n"
          << kCommand << ": " << options.import.objects_path
          << " is updated, but the download is not kept: a run before "
          << At(next_request_s) << " imports the copy kept before\n";
      saved_all = false;
    }
  }
  return saved_all;
}

}  // namespace orb::elements
