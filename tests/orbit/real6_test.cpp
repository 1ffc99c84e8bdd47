#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "orbit/real6.h"

namespace orb {
namespace {

using Bytes = Real6::Bytes;

// Serves failure messages and also compares encodings as text, so a mismatch prints both byte
// strings in storage order.
std::string Hex(const Bytes& b) {
  char s[32];
  std::snprintf(s, sizeof s, "%02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return s;
}

// Exponent byte 0xFF means 255 - 129 = 126, and 39 fraction bits all set give 2 - 2^-39. The
// lowest nonzero exponent byte, 0x01, gives 1 - 129 = -128.
const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
const double kSmallest = std::ldexp(1.0, -128);

// The first byte is the exponent plus 129, the top bit of the last byte is the sign, and the other
// 39 bits are the fraction after an implied 1, lowest byte first. For 5.0 = 1.25 x 2^2 the
// exponent byte is 131 = 0x83, and 0.25 x 128 = 0x20 lands in the last byte.
TEST(Real6, DecodesTheStoredForms) {
  struct Case {
    Bytes bytes;
    double value;
  } cases[] = {
      {{0x81, 0, 0, 0, 0, 0}, 1.0},
      {{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}, 0.0},  // exponent 0: zero whatever follows
      {{0x81, 0, 0, 0, 0, 0x80}, -1.0},
      {{0x82, 0, 0, 0, 0, 0}, 2.0},
      {{0x80, 0, 0, 0, 0, 0}, 0.5},
      {{0x83, 0, 0, 0, 0, 0x20}, 5.0},
      {{0x01, 0, 0, 0, 0, 0}, kSmallest},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, kLargest},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -kLargest},
      {{0x81, 0x01, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Real6::FromBytes(c.bytes).ToDouble(), c.value);
  }
}

// The underflow decision has to follow the rounding: 2^-129 becomes zero, but a value a quarter
// step under 2^-128 carries up to it and is kept. Going to zero does not count as saturation.
TEST(Real6, EncodesWithRoundingHalfAwayFromZero) {
  const double half_step = std::ldexp(1.0, -40);  // half of the last kept place at 1.0
  struct Case {
    const char* what;
    double value;
    Bytes bytes;
  } cases[] = {
      {"one", 1.0, {0x81, 0, 0, 0, 0, 0}},
      {"minus one", -1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {"zero", 0.0, {0, 0, 0, 0, 0, 0}},
      {"minus zero", -0.0, {0, 0, 0, 0, 0, 0}},
      {"one tenth", 0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {"halfway up", 1.0 + half_step, {0x81, 0x01, 0, 0, 0, 0}},
      {"halfway down, negative", -(1.0 + half_step), {0x81, 0x01, 0, 0, 0, 0x80}},
      {"just below halfway", 1.0 + half_step - std::ldexp(1.0, -52), {0x81, 0, 0, 0, 0, 0}},
      {"three halves of a step", 1.0 + 3 * half_step, {0x81, 0x02, 0, 0, 0, 0}},
      {"carry into the exponent", 2.0 - std::ldexp(1.0, -41), {0x82, 0, 0, 0, 0, 0}},
      {"smallest", kSmallest, {0x01, 0, 0, 0, 0, 0}},
      {"below the smallest", std::ldexp(1.0, -129), {0, 0, 0, 0, 0, 0}},
      {"carry up to the smallest", std::ldexp(2.0 - std::ldexp(1.0, -41), -129),
       {0x01, 0, 0, 0, 0, 0}},
      {"subnormal double", std::ldexp(1.0, -1060), {0, 0, 0, 0, 0, 0}},
      {"largest", kLargest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"largest, negative", -kLargest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Real6 r(c.value);
    EXPECT_EQ(Hex(r.ToBytes()), Hex(c.bytes));
    EXPECT_FALSE(r.Saturated());
  }
}

// NaN has no stored form, so it becomes zero, and the flag is what tells it from a real zero.
TEST(Real6, ValuesBeyondTheFormatSaturateInsteadOfStopping) {
  struct Case {
    const char* what;
    double value;
    double stored;
  } cases[] = {
      {"two to the 127", std::ldexp(1.0, 127), kLargest},
      {"carry beyond the largest", std::ldexp(2.0 - std::ldexp(1.0, -41), 126), kLargest},
      {"1e39", 1e39, kLargest},
      {"-1e300", -1e300, -kLargest},
      {"infinity", INFINITY, kLargest},
      {"minus infinity", -INFINITY, -kLargest},
      {"NaN", NAN, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Real6 r(c.value);
    EXPECT_TRUE(r.Saturated());
    EXPECT_EQ(r.ToDouble(), c.stored);
  }
}

// The constants are written as decimal literals and rounded on store; DaysPerSecond comes from
// the literal 1.1574074074e-05 (exactly 1/86400 would round one place higher).
TEST(Real6, ProgramConstantsComeOutAsStored) {
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    double literal;
    double stored;
  } cases[] = {
      {"DaysPerSecond from its literal", 1.1574074074e-05, 1.1574074073997243e-05},
      {"HalfPi", pi / 2, 1.5707963267941523},
      {"TwoPi", 2 * pi, 6.283185307176609},
      {"DegreesPerRadian", 180 / pi, 57.29577951307874},
      {"RadiansPerDegree", pi / 180, 0.017453292519945762},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RoundToReal6(c.literal), c.stored);
    EXPECT_EQ(RoundToReal6(c.stored), c.stored);  // stored values are fixed points
  }
  EXPECT_NE(RoundToReal6(1.0 / 86400.0), 1.1574074073997243e-05);
}

TEST(Real6, RoundTripsWithinHalfAPlace) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-128, 126);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::ldexp(mantissa(random), exponent(random)) * (i % 2 ? -1 : 1);
    const Real6 r(x);
    const double back = r.ToDouble();
    // Half a place is 2^-40 times the power of two below |x|, so 2^-40 of |x| bounds it; the bound
    // is tight for mantissas near 1.
    ASSERT_LE(std::fabs(back - x), std::ldexp(std::fabs(x), -40) * (1 + 1e-12)) << x;
    // A stored value is stored again unchanged, byte for byte.
    ASSERT_EQ(Real6(back).ToBytes(), r.ToBytes()) << x;
    ASSERT_EQ(Real6::FromBytes(r.ToBytes()).ToDouble(), back);
  }
}

}  // namespace
}  // namespace orb
