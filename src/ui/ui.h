// The text-mode kit's state: the window table, the abort flag, the colours, the program-wide
// constants and the measure factors. One Ui per program run, over its Platform.
#pragma once

#include "orbit/constants.h"
#include "orbit/real6.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/windows.h"

namespace orb::ui {

// Program-wide constants as the program stores them (6-byte reals).
struct Constants {
  Real6 HalfPi = orbit::HalfPi;
  Real6 TwoPi = orbit::TwoPi;
  Real6 DegreesPerRadian = orbit::DegreesPerRadian;
  Real6 RadiansPerDegree = orbit::RadiansPerDegree;
  Real6 DaysPerSecond = orbit::DaysPerSecond;
};

struct Ui {
  explicit Ui(platform::Platform& p) : platform(p), screen(p.screen) {}
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  platform::Platform& platform;
  platform::TextScreen& screen;
  WindowManager windows;
  bool AbortRequested = false;  // set by every key reader on a plain ESC
  ColorSet colors;
  ConversionFactors factors;
  Constants constants;
};

}  // namespace orb::ui
