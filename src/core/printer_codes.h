// The eight printer control sequences of the settings record, one entry each, in the order the
// printer configuration shows them (form feed before reset; the record stores reset first).
// Listings, the printer configuration and anything that goes through every code use this table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/records.h"

namespace orb::core {

inline constexpr std::size_t kPrinterCodeCapacity = 20;  // bytes per sequence

struct PrinterCodeField {
  std::string SystemDefaults::*code;  // the sequence in the settings record
  std::string_view key;               // its name in listings and options
  std::string_view label;             // the label of its screen row (code page 437)
  int row;                            // the row of the label on the configuration screen
  std::size_t record_slot;            // 0..7: its place among the sequences of the record
};

inline constexpr std::array<PrinterCodeField, 8> kPrinterCodeFields = {{
    {&SystemDefaults::cpi12_on, "cpi12_on", " 12 CPI           ON \xB3  ", 6, 0},
    {&SystemDefaults::cpi12_off, "cpi12_off", " 12 CPI          OFF \xB3  ", 7, 1},
    {&SystemDefaults::double_width_on, "double_width_on", " DOUBLE WIDTH     ON \xB3  ", 9, 2},
    {&SystemDefaults::double_width_off, "double_width_off", " DOUBLE WIDTH    OFF \xB3  ", 10, 3},
    {&SystemDefaults::bold_on, "bold_on", " BOLD (ENHANCED)  ON \xB3  ", 12, 4},
    {&SystemDefaults::bold_off, "bold_off", " BOLD (ENHANCED) OFF \xB3  ", 13, 5},
    {&SystemDefaults::form_feed, "form_feed", " FORM FEED           \xB3  ", 15, 7},
    {&SystemDefaults::reset, "reset", " RESET               \xB3  ", 17, 6},
}};

}  // namespace orb::core
