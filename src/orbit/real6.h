// The 6-byte real of every ORB21 file and record: exponent byte (bias 129), then a 40-bit
// mantissa field, least significant byte first, whose top bit is the sign.
#pragma once

#include <array>
#include <cstdint>

namespace orb {

class Real6 {
 public:
  using Bytes = std::array<std::uint8_t, 6>;

  constexpr Real6() = default;
  // Rounds to the nearest storable value (halfway away from zero). A value too small becomes 0;
  // NaN becomes 0 and a value too large becomes the largest magnitude with its sign.
  Real6(double value);  // NOLINT(google-explicit-constructor): a record field takes doubles

  static Real6 FromBytes(const Bytes& bytes);
  static Real6 FromBytes(const std::uint8_t* bytes);

  Bytes ToBytes() const { return bytes_; }
  void ToBytes(std::uint8_t* out) const;
  double ToDouble() const;
  operator double() const { return ToDouble(); }  // NOLINT(google-explicit-constructor)

  // True when the last conversion from double had to saturate (NaN, infinity or too large).
  bool Saturated() const { return saturated_; }

  friend bool operator==(const Real6& a, const Real6& b) { return a.ToDouble() == b.ToDouble(); }

 private:
  Bytes bytes_{};
  bool saturated_ = false;
};

// The value a double takes once stored in a 6-byte real.
double RoundToReal6(double value);

}  // namespace orb
