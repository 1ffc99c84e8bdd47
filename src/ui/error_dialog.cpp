/*
 * Reports file errors in the attention window and lets the user retry or give up. RetryFileStep
 * runs a step and passes its error number to IoErrorDialog, which takes the text from DialogLines,
 * shows it and waits for a key. The answer comes back through ui.AbortRequested, which
 * RetryFileStep reads after each dialog. Drive faults do not reach the key wait, as the program is
 * ended first.
 */
#include "ui/error_dialog.h"

#include <vector>

#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::ui {

// Gives a short name for an error number, or its digits when the number has none: 200 gives "200".
// DialogLines puts it into its general text.
std::string DosErrorText(int number) {
  switch (number) {
    case doserr::kFileNotFound: return "FILE NOT FOUND ";
    case doserr::kPathNotFound: return "PATH NOT FOUND ";
    case doserr::kTooManyOpenFiles: return "TOO MANY OPEN FILES";
    case doserr::kAccessDenied: return "FILE ACCESS DENIED";
    case doserr::kInvalidHandle: return "INVALID FILE HANDLE";
    case doserr::kInvalidAccessMode: return "INVALID FILE ACCESS MODE";
    case doserr::kInvalidDrive: return "INVALID DRIVE NUMBER";
    case doserr::kRemoveCurrentDirectory: return "CANNOT REMOVE CURRENT DIRECTORY";
    case doserr::kRenameAcrossDrives: return "CANNOT RENAME ACROSS DRIVES";
    case doserr::kReadPastEnd: return "DISK READ ERROR (READ PAST END OF FILE)";
    case doserr::kDiskFull: return "DISK WRITE ERROR (DISK FULL)";
    case doserr::kFileNotAssigned: return "FILE NOT ASSIGNED";
    case doserr::kFileNotOpen: return "FILE NOT OPEN";
    case doserr::kNotOpenForInput: return "FILE NOT OPEN FOR INPUT";
    case doserr::kNotOpenForOutput: return "FILE NOT OPEN FOR OUTPUT";
    case doserr::kInvalidNumericFormat: return "INVALID NUMERIC FORMAT";
    case doserr::kWriteProtected: return "DISK WRITE PROTECTED";
    case doserr::kUnknownUnit: return "UNKNOWN UNIT";
    case doserr::kDriveNotReady: return "DRIVE NOT READY";
    case doserr::kUnknownCommand: return "UNKNOWN COMMAND";
    case doserr::kCrcError: return "CRC ERROR IN DATA";
    case doserr::kBadRequestLength: return "BAD DRIVE REQUEST STRUCTURE LENGTH";
    case doserr::kSeekError: return "DISK SEEK ERROR";
    case doserr::kUnknownMedia: return "UNKNOWN MEDIA TYPE";
    case doserr::kSectorNotFound: return "SECTOR NOT FOUND";
    case doserr::kPrinterOutOfPaper: return "PRINTER OUT OF PAPER";
    case doserr::kDeviceWriteFault: return "DEVICE WRITE FAULT";
    case doserr::kDeviceReadFault: return "DEVICE READ FAULT";
    case doserr::kHardwareFailure: return "HARDWARE FAILURE";
    default: return std::to_string(number);
  }
}

namespace {

// Picks the dialog's lines for an error number. Empty strings at the front move a short text down
// the window. Numbers without a case of their own go on to the drive fault test, then to the
// general text.
std::vector<std::string> DialogLines(std::string_view name, int number) {
  // At most 255 characters of the name are kept.
  const std::string file(name.substr(0, 255));
  const std::string digits = std::to_string(number);
  switch (number) {
    case doserr::kFileNotFound:
      return {"", "", "", "Couldn't find " + file + ".",
              "Check your path in the CONFIG SYSTEM option.", "Press the ESC key now to quit."};
    case doserr::kPathNotFound:
      return {"", "", "", "Couldn't find the path specified. (" + file + ")",
              "Check your path in the CONFIG SYSTEM option.", "Press the ESC key now to quit."};
    case doserr::kTooManyOpenFiles:
      return {"DOS says there are too many open files.",
              "This can be corrected by changing the FILES=xx line",
              "in your CONFIG.SYS file in the root directory.",
              "See your MS-DOS manual for details.", "Press the ESC key now to quit."};
    case doserr::kDiskFull:
      return {"", "", "The disk you are trying to use is full (bummer!)",
              "Please put in a disk that is not full or ",
              "quit this program and do some housekeeping on the disk.",
              "Press any key when ready to continue OR", "Press the ESC key to quit trying."};
    case doserr::kWriteProtected:
      return {"", "", "", "The disk is has a write protect tab on it...",
              "Please remove it from the disk and", "Press any key when ready to continue OR",
              "Press the ESC key to quit trying."};
    case doserr::kDriveNotReady:
      return {"", "", "DOS says the drive is not ready.",
              "Check the drive latch and make sure is is closed,",
              "and make sure the disk is seated properly.",
              "Press any key when ready to continue OR", "Press the ESC key to quit trying."};
    default:
      break;
  }
  // Covers 153 to 162 with one text. The number appears as digits here, not as the name
  // DosErrorText has for it.
  if (IsDriveFault(number)) {
    return {"", "!!!!!! WARNING !!!! WARNING !!!! WARNING !!!!!!",
            "A SERIOUS PROBLEM EXISTS WITH YOUR DISK DRIVE !", "DOS reports ERROR NUMBER " + digits,
            "WITH THIS PROBLEM THE PROGRAM CAN NO LONGER RUN",
            "PLEASE INVESTIGATE THIS PROBLEM...PROGRAM TERMINATED"};
  }
  std::vector<std::string> lines = {
      "Even though a great deal of effort has been made",
      "to make sure all the bugs have been exterminated from this program.",
      "it appears as though one successfully hid from the exterminator.",
      "To aid in the improvement of this program, please inform the author",
      "of ERROR " + DosErrorText(number),
      " and what you were doing in the program to get to this point. ",
      "If your report leads to the extermination of a bug, you will have the ",
      "distinct pleasure of knowing you helped make a good program better.",
      "Please press the ESC key to quit this option"};
  // The window has room for one more line: the file, as the other texts name theirs (a name
  // too long for the line keeps its end). The text then fills the window to its last row (the
  // seventh line is one column too wide and wraps), which IoErrorDialog writes without a line
  // end, so that the window does not scroll.
  if (!file.empty()) {
    const std::string lead = "in the file ";
    // The lead takes 12 columns of the line and the name gets the rest. If that leaves 48, a name
    // of 60 characters is shown as three dots and its last 45, so the end of a path, with the
    // file's own name, stays readable.
    const std::size_t room = static_cast<std::size_t>(window::kAttentionLineColumns) - lead.size();
    const std::string shown =
        file.size() <= room ? file : "..." + file.substr(file.size() - (room - 3));
    // Index 5 puts the file directly after the "of ERROR" line, the fifth. Adding or removing a
    // line above that one means changing the index.
    lines.insert(lines.begin() + 5, lead + shown);
  }
  return lines;
}

}  // namespace

bool IoErrorDialog(Ui& ui, std::string_view file_name, int number) {
  // Returns before the window is opened, so a step that succeeds leaves the screen untouched.
  if (number == doserr::kNone) return false;
  WindowScope window(ui, window::kAttention);
  ui.screen.GotoXY(1, 1);
  const std::vector<std::string> lines = DialogLines(file_name, number);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = CentreText(lines[i], window::kAttentionLineColumns);
    // The row is compared with the window's height, so a window from row 8 to row 17 has its last
    // row at 10. The cursor is asked each time because a wrapped line takes two rows, and the loop
    // index would then give the wrong row.
    const platform::TextRect area = ui.screen.WindowRect();
    if (ui.screen.WhereY() == area.bottom - area.top + 1) {
      ui.screen.Write(text);  // the last row: a line end would scroll the text away
    } else {
      ui.screen.WriteLn(text);
    }
  }
  // Must follow the loop, so that the whole text is on the screen when the program ends.
  if (IsDriveFault(number)) ui.platform.EndProgram(0, true);
  CommandCode command = cmd::kNone;
  // The command itself is not used: a key closes the dialog, and only the abort flag tells ESC
  // from the others.
  ReadCommandKey(ui, command);
  return true;
}

bool RetryFileStep(Ui& ui, std::string_view file_name, const std::function<int()>& step) {
  for (;;) {
    // The step runs at least once and again after each dialog that is not aborted, so it must be
    // fit to repeat. A step that returns 152 and then 0 shows one dialog and gives true.
    const int error = step();
    const bool failed = IoErrorDialog(ui, file_name, error);
    // Tested before the result, so a flag still set from earlier gives false even though the step
    // has just succeeded and its effect stands.
    if (ui.AbortRequested) return false;
    if (!failed) return true;
  }
}

}  // namespace orb::ui
