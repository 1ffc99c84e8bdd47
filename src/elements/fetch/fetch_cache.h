// The responses orbtool fetch keeps beside a satellite file: one file per URL in a directory
// named after the satellite file (OBJECTS.DAT -> OBJECTS.FETCH/), holding the time of the last
// request to the URL and, once a download was imported, its body with the validators the
// server gave (ETag, Last-Modified) for the next conditional request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orb::elements {

// The largest body orbtool downloads and keeps (as large as an element file it reads).
inline constexpr std::size_t kMaxFetchBodyBytes = 16u << 20;
// Room for the lines before the body; URLs and validators are bounded so that every head fits.
inline constexpr std::size_t kMaxKeptHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxUrlChars = 8192;
inline constexpr std::size_t kMaxValidatorChars = 1024;  // an ETag or Last-Modified kept
// The largest kept file: what SaveKeptResponse writes and LoadKeptResponse reads.
inline constexpr std::size_t kMaxKeptFileBytes = kMaxKeptHeadBytes + kMaxFetchBodyBytes;
static_assert(kMaxUrlChars + 2 * kMaxValidatorChars + 1024 < kMaxKeptHeadBytes);

struct KeptResponse {
  std::string url;                    // without credentials (UrlWithoutCredentials)
  std::int64_t requested_utc_s = 0;   // the last request that reached the server (or the file)
  bool has_body = false;              // a body was downloaded and imported
  std::int64_t downloaded_utc_s = 0;  // when the kept body was downloaded
  std::string etag;                   // as the server sent it, quotes included
  std::string last_modified;          // as the server sent it
  std::string body;
};

// The URL without the user name and password it may carry ("https://user:pw@host/x" ->
// "https://host/x"): what is kept, named and shown of a URL. The request itself goes to the URL
// as given.
std::string UrlWithoutCredentials(const std::string& url);

// OBJECTS.DAT -> OBJECTS.FETCH, objects.dat -> objects.fetch (the side file's rule).
std::string FetchCacheDirName(std::string_view satellite_file);
// The file of one URL in the directory: readable letters of the URL and a hash of all of it
// (the URL without its credentials).
std::string KeptResponseFileName(const std::string& cache_dir, const std::string& url);
// Where a download that is not element data to import is put aside for the user to look at
// (the body as it came), beside the URL's kept file, which it never replaces.
std::string SetAsideFileName(const std::string& cache_dir, const std::string& url);

// The file's text, and back. Parsing is strict: a damaged or foreign file gives false with the
// reason, never a partly filled entry.
std::string FormatKeptResponse(const KeptResponse& kept);
bool ParseKeptResponse(std::string_view text, KeptResponse& kept, std::string& error);

enum class KeptLoad { kMissing, kLoaded, kDamaged };
// Loads the file kept for the URL; kDamaged (with the reason) for a file that cannot be read, is
// not such a file or was written for another URL.
KeptLoad LoadKeptResponse(const std::string& cache_dir, const std::string& url,
                          KeptResponse& kept, std::string& error);
// Creates the directory when it is missing; false with a message when it cannot be made (or a
// file stands there). The directory is made (or set) searchable by its owner only: the kept
// files may hold what a URL gives only to its account.
bool MakeCacheDir(const std::string& cache_dir, std::string& error);
// Replaces the URL's file whole (a temporary file renamed over it), creating the directory when
// needed; the file is readable by its owner only. False with a message, the old file then left
// as it was (also for a file that would be larger than kMaxKeptFileBytes).
bool SaveKeptResponse(const std::string& cache_dir, const KeptResponse& kept,
                      std::string& error);
// Writes a body aside (SetAsideFileName), readable by its owner only; false with a message.
bool SaveSetAsideBody(const std::string& cache_dir, const std::string& url,
                      std::string_view body, std::string& error);

}  // namespace orb::elements
