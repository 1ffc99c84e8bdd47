// orbtool fetch: element data downloaded from http, https and file URLs and imported into a
// satellite file. Each URL's last response is kept beside the satellite file with its
// validators, so a repeat asks the server only whether it changed, and no URL is asked more
// often than a minimum interval.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"

namespace orb::tools {

inline constexpr std::int64_t kDefaultFetchIntervalS = 2 * 3600;
inline constexpr std::int64_t kMaxFetchIntervalS = 366LL * 86400;
inline constexpr long kDefaultFetchTimeoutS = 120;

inline constexpr OptionSpec kFetchOptions[] = {
    {"--objects", OptionForm::kValue}, {"--freq", OptionForm::kValue},
    {"--min-interval", OptionForm::kValue}, {"--timeout", OptionForm::kValue}};

// args: everything after "fetch", read against kFetchOptions. The import's summary goes to
// out, what happened to each URL and every error to err. Gives the exit code. The time is the
// computer's clock, or ORBTOOL_NOW when set.
int FetchCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err);
// The same at the given time (seconds since 1970 UTC): requests are dated with it and the
// minimum interval is measured from it.
int FetchCommandAt(const std::vector<Argument>& args, std::int64_t now_utc_s, std::ostream& out,
                   std::ostream& err);
// The same for a command line: through the command table, and at the given time.
int RunFetch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunFetchAt(const std::vector<std::string>& args, std::int64_t now_utc_s, std::ostream& out,
               std::ostream& err);

// "2h", "90m", "45s", "1d", "1h30m" or "0": seconds; nothing for anything else.
std::optional<std::int64_t> ParseDuration(const std::string& text);
// Seconds as the shortest such text ("2h", "1h30m", "0s").
std::string DurationText(std::int64_t seconds);

// The usage lines of the fetch command, for orbtool --help.
std::string FetchUsage();

}  // namespace orb::tools
