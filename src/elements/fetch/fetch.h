// Element data downloaded from http, https and file URLs and imported into a satellite file.
// Each URL's last response is kept beside the satellite file with its validators, so a repeat
// asks the server only whether it changed, and no URL is asked more often than a minimum
// interval.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "elements/element_import.h"

namespace orb::elements {

inline constexpr std::int64_t kDefaultFetchIntervalS = 2 * 3600;
inline constexpr std::int64_t kMaxFetchIntervalS = 366LL * 86400;
inline constexpr long kDefaultFetchTimeoutS = 120;

struct FetchOptions {
  std::vector<std::string> urls;  // each once, checked by UrlIsUsable
  ImportRequest import;
  std::int64_t min_interval_s = kDefaultFetchIntervalS;
  long timeout_s = kDefaultFetchTimeoutS;
};

// A URL that can be asked: http://HOST..., https://HOST... or file:///PATH, printable, no
// blanks; false with the reason otherwise.
bool UrlIsUsable(const std::string& url, std::string& error);

// Downloads every URL (or takes its kept copy within the interval), then imports them all in
// one step; any failure leaves the satellite file as it was. now_utc_s (seconds since 1970
// UTC) dates the requests and measures the interval. The import's summary goes to out, what
// happened to each URL and every error to err. False when anything failed. A download with
// faulty sets among good ones is imported without them (unless strict): skipped, when given,
// receives the number of faults skipped.
bool FetchAndImport(const FetchOptions& options, std::int64_t now_utc_s, std::ostream& out,
                    std::ostream& err, std::size_t* skipped = nullptr);

// "2h", "90m", "45s", "1d", "1h30m" or "0": seconds; nothing for anything else.
std::optional<std::int64_t> ParseDuration(const std::string& text);
// Seconds as the shortest such text ("2h", "1h30m", "0s").
std::string DurationText(std::int64_t seconds);

}  // namespace orb::elements
