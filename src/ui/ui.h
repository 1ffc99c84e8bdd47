// The text-mode kit's state: the window table, the abort flag, the colours and the measure
// factors. One Ui per program run, over its Platform.
#pragma once

#include "orbit/constants.h"
#include "orbit/real6.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/windows.h"

namespace orb::ui {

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
};

}  // namespace orb::ui
