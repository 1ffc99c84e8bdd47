/*
 * Turns one URL's last response into a text file and back: a head of "key: value" lines, a blank
 * line, then the raw body. File names are derived from the URL alone, so saving and loading find
 * the same file without an index. Credentials are removed before a URL is hashed, written or
 * compared, which keeps them out of names and contents and lets a changed password still find its
 * file. Loading goes through the strict parser, and both kinds of save close the directory before
 * writing and narrow the file's permissions afterwards.
 */
#include "elements/fetch/fetch_cache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/record_codec.h"
#include "elements/element_age.h"
#include "elements/text_fields.h"

namespace orb::elements {
namespace {

// Compared whole when a file is read back, so changing this text makes every file already kept
// count as damaged.
constexpr std::string_view kFirstLine = "ORB21 kept response 1";
constexpr std::size_t kMaxReadableNameChars = 60;
constexpr std::string_view kSetAsideSuffix = ".not-imported";

// 64-bit FNV-1a: XOR first, then multiply, wrapping modulo 2^64. The result is part of file names
// on disk, so another hash or order of steps would no longer find the files already kept.
std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Tests ASCII ranges, so the locale cannot change a file name. '_' is left out because the caller
// uses it as the separator for everything else.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-';
}

std::optional<std::int64_t> ParseUtc(std::string_view text) {
  const std::optional<platform::DateTime> t = ParseDateTime(std::string(text));
  if (!t) return std::nullopt;
  return UtcSecondsOf(*t);
}

// Readable and writable by the owner only (the file's own permissions, whatever the umask gave
// the file it replaced).
bool KeepPrivate(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  if (ec) {
    error = path + ": cannot be made readable by its owner only (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace

std::string UrlWithoutCredentials(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t host = scheme + 3;
  // The search for '@' ends at the first '/', '?' or '#', so one in a path or query is not taken
  // for the end of a password.
  const std::size_t authority_end = url.find_first_of("/?#", host);
  const std::string_view authority =
      std::string_view(url).substr(host, authority_end == std::string::npos
                                             ? std::string::npos
                                             : authority_end - host);
  // The last '@' ends the user information, so a password holding one goes whole.
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return url;
  return url.substr(0, host) + url.substr(host + at + 1);
}

std::string FetchCacheDirName(std::string_view satellite_file) {
  std::string name = core::ElementSideFileName(satellite_file);
  // Relies on the side file name ending in a four-character extension: "OBJECTS.TLE" ends in 'E',
  // loses four characters and becomes "OBJECTS.FETCH".
  const bool lower = name.back() == 'e';  // ".tle" or ".TLE"
  name.resize(name.size() - 4);
  return name + (lower ? ".fetch" : ".FETCH");
}

std::string KeptResponseFileName(const std::string& cache_dir, const std::string& given_url) {
  const std::string url = UrlWithoutCredentials(given_url);
  std::string_view rest = url;
  if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
  }
  std::string readable;
  for (char c : rest) {
    if (readable.size() >= kMaxReadableNameChars) break;
    // A run of other characters becomes a single '_', and none is written at the start.
    if (IsNameCharacter(c)) {
      readable.push_back(c);
    } else if (!readable.empty() && readable.back() != '_') {
      readable.push_back('_');
    }
  }
  // Trimmed after the cut to length, which may itself have left a separator at the end. If nothing
  // readable remains, the hash alone is the name.
  while (!readable.empty() && (readable.back() == '_' || readable.back() == '.')) {
    readable.pop_back();
  }
  while (!readable.empty() && readable.front() == '.') readable.erase(readable.begin());
  char hash[20];
  // Padded with zeros to 16 digits, so with its terminator it takes 17 of the 20 bytes.
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(url)));
  return cache_dir + "/" + (readable.empty() ? "" : readable + "-") + hash;
}

std::string SetAsideFileName(const std::string& cache_dir, const std::string& url) {
  return KeptResponseFileName(cache_dir, url) + std::string(kSetAsideSuffix);
}

// Values are written unescaped, so the URL and validators must hold no line break. Validators
// without a body are left out, since the parser refuses them.
std::string FormatKeptResponse(const KeptResponse& kept) {
  std::string text(kFirstLine);
  text += "\nurl: " + UrlWithoutCredentials(kept.url) +
          "\nrequested: " + UtcText(kept.requested_utc_s) + "\n";
  if (kept.has_body) {
    text += "downloaded: " + UtcText(kept.downloaded_utc_s) + "\n";
    if (!kept.etag.empty()) text += "etag: " + kept.etag + "\n";
    if (!kept.last_modified.empty()) text += "last-modified: " + kept.last_modified + "\n";
    text += "body-bytes: " + std::to_string(kept.body.size()) + "\n";
  }
  text += "\n";
  if (kept.has_body) text += kept.body;
  return text;
}

bool ParseKeptResponse(std::string_view text, KeptResponse& kept, std::string& error) {
  // Filled separately and moved to the caller only after the last check, so a failure leaves the
  // caller's entry as it was.
  KeptResponse read;
  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line) || line != kFirstLine) {
    error = "not a file of kept responses";
    return false;
  }
  bool has_url = false, has_requested = false, has_downloaded = false, ended = false;
  std::optional<std::size_t> body_bytes;
  // Offset of the body, counting one byte for each line end: the 21 characters of the first line
  // make it 22.
  std::size_t consumed = line.size() + 1;
  while (lines.Next(line)) {
    consumed += line.size() + 1;
    if (line.empty()) {
      ended = true;
      break;
    }
    // Splits at the first ": " only, so a value may contain another.
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) {
      error = "line " + std::to_string(lines.number()) + " is not KEY: VALUE";
      return false;
    }
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 2);
    if (key == "url") {
      read.url = value;
      has_url = true;
    } else if (key == "requested" || key == "downloaded") {
      const std::optional<std::int64_t> at = ParseUtc(value);
      if (!at) {
        error = "line " + std::to_string(lines.number()) + ": \"" + std::string(value) +
                "\" is not a time";
        return false;
      }
      (key == "requested" ? read.requested_utc_s : read.downloaded_utc_s) = *at;
      (key == "requested" ? has_requested : has_downloaded) = true;
    } else if (key == "etag") {
      read.etag = value;
    } else if (key == "last-modified") {
      read.last_modified = value;
    } else if (key == "body-bytes") {
      const std::optional<long> bytes = ParseDigits(value);
      if (!bytes || *bytes < 0 || static_cast<std::size_t>(*bytes) > kMaxFetchBodyBytes) {
        error = "line " + std::to_string(lines.number()) + ": a bad body size";
        return false;
      }
      body_bytes = static_cast<std::size_t>(*bytes);
    } else {
      error = "line " + std::to_string(lines.number()) + ": unknown key " + std::string(key);
      return false;
    }
  }
  // The blank line is required even without a body, and the download time and body size must come
  // together or not at all.
  if (!ended || !has_url || !has_requested || has_downloaded != body_bytes.has_value()) {
    error = "an incomplete head (url, requested, and downloaded with body-bytes)";
    return false;
  }
  // The last line may lack its line end, which puts the count past the text; the test keeps the
  // unsigned subtraction from wrapping.
  const std::size_t rest = consumed <= text.size() ? text.size() - consumed : 0;
  if (rest != body_bytes.value_or(0)) {
    error = "the body has " + std::to_string(rest) + " bytes, not the " +
            std::to_string(body_bytes.value_or(0)) + " its head gives";
    return false;
  }
  read.has_body = body_bytes.has_value();
  // A validator could bring the answer "not modified" with no kept body for it to stand for.
  if (!read.has_body && (!read.etag.empty() || !read.last_modified.empty())) {
    error = "validators without a body";
    return false;
  }
  if (read.has_body) read.body = text.substr(consumed);
  kept = std::move(read);
  return true;
}

KeptLoad LoadKeptResponse(const std::string& cache_dir, const std::string& given_url,
                          KeptResponse& kept, std::string& error) {
  const std::string url = UrlWithoutCredentials(given_url);
  const std::string path = KeptResponseFileName(cache_dir, url);
  if (!core::CatalogueFileExists(path)) return KeptLoad::kMissing;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char chunk[65536];
  while (in && text.size() <= kMaxKeptFileBytes) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  // Only reaching the end of the file proves it was read whole; a file that could not be opened
  // never sets this.
  if (!in.eof()) {
    error = path + ": " +
            (text.size() > kMaxKeptFileBytes ? "too large" : "cannot be read");
    return KeptLoad::kDamaged;
  }
  if (!ParseKeptResponse(text, kept, error)) {
    error = path + ": " + error;
    return KeptLoad::kDamaged;
  }
  // Catches a file copied or renamed from another URL, or two URLs sharing a name. The entry is
  // already filled here, so callers must go by the result.
  if (kept.url != url) {
    error = path + ": kept for another URL, " + kept.url;
    return KeptLoad::kDamaged;
  }
  return KeptLoad::kLoaded;
}

bool MakeCacheDir(const std::string& cache_dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(cache_dir, ec)) {
    if (fs::exists(cache_dir, ec)) {
      error = cache_dir + ": not a directory, so the downloads cannot be kept there";
      return false;
    }
    // The second look accepts a directory that another process created in the meantime.
    if (!fs::create_directory(cache_dir, ec) && !fs::is_directory(cache_dir)) {
      error = cache_dir + ": cannot be created (" + ec.message() + ")";
      return false;
    }
  }
  // Closed to others before a kept file is written in it, so no file of it is readable by
  // another user even in the instant before its own permissions are set. A directory of
  // another owner stays as it is; the files' own permissions still hold.
  const fs::perms perms = fs::status(cache_dir, ec).permissions();
  // Mode 0755 has group and other bits and becomes 0700; a directory already at 0700 is not
  // touched.
  if (!ec && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
    fs::permissions(cache_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  return true;
}

bool SaveKeptResponse(const std::string& cache_dir, const KeptResponse& kept,
                      std::string& error) {
  const std::string text = FormatKeptResponse(kept);
  const std::string path = KeptResponseFileName(cache_dir, kept.url);
  // Checked before anything on disk is touched, so the previous file survives.
  if (text.size() > kMaxKeptFileBytes) {
    error = path + ": would be larger than " + std::to_string(kMaxKeptFileBytes) +
            " bytes, more than orbtool reads back; not written";
    return false;
  }
  // A file written before files were kept private keeps its permissions through the rewrite:
  // they are narrowed first.
  std::string ignored;
  // A failure here is dropped because the same call after the write reports it.
  if (core::CatalogueFileExists(path)) KeepPrivate(path, ignored);
  return MakeCacheDir(cache_dir, error) && core::SaveTextFile(path, text, error) &&
         KeepPrivate(path, error);
}

// The body is written without a head, and a later one for the same URL takes its place.
bool SaveSetAsideBody(const std::string& cache_dir, const std::string& url,
                      std::string_view body, std::string& error) {
  const std::string path = SetAsideFileName(cache_dir, url);
  std::string ignored;
  if (core::CatalogueFileExists(path)) KeepPrivate(path, ignored);
  return MakeCacheDir(cache_dir, error) && core::SaveTextFile(path, body, error) &&
         KeepPrivate(path, error);
}

}  // namespace orb::elements
