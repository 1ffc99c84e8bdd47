#include "ui/error_dialog.h"

#include <vector>

#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"

namespace orb::ui {

std::string DosErrorText(int number) {
  switch (number) {
    case 2: return "FILE NOT FOUND ";
    case 3: return "PATH NOT FOUND ";
    case 4: return "TOO MANY OPEN FILES";
    case 5: return "FILE ACCESS DENIED";
    case 6: return "INVALID FILE HANDLE";
    case 12: return "INVALID FILE ACCESS MODE";
    case 15: return "INVALID DRIVE NUMBER";
    case 16: return "CANNOT REMOVE CURRENT DIRECTORY";
    case 17: return "CANNOT RENAME ACROSS DRIVES";
    case 100: return "DISK READ ERROR (READ PAST END OF FILE)";
    case 101: return "DISK WRITE ERROR (DISK FULL)";
    case 102: return "FILE NOT ASSIGNED";
    case 103: return "FILE NOT OPEN";
    case 104: return "FILE NOT OPEN FOR INPUT";
    case 105: return "FILE NOT OPEN FOR OUTPUT";
    case 106: return "INVALID NUMERIC FORMAT";
    case 150: return "DISK WRITE PROTECTED";
    case 151: return "UNKNOWN UNIT";
    case 152: return "DRIVE NOT READY";
    case 153: return "UNKNOWN COMMAND";
    case 154: return "CRC ERROR IN DATA";
    case 155: return "BAD DRIVE REQUEST STRUCTURE LENGTH";
    case 156: return "DISK SEEK ERROR";
    case 157: return "UNKNOWN MEDIA TYPE";
    case 158: return "SECTOR NOT FOUND";
    case 159: return "PRINTER OUT OF PAPER";
    case 160: return "DEVICE WRITE FAULT";
    case 161: return "DEVICE READ FAULT";
    case 162: return "HARDWARE FAILURE";
    default: return std::to_string(number);
  }
}

namespace {

std::vector<std::string> DialogLines(std::string_view name, int number) {
  const std::string file(name.substr(0, 255));
  const std::string digits = std::to_string(number);
  switch (number) {
    case 2:
      return {"", "", "", "Couldn't find " + file + ".",
              "Check your path in the CONFIG SYSTEM option.", "Press the ESC key now to quit."};
    case 3:
      return {"", "", "", "Couldn't find the path specified. (" + file + ")",
              "Check your path in the CONFIG SYSTEM option.", "Press the ESC key now to quit."};
    case 4:
      return {"DOS says there are too many open files.",
              "This can be corrected by changing the FILES=xx line",
              "in your CONFIG.SYS file in the root directory.",
              "See your MS-DOS manual for details.", "Press the ESC key now to quit."};
    case 101:
      return {"", "", "The disk you are trying to use is full (bummer!)",
              "Please put in a disk that is not full or ",
              "quit this program and do some housekeeping on the disk.",
              "Press any key when ready to continue OR", "Press the ESC key to quit trying."};
    case 150:
      return {"", "", "", "The disk is has a write protect tab on it...",
              "Please remove it from the disk and", "Press any key when ready to continue OR",
              "Press the ESC key to quit trying."};
    case 152:
      return {"", "", "DOS says the drive is not ready.",
              "Check the drive latch and make sure is is closed,",
              "and make sure the disk is seated properly.",
              "Press any key when ready to continue OR", "Press the ESC key to quit trying."};
    default:
      break;
  }
  if (number >= 153 && number <= 162) {
    return {"", "!!!!!! WARNING !!!! WARNING !!!! WARNING !!!!!!",
            "A SERIOUS PROBLEM EXISTS WITH YOUR DISK DRIVE !", "DOS reports ERROR NUMBER " + digits,
            "WITH THIS PROBLEM THE PROGRAM CAN NO LONGER RUN",
            "PLEASE INVESTIGATE THIS PROBLEM...PROGRAM TERMINATED"};
  }
  return {"Even though a great deal of effort has been made",
          "to make sure all the bugs have been exterminated from this program.",
          "it appears as though one successfully hid from the exterminator.",
          "To aid in the improvement of this program, please inform the author",
          "of ERROR " + DosErrorText(number),
          " and what you were doing in the program to get to this point. ",
          "If your report leads to the extermination of a bug, you will have the ",
          "distinct pleasure of knowing you helped make a good program better.",
          "Please press the ESC key to quit this option"};
}

}  // namespace

bool IoErrorDialog(Ui& ui, std::string_view file_name, int number) {
  if (number == 0) return false;
  const int remembered = CurrentWindow(ui);
  OpenWindowPair(ui, 250);
  ui.screen.GotoXY(1, 1);
  for (const std::string& line : DialogLines(file_name, number)) {
    ui.screen.WriteLn(CentreText(line, 68));
  }
  if (number >= 153 && number <= 162) ui.platform.EndProgram(0, true);
  CommandCode command = cmd::kNone;
  ReadCommandKey(ui, command);
  CloseWindowPair(ui, 250);
  SelectWindow(ui, remembered);
  return true;
}

}  // namespace orb::ui
