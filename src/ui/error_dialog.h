// The file error dialog of the attention window, and the texts of the error numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"

namespace orb::ui {

// The DOS error numbers the dialog has texts for: the platform's names, and those of the
// numbers only this dialog tells apart.
namespace doserr {
using namespace platform::doserr;
inline constexpr int kInvalidAccessMode = 12, kInvalidDrive = 15, kRemoveCurrentDirectory = 16;
inline constexpr int kInvalidNumericFormat = 106, kUnknownUnit = 151, kDriveNotReady = 152;
// The drive faults, kUnknownCommand to kHardwareFailure (162): they end the program.
inline constexpr int kUnknownCommand = 153, kCrcError = 154, kBadRequestLength = 155;
inline constexpr int kSeekError = 156, kUnknownMedia = 157, kSectorNotFound = 158;
inline constexpr int kPrinterOutOfPaper = 159, kDeviceWriteFault = 160, kDeviceReadFault = 161;
}  // namespace doserr

// Drive faults: the dialog shows them and ends the program.
constexpr bool IsDriveFault(int number) {
  return number >= doserr::kUnknownCommand && number <= doserr::kHardwareFailure;
}

struct Ui;

std::string DosErrorText(int number);
// False at once for 0. Otherwise shows the dialog for the number, waits for a key (ESC sets
// AbortRequested) and gives true. Drive faults 153-162 end the program with the text left on show.
bool IoErrorDialog(Ui& ui, std::string_view file_name, int number);

// One step of a file operation (assign, open, read, write, close) under the error dialog: the
// step is repeated while IoErrorDialog reports its error number and AbortRequested stays clear.
// False when the caller is to abandon the whole operation, which is also the case when
// AbortRequested was already set before the step.
bool RetryFileStep(Ui& ui, std::string_view file_name, const std::function<int()>& step);

}  // namespace orb::ui
