/*
 * Converts Real6 values to and from their 6 stored bytes. The bytes are shifted into one 40-bit
 * field, the sign on top of 39 fraction bits, so the result does not depend on the machine's byte
 * order. The pointer forms need 6 accessible bytes.
 */
#include "orbit/real6.h"

#include <cmath>

namespace orb {
namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

}  // namespace

Real6 Real6::FromBytes(const Bytes& b) {
  Real6 r;
  if (b[0] == 0) return r;  // exponent 0 is zero, whatever the other bytes hold
  std::uint64_t field = 0;
  for (int i = 0; i < 5; ++i) field |= std::uint64_t{b[1 + i]} << (8 * i);
  const bool negative = (field >> kFractionBits) & 1;
  const std::uint64_t mantissa = (field & kFractionMask) | (std::uint64_t{1} << kFractionBits);
  // Exponent byte 129 with an empty fraction gives 2^39 scaled by 2^-39, which is 1.0.
  const double magnitude = std::ldexp(static_cast<double>(mantissa), b[0] - kBias - kFractionBits);
  r.value_ = negative ? -magnitude : magnitude;
  return r;
}

Real6 Real6::FromBytes(const std::uint8_t* bytes) {
  Bytes b{};
  for (int i = 0; i < 6; ++i) b[i] = bytes[i];
  return FromBytes(b);
}

Real6::Bytes Real6::ToBytes() const {
  Bytes b{};
  if (value_ == 0.0) return b;
  int exp2 = 0;
  const double m = std::frexp(std::fabs(value_), &exp2);  // value = m * 2^exp2, m in [0.5, 1)
  // value_ is already rounded to 40 significant bits, so this is exact.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, kFractionBits + 1));
  std::uint64_t field = mantissa & kFractionMask;
  if (value_ < 0) field |= std::uint64_t{1} << kFractionBits;
  // 1.0 is 0.5 * 2^1, giving 1 - 1 + 129 = 129. Stored magnitudes keep this within 1 to 255.
  b[0] = static_cast<std::uint8_t>(exp2 - 1 + kBias);
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<std::uint8_t>(field >> (8 * i));
  return b;
}

void Real6::ToBytes(std::uint8_t* out) const {
  const Bytes b = ToBytes();
  for (int i = 0; i < 6; ++i) out[i] = b[i];
}

}  // namespace orb
