// The transmitters of the satellites, kept beside a satellite file (OBJECTS.DAT -> OBJECTS.TRX)
// for the radio link: every transmitter of an imported list, with the one whose downlink became
// each satellite's base frequency marked.
//
// The file is text, one transmitter a line, fields separated by one TAB:
//
//   CATALOG  CHOSEN  ALIVE  STATUS  MODE  DOWN_LOW  DOWN_HIGH  UP_LOW  UP_HIGH  INVERT  DESCRIPTION
//
// CATALOG the catalogue number; CHOSEN "*" for the satellite's chosen transmitter, "-" for the
// others; ALIVE and INVERT "1" or "0"; STATUS ("active", "inactive", ...) and MODE ("FM", "USB",
// "-" for none) as the list gave them; the four frequencies in Hz, "-" where the list has none;
// DESCRIPTION the rest of the line. Blank lines and lines starting with "#" are skipped; the file
// starts with the line "# ORB21 transmitters 1" and a line naming the columns. Texts never hold a
// TAB or a line break (an imported one gets a blank instead).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orb::elements {

struct Transmitter {
  long catalogue_number = 0;
  bool chosen = false;
  bool alive = false;
  std::string status{};  // "active" when in use
  std::string mode{};
  std::optional<std::int64_t> downlink_low_hz{};
  std::optional<std::int64_t> downlink_high_hz{};
  std::optional<std::int64_t> uplink_low_hz{};
  std::optional<std::int64_t> uplink_high_hz{};
  bool invert = false;
  std::string description{};
};

inline constexpr std::string_view kTransmitterFileHeader = "# ORB21 transmitters 1";

// OBJECTS.DAT -> OBJECTS.TRX, objects.dat -> objects.trx (the rule of the element side file).
std::string TransmitterFileName(std::string_view satellite_file);

std::string FormatTransmitterFile(const std::vector<Transmitter>& transmitters);
// Strict: a line that is not such a transmitter gives false with "line N: reason" in error.
bool ParseTransmitterFile(std::string_view text, std::vector<Transmitter>& transmitters,
                          std::string& error);

// The transmitters a radio can take as a satellite's downlink: alive, active and with a downlink.
bool Usable(const Transmitter& transmitter);
// Case-insensitive: the text is in the mode or the description.
bool Names(const Transmitter& transmitter, std::string_view text);

// The transmitter of a satellite (its index in `transmitters`) whose downlink becomes the base
// frequency: with `prefer`, the first usable one that names it; without, the first usable one
// that names FM (as its mode, or "FM" or "APRS" in its description), else the first usable one.
// A downlink above max_downlink_hz cannot be stored and is passed over. Nothing when none fits.
std::optional<std::size_t> ChooseTransmitter(const std::vector<Transmitter>& transmitters,
                                             long catalogue_number, std::string_view prefer,
                                             std::int64_t max_downlink_hz);

// The base frequency a transmitter gives: its downlink, or the middle of a downlink band.
std::int64_t DownlinkHz(const Transmitter& transmitter);

// The transmitter the radio link takes for a satellite tuned to base_hz: the chosen one when its
// downlink (or band) holds base_hz, else the first of the satellite's transmitters whose
// downlink holds it (a frequency set by hand picks that transmitter); none when no downlink
// holds it.
const Transmitter* TransmitterAt(const std::vector<Transmitter>& transmitters,
                                 long catalogue_number, std::int64_t base_hz);

}  // namespace orb::elements
