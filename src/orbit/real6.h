// The 6-byte real of every ORB21 file and record: exponent byte (bias 129), then a 40-bit
// mantissa field, least significant byte first, whose top bit is the sign.
//
// A Real6 holds the double its 6 bytes stand for, already rounded to them, so that reading a
// record field costs nothing; the bytes are made only when a file is written.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace orb {

class Real6 {
 public:
  using Bytes = std::array<std::uint8_t, 6>;

  constexpr Real6() = default;
  // Rounds to the nearest storable value (halfway away from zero). A value too small becomes 0;
  // NaN becomes 0 and a value too large becomes the largest magnitude with its sign.
  Real6(double value) { Store(value); }  // NOLINT(google-explicit-constructor): fields take doubles

  static Real6 FromBytes(const Bytes& bytes);
  static Real6 FromBytes(const std::uint8_t* bytes);

  Bytes ToBytes() const;
  void ToBytes(std::uint8_t* out) const;
  // A double becomes a Real6 implicitly; the way back is named (or a static_cast).
  double ToDouble() const { return value_; }
  explicit operator double() const { return value_; }

  // True when the value given had to saturate (NaN, infinity or too large).
  bool Saturated() const { return saturated_; }

  friend bool operator==(const Real6& a, const Real6& b) { return a.value_ == b.value_; }

 private:
  void Store(double value) {
    // 39 fraction bits against the double's 52: add half of the last kept place to the magnitude
    // and cut the 13 bits below it; a carry moves into the exponent by itself.
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 13) - 1;
    constexpr std::uint64_t kSmallest = std::uint64_t{1023 - 128} << 52;  // 2^-128
    constexpr std::uint64_t kTooLarge = std::uint64_t{1023 + 127} << 52;  // 2^127
    constexpr std::uint64_t kLargest = kTooLarge - (std::uint64_t{1} << 13);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t sign = bits & kSign;
    std::uint64_t magnitude = bits & ~kSign;
    saturated_ = false;
    if (magnitude > kInfinity) {  // NaN
      saturated_ = true;
      value_ = 0.0;
      return;
    }
    if (magnitude < kInfinity) magnitude = (magnitude + (kDropped + 1) / 2) & ~kDropped;
    if (magnitude < kSmallest) {
      value_ = 0.0;
      return;
    }
    if (magnitude >= kTooLarge) {
      saturated_ = true;
      magnitude = kLargest;
    }
    value_ = std::bit_cast<double>(sign | magnitude);
  }

  double value_ = 0.0;
  bool saturated_ = false;
};

// The value a double takes once stored in a 6-byte real.
inline double RoundToReal6(double value) { return Real6(value).ToDouble(); }

}  // namespace orb
