// Turns the user's guide from its Markdown source into the plain text of USERGIDE.DOC: headings
// in capitals and underlined, code and emphasis marks dropped, code blocks indented, table rules as dashes.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string DropMarks(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '`') continue;
    if (line.compare(i, 2, "**") == 0) {
      ++i;
      continue;
    }
    out += line[i];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: guidetext GUIDE.md USERGIDE.DOC\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "guidetext: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text;
  std::string line;
  bool in_code = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("```", 0) == 0) {
      in_code = !in_code;
      continue;
    }
    if (in_code) {
      text += "    " + line + "\n";
      continue;
    }
    if (line.rfind("#", 0) == 0) {
      const std::size_t level = line.find_first_not_of('#');
      std::string title = DropMarks(line.substr(line.find_first_not_of("# ")));
      for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      text += title + "\n" + std::string(title.size(), level == 1 ? '=' : '-') + "\n";
      continue;
    }
    if (line.rfind("| -", 0) == 0) {  // a table's header rule
      text += std::string(line.size(), '-') + "\n";
      continue;
    }
    text += DropMarks(line) + "\n";
  }
  const std::string temp = std::string(argv[2]) + ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "guidetext: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
