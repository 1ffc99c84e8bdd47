#include "orbit/real6.h"

#include <cmath>
#include <limits>

namespace orb {
namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

Real6::Bytes Pack(int exponent, bool negative, std::uint64_t fraction) {
  Real6::Bytes b{};
  b[0] = static_cast<std::uint8_t>(exponent);
  std::uint64_t field = fraction & kFractionMask;
  if (negative) field |= std::uint64_t{1} << kFractionBits;
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<std::uint8_t>(field >> (8 * i));
  return b;
}

}  // namespace

Real6::Real6(double value) {
  if (std::isnan(value)) {
    saturated_ = true;
    return;  // stored as zero
  }
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (magnitude == 0.0) return;
  if (std::isinf(magnitude)) {
    saturated_ = true;
    bytes_ = Pack(255, negative, kFractionMask);
    return;
  }
  int exp2 = 0;
  // magnitude = m * 2^exp2 with m in [0.5, 1): as 1.f form, 2m in [1, 2) and exponent exp2 - 1.
  const double m = std::frexp(magnitude, &exp2);
  // 40 significant bits (the hidden 1 and 39 fraction bits), rounded half away from zero.
  const double scaled = std::ldexp(m, kFractionBits + 1);  // in [2^39, 2^40)
  auto mantissa = static_cast<std::uint64_t>(std::floor(scaled + 0.5));
  int biased = exp2 - 1 + kBias;
  if (mantissa >> (kFractionBits + 1)) {  // carry out of the mantissa
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0) return;  // underflow: zero
  if (biased > 255) {
    saturated_ = true;
    bytes_ = Pack(255, negative, kFractionMask);
    return;
  }
  bytes_ = Pack(biased, negative, mantissa & kFractionMask);
}

Real6 Real6::FromBytes(const Bytes& bytes) {
  Real6 r;
  r.bytes_ = bytes;
  return r;
}

Real6 Real6::FromBytes(const std::uint8_t* bytes) {
  Bytes b{};
  for (int i = 0; i < 6; ++i) b[i] = bytes[i];
  return FromBytes(b);
}

void Real6::ToBytes(std::uint8_t* out) const {
  for (int i = 0; i < 6; ++i) out[i] = bytes_[i];
}

double Real6::ToDouble() const {
  if (bytes_[0] == 0) return 0.0;
  std::uint64_t field = 0;
  for (int i = 0; i < 5; ++i) field |= std::uint64_t{bytes_[1 + i]} << (8 * i);
  const bool negative = (field >> kFractionBits) & 1;
  const std::uint64_t mantissa = (field & kFractionMask) | (std::uint64_t{1} << kFractionBits);
  const double magnitude =
      std::ldexp(static_cast<double>(mantissa), bytes_[0] - kBias - kFractionBits);
  return negative ? -magnitude : magnitude;
}

double RoundToReal6(double value) { return Real6(value).ToDouble(); }

}  // namespace orb
