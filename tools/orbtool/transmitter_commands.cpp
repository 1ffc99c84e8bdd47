/*
 * Obtains transmitter lists for orbtool along two paths: a command that reads one file and passes
 * the parsed list to ImportTransmitters, and a function that fills a vector from a path or URL.
 * Both parse through ParseList, so the two accept the same text and give the same note about
 * skipped entries. For http and https, a KeptResponse on disk carries state from one run to the
 * next: it is loaded first, decides whether a request is sent and under which conditions, and is
 * saved again whenever the server was reached.
 */
#include "transmitter_commands.h"

#include <algorithm>

#include "commands.h"
#include "elements/catalogue_update.h"
#include "elements/fetch/fetch.h"
#include "elements/fetch/fetch_cache.h"
#include "elements/fetch/fetch_http.h"
#include "elements/element_import.h"
#include "elements/transmitter_import.h"
#include "exit_codes.h"

namespace orb::tools {

using namespace elements;

namespace {

const std::string kCommand = "orbtool import-transmitters";

// Entries without a catalogue number bring a note, not a failure: the count is only reported once
// the parse has succeeded.
bool ParseList(const std::string& label, const std::string& text,
               std::vector<Transmitter>& transmitters, std::ostream& err) {
  std::size_t unnumbered = 0;
  if (!ParseTransmitterJson(label, text, transmitters, err, &unnumbered)) return false;
  if (unnumbered > 0) {
    err << label << ": note: " << unnumbered
        << " transmitters of objects without a catalogue number are left out\n";
  }
  return true;
}

}  // namespace

std::string TransmitterUsage() {
  return "  orbtool import-transmitters FILE --objects PATH [--prefer TEXT]\n"
         "      Reads a transmitter list as the amateur satellite databases publish it\n"
         "      (JSON: an array of objects with norad_cat_id, description, alive,\n"
         "      status, mode, downlink_low, downlink_high, uplink_low, uplink_high and\n"
         "      invert; Hz, null where absent) and sets the base frequency of every\n"
         "      satellite of PATH that has a transmitter, changing nothing else: the\n"
         "      first alive, active transmitter with a downlink whose mode is FM or whose\n"
         "      description names FM or APRS, else the first alive, active one with a\n"
         "      downlink; the middle of a band for a transponder. --prefer takes the\n"
         "      first whose mode or description holds TEXT (any case) instead, where a\n"
         "      satellite has one. Lists each choice. The whole list is kept beside PATH\n"
         "      (OBJECTS.DAT -> OBJECTS.TRX), the choices marked, for the radio link.\n";
}

int ImportTransmittersCommand(const std::vector<Argument>& args, std::ostream& out,
                              std::ostream& err) {
  std::vector<std::string> files;
  TransmitterRequest request;
  // The table points into request, so each option's value lands in its field without a branch for
  // its name.
  SingleValue values[] = {{"--objects", &request.objects_path}, {"--prefer", &request.prefer}};
  for (const Argument& arg : args) {
    std::string error;
    if (arg.kind == ArgumentKind::kOption) {
      // An empty value is refused like a missing one, so an empty objects_path after the loop can
      // only mean that --objects was not given.
      if (arg.value_missing || arg.value.empty()) {
        err << kCommand << ": " << arg.name << " needs a value\n";
        return kExitBadUsage;
      }
      if (!TakeSingleValue(arg, values, error)) {
        err << kCommand << ": " << error << "\n";
        return kExitBadUsage;
      }
    } else if (arg.kind == ArgumentKind::kUnknownOption) {
      err << kCommand << ": unknown option " << arg.text << "\n";
      return kExitBadUsage;
    } else {
      files.push_back(arg.text);
    }
  }
  if (files.size() != 1 || request.objects_path.empty()) {
    err << kCommand << ": give one transmitter list and --objects PATH\n";
    return kExitBadUsage;
  }
  std::string text, error;
  std::vector<Transmitter> transmitters;
  // From here on a failure is one of content, reported as kExitBadInput; kExitBadUsage is kept for
  // the command line.
  if (!ReadElementSourceFile(files[0], text, error)) {
    err << "orbtool: " << error << "\norbtool: nothing written\n";
    return kExitBadInput;
  }
  if (!ParseList(files[0], text, transmitters, err)) {
    err << "orbtool: nothing written\n";
    return kExitBadInput;
  }
  return ImportTransmitters(transmitters, request, out, err) ? kExitOk : kExitBadInput;
}

int RunImportTransmitters(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  return RunCommand("import-transmitters", args, out, err);
}

// The caller supplies the time, so the interval check and the stamps put into the kept record all
// use the same moment.
bool ObtainTransmitterList(const TransmitterSource& source, std::int64_t now_s,
                           std::vector<Transmitter>& transmitters, std::ostream& err) {
  const std::string scheme = UrlScheme(source.source);
  std::string error;
  // Anything but http, https and file is taken for a path. Neither paths nor file URLs touch the
  // cache or wait for the interval; they are read anew on every call.
  if (scheme != "http" && scheme != "https") {
    std::string text;
    if (scheme == "file") {
      if (!UrlIsUsable(source.source, error)) {
        err << "orbtool fetch: " << error << "\n";
        return false;
      }
      TransferRequest request;
      request.url = source.source;
      TransferResult result = Transfer(request);
      if (result.outcome != TransferOutcome::kBody) {
        err << "orbtool fetch: " << source.source << ": " << result.error << "\n";
        return false;
      }
      text = std::move(result.body);
    } else if (!ReadElementSourceFile(source.source, text, error)) {
      err << "orbtool: " << error << "\n";
      return false;
    }
    return ParseList(source.source, text, transmitters, err);
  }
  if (!UrlIsUsable(source.source, error)) {
    err << "orbtool fetch: " << error << "\n";
    return false;
  }
  // A server's list: kept as the element downloads are, asked again only after the interval.
  const std::string shown = UrlWithoutCredentials(source.source);
  // The URL without credentials names the kept copy and stands in the messages below; the request
  // itself takes source.source.
  const std::string prefix = "orbtool fetch: " + shown + ": ";
  const std::string cache_dir = FetchCacheDirName(source.objects_path);
  KeptResponse kept;
  bool has_kept = false;
  // A damaged copy ends up like a missing one: has_kept stays false, so there is no wait and the
  // request carries no conditions. The reset drops whatever the load may have left in kept.
  switch (LoadKeptResponse(cache_dir, shown, kept, error)) {
    case KeptLoad::kMissing: break;
    case KeptLoad::kLoaded: has_kept = true; break;
    case KeptLoad::kDamaged:
      err << "orbtool fetch: note: " << error << "; it is ignored, and replaced now\n";
      kept = KeptResponse{};
      break;
  }
  if (has_kept) {
    // Every request that reached the server counts, a failed one too.
    const std::int64_t since_s = now_s - kept.requested_utc_s;
    // Bounded on both sides because the clock may have been set back. With an interval of 3600, a
    // stamp 600 s old holds the request back and one 4000 s old does not; a stamp 5000 s in the
    // future gives -5000 and is asked again too, instead of blocking until that time comes. An
    // interval of 0 holds nothing back.
    if (since_s < source.min_interval_s && since_s > -source.min_interval_s) {
      err << prefix << "asked less than " << DurationText(source.min_interval_s)
          << " ago; nothing sent, "
          << (kept.has_body ? "the kept copy is used\n" : "and no copy of it is kept\n");
      // Without a kept body this fails though nothing was sent now: an earlier request reached the
      // server but left no list.
      return kept.has_body && ParseList(shown, kept.body, transmitters, err);
    }
  }
  // Done before the transfer, so that the server is not asked when there is nowhere to keep its
  // answer.
  if (!MakeCacheDir(cache_dir, error)) {
    err << "orbtool fetch: " << error << "\n";
    return false;
  }
  RemoveLeftoverTempFiles({KeptResponseFileName(cache_dir, shown)});
  TransferRequest request;
  request.url = source.source;
  request.limits.total_timeout_s = source.timeout_s;
  // The connect limit is only ever lowered: were the default 10, a timeout of 5 would make it 5
  // and one of 60 would leave it at 10.
  request.limits.connect_timeout_s = std::min(request.limits.connect_timeout_s, source.timeout_s);
  // Conditions are sent only with a body in hand, since a "not modified" answer brings none and
  // would leave nothing to parse.
  if (has_kept && kept.has_body) {
    request.if_none_match = kept.etag;
    request.if_modified_since = kept.last_modified;
  }
  TransferResult result = Transfer(request);
  // Only the request time moves here. An existing record keeps its body, etag and last_modified,
  // so a failed request does not cost the caller the older copy.
  if (result.reached_server) {
    if (!has_kept) {
      kept = KeptResponse{};
      kept.url = shown;
    }
    kept.requested_utc_s = now_s;
  }
  // Captures by reference, so each call writes kept as it stands at that moment. If the server was
  // not reached nothing is written and the interval does not start anew. A failed save is reported
  // but does not change the result.
  const auto save = [&] {
    if (result.reached_server && !SaveKeptResponse(cache_dir, kept, error)) {
      err << "orbtool fetch: " << error << "\n";
    }
  };
  if (result.outcome == TransferOutcome::kFailed) {
    save();
    err << prefix << result.error << "\n";
    return false;
  }
  if (result.outcome == TransferOutcome::kNotModified) {
    save();
    if (!kept.has_body) {
      err << prefix << "the server answered \"not modified\" to a request that asked nothing "
          << "of the kind\n";
      return false;
    }
    err << prefix << "not modified; the kept copy is used\n";
    return ParseList(shown, kept.body, transmitters, err);
  }
  err << prefix << result.body.size() << " bytes downloaded\n";
  // Parsed before it may replace the kept copy. On failure the old body stays with its own etag
  // and last_modified, so the next conditional request still refers to a list that can be used.
  if (!ParseList(shown, result.body, transmitters, err)) {
    save();
    if (SaveSetAsideBody(cache_dir, shown, result.body, error)) {
      err << prefix << "not a transmitter list; the download is put aside in "
          << SetAsideFileName(cache_dir, shown) << "\n";
    }
    return false;
  }
  // The body and the validators describing it change together; a new etag beside an old body would
  // let the server confirm the wrong list. The save has to follow the last of these assignments.
  kept.has_body = true;
  kept.downloaded_utc_s = now_s;
  kept.etag = result.etag;
  kept.last_modified = result.last_modified;
  kept.body = std::move(result.body);
  save();
  return true;
}

}  // namespace orb::tools
