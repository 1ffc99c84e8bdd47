// The file error dialog of the attention window, and the texts of the error numbers.
#pragma once

#include <string>
#include <string_view>

namespace orb::ui {

struct Ui;

std::string DosErrorText(int number);
// False at once for 0. Otherwise shows the dialog for the number, waits for a key (ESC sets
// AbortRequested) and gives true. Drive faults 153-162 end the program with the text left on show.
bool IoErrorDialog(Ui& ui, std::string_view file_name, int number);

}  // namespace orb::ui
