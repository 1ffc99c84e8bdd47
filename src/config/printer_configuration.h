// The printer configuration screen: the eight printer control sequences of the settings, shown
// and typed as decimal byte values between slashes ("/27/15/").
#pragma once

#include <string>
#include <string_view>

namespace orb::core {
struct Core;
}

namespace orb::config {

// Runs the screen (window pair 14) until the closing question is answered: accepting writes
// SYSTEM.DEF, ESC there puts the eight sequences back as they were at entry. Returns with
// AbortRequested clear.
void PrinterConfiguration(core::Core& core);

// A sequence as the screen shows it: "/" before each byte's decimal value and one "/" more;
// the empty sequence is "//".
std::string PrinterCodeText(std::string_view code);

// The bytes a typed text stands for: the runs of digits between slashes, each cut to its first
// three digits and taken modulo 256, at most 20 of them.
std::string PrinterCodeBytes(std::string_view text);

}  // namespace orb::config
