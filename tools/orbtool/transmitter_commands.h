// orbtool import-transmitters, and the transmitter list orbtool fetch takes with --transmitters.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "elements/transmitters.h"

namespace orb::tools {

inline constexpr OptionSpec kImportTransmittersOptions[] = {{"--objects", OptionForm::kValue},
                                                            {"--prefer", OptionForm::kValue}};

int ImportTransmittersCommand(const std::vector<Argument>& args, std::ostream& out,
                              std::ostream& err);
int RunImportTransmitters(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

// Where fetch gets a transmitter list: a file's path or an http, https or file URL. An http(s)
// list is kept beside the downloads of element data, and asked again only after the minimum
// interval, conditionally, as those are.
struct TransmitterSource {
  std::string source;
  std::string objects_path;
  std::int64_t min_interval_s = 0;
  long timeout_s = 0;
};

// The list of the source, read and checked; false after saying why on err.
bool ObtainTransmitterList(const TransmitterSource& source, std::int64_t now_utc_s,
                           std::vector<elements::Transmitter>& transmitters, std::ostream& err);

std::string TransmitterUsage();

}  // namespace orb::tools
