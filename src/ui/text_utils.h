// Blank-filling, centring, line clearing, the file-existence test and printer output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orbit/tangent.h"

namespace orb::ui {

struct Ui;

void WriteSpaces(Ui& ui, int count);
// The heading a screen starts with: the current window cleared in fill, then in T the title
// centred in width columns on row 1 and width underscores on row 2; fill is in force after.
void DrawScreenHeading(Ui& ui, std::uint8_t fill, std::string_view title, int width);
void ClearLines(Ui& ui, int count);
std::string CentreText(std::string_view s, int width);
std::string PadRight(std::string_view s, int width);
std::string PadLeft(std::string_view s, int width);
std::string RemoveBlanks(std::string_view s);
std::string UpperCase(std::string_view s);
bool FileExists(std::string_view name);
void PrintText(Ui& ui, std::string_view s, bool& error);
void PrintLine(Ui& ui, std::string_view s, bool& error);

using orb::Tangent;

}  // namespace orb::ui
