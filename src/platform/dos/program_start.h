// Starting another program by file name, as DOS did for the installer, and making one directory
// level. Both report DOS error numbers (0 = done).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {

// Creates one directory level: the parent must exist. 0, or the DOS number of the failure
// (3 when the parent is missing, 5 when it exists already or may not be written).
int MakeDirectory(std::string_view dos_name);

// Starts the program of that file name in the current directory (a name not found as spelled is
// looked up case-insensitively) with the arguments as given (never a command line split on
// blanks, so an argument may hold blanks), and waits for it to end. What it writes to its standard output and error is collected in output.
// Gives the DOS number of the start: 0 started, 2 no such file, 5 not a file that may be run,
// 8 no process could be made. The program's own exit code (128 + the signal that ended it) goes
// to exit_code.
int StartProgram(std::string_view file_name, const std::vector<std::string>& arguments,
                 std::string& output, int& exit_code);

}  // namespace orb::platform
