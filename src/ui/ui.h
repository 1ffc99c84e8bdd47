// The text-mode kit's state: the window table, the abort flag, the colours, the program-wide
// constants and the measure factors. One Ui per program run, over its Platform.
#pragma once

#include "orbit/real6.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/windows.h"

namespace orb::ui {

// Program-wide constants as the program stores them (6-byte reals).
struct Constants {
  Real6 HalfPi = 1.5707963267941523;
  Real6 TwoPi = 6.283185307176609;
  Real6 DegreesPerRadian = 57.29577951307874;
  Real6 RadiansPerDegree = 0.017453292519945762;
  Real6 DaysPerSecond = 1.1574074073997243e-05;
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
