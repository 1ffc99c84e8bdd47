// orbtool fetch: its options and usage over the downloads of elements/fetch/fetch.h.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "elements/fetch/fetch.h"

namespace orb::tools {

inline constexpr OptionSpec kFetchOptions[] = {
    {"--objects", OptionForm::kValue}, {"--freq", OptionForm::kValue},
    {"--min-interval", OptionForm::kValue}, {"--timeout", OptionForm::kValue},
    {"--strict", OptionForm::kFlag}, {"--transmitters", OptionForm::kValue},
    {"--prefer", OptionForm::kValue}};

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

// The usage lines of the fetch command, for orbtool --help.
std::string FetchUsage();

}  // namespace orb::tools
