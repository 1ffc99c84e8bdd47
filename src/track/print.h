// Printed orbital predictions: one line per computed point of the selected satellite, with page
// and date headings, an empty line after every sixth counted line and a form feed after 45.
#pragma once

#include <string_view>

#include "core/records.h"
#include "observation/observation.h"
#include "orbit/propagation.h"
#include "track/track.h"
#include "ui/colors.h"

namespace orb::ui {
struct Ui;
}

namespace orb::track {

// The page state a track keeps while it prints.
struct PrintState {
  orbit::TimeRecord last_printed{1970, 1.0};
  bool printer_error = false;
  bool printing = false;
  int line_counter = 1;  // 1: the next printed point starts a new page
};

// Where the printed table goes. Both calls set error when the printer reported an error and
// clear it otherwise, as the text kit's PrintLine and PrintText do.
class PrinterSink {
 public:
  virtual void PrintLine(std::string_view text, bool& error) = 0;  // the text, then CR LF
  virtual void PrintText(std::string_view text, bool& error) = 0;  // the text alone

 protected:
  ~PrinterSink() = default;
};

// The program's printer, through the text kit's PrintLine and PrintText.
class UiPrinter final : public PrinterSink {
 public:
  explicit UiPrinter(ui::Ui& ui) : ui_(ui) {}
  void PrintLine(std::string_view text, bool& error) override;
  void PrintText(std::string_view text, bool& error) override;

 private:
  ui::Ui& ui_;
};

// What printing reads besides the point: the printer codes and the metric and UTC flags of the
// settings, the measure factors, and the printer.
struct PrintSettings {
  const core::SystemDefaults& defaults;
  const ui::ConversionFactors& factors;
  PrinterSink& printer;
};

// shared gives PrintAllPoints.
void PrintPredictionPoint(const PrintSettings& settings, const TrackShared& shared,
                          PrintState& state, Real6 increment_days,
                          const orbit::WorkingSatellite& satellite,
                          const orbit::WorkingObserver& observer,
                          const observation::Observation& observation);

// Applied right after each PrintPredictionPoint while printing is on and no error is set.
void ApplyPageRule(const PrintSettings& settings, PrintState& state);

}  // namespace orb::track
