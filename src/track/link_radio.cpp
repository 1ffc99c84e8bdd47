/*
 * Gathers what a radio link needs to know about the tracked satellite. LoadLinkTransmitters fills
 * the shared transmitter list from the file belonging to a satellite file, and AddRadioDetails
 * later looks the satellite up in it through LinkTransponder while completing a link step.
 */
#include "track/link_radio.h"

#include <cmath>

#include "core/record_codec.h"

namespace orb::track {

void LoadLinkTransmitters(const std::string& satellite_path, TrackShared& shared) {
  shared.Transmitters.clear();
  const std::string path = elements::TransmitterFileName(satellite_path);
  if (!core::CatalogueFileExists(path)) return;
  std::string text, error;
  if (!core::LoadTextFile(path, text, error)) return;
  // A failed parse may have added entries already; clearing leaves all or nothing.
  if (!elements::ParseTransmitterFile(text, shared.Transmitters, error)) shared.Transmitters.clear();
}

std::optional<hamlib::Transponder> LinkTransponder(const std::vector<elements::Transmitter>& list,
                                                   long catalogue_number, std::int64_t base_hz) {
  const elements::Transmitter* t = elements::TransmitterAt(list, catalogue_number, base_hz);
  if (t == nullptr) return std::nullopt;
  hamlib::Transponder out;
  // The key is the catalogue number and the entry's index in the list: the third entry for 12345
  // may give "12345 2".
  out.key = std::to_string(catalogue_number) + " " + std::to_string(t - list.data());
  out.mode = t->mode;
  out.downlink_low_hz = t->downlink_low_hz.value_or(0);
  out.downlink_high_hz = t->downlink_high_hz.value_or(0);
  out.uplink_low_hz = t->uplink_low_hz.value_or(0);
  out.uplink_high_hz = t->uplink_high_hz.value_or(0);
  out.invert = t->invert;
  return out;
}

void AddRadioDetails(const TrackShared& shared, const observation::Observation* observation,
                     const orbit::WorkingSatellite* satellite, hamlib::LinkStep& step) {
  if (satellite == nullptr) return;
  const double base_mhz = satellite->base_frequency_mhz.ToDouble();
  if (base_mhz <= 0.0) return;
  // Rounded, not truncated, since the product can fall just under a whole hertz.
  step.base_frequency_hz = std::llround(base_mhz * 1.0e6);
  if (observation != nullptr) step.range_rate_km_s = observation->range_rate_km_s.ToDouble();
  const double number = satellite->catalogue_number.ToDouble();
  // Tested only now, so a satellite without a usable number still gets its frequency and range
  // rate. The upper bound keeps the number within a 32-bit long.
  if (number < 1.0 || number > 1e9) return;
  step.transponder =
      LinkTransponder(shared.Transmitters, static_cast<long>(std::lround(number)),
                      step.base_frequency_hz);
}

}  // namespace orb::track
