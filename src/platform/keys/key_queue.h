// The keyboard buffer, in the DOS form: a plain key is its character; an extended key is 0
// followed by its BIOS scan code.
#pragma once

#include <cstdint>
#include <deque>

namespace orb::platform {

// BIOS scan codes of the extended keys the program knows.
namespace scan {
inline constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kRight = 0x4D, kLeft = 0x4B;
inline constexpr std::uint8_t kPgUp = 0x49, kPgDn = 0x51, kEnd = 0x4F, kHome = 0x47;
inline constexpr std::uint8_t kIns = 0x52, kDel = 0x53, kCtrlRight = 0x74, kCtrlLeft = 0x73;
inline constexpr std::uint8_t kAltX = 0x2D;
inline constexpr std::uint8_t kF1 = 0x3B;     // F1..F10 = 3Bh..44h
inline constexpr std::uint8_t kAltF1 = 0x68;  // Alt+F1..Alt+F10 = 68h..71h
inline constexpr std::uint8_t kCtrlF1 = 0x5E; // Ctrl+F1..Ctrl+F10 = 5Eh..67h
}  // namespace scan

class KeyQueue {
 public:
  void PushChar(std::uint8_t ch) { bytes_.push_back(ch); }
  void PushExtended(std::uint8_t scan_code) {
    bytes_.push_back(0);
    bytes_.push_back(scan_code);
  }
  bool Empty() const { return bytes_.empty(); }
  std::uint8_t Pop() {
    const std::uint8_t b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  void Clear() { bytes_.clear(); }

 private:
  std::deque<std::uint8_t> bytes_;
};

}  // namespace orb::platform
