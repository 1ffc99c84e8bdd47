// Display libraries loaded when the display that needs them starts, so a headless or text
// terminal run maps none of them: opened by their SONAME (as Debian installs them), never
// closed, each function looked up by name into a table of pointers of the header's own types.
#pragma once

#include <string>

namespace orb::platform {

// Opens the library and fills the table's count pointers, the i-th with the function names[i];
// false with a message naming the library (and the function) that is missing.
bool LoadSharedLibrary(const char* soname, const char* const* names, void* table, int count,
                       std::string& error);

}  // namespace orb::platform

// Declares the table struct NAME with one pointer per function of LIST (a macro taking X),
// typed as the library's header declares the function, and NAME::Load(soname, error).
#define ORB21_LIBRARY_ENTRY(function) decltype(&::function) function = nullptr;
#define ORB21_LIBRARY_NAME(function) #function,
#define ORB21_LIBRARY_TABLE(NAME, LIST)                                                  \
  struct NAME {                                                                          \
    LIST(ORB21_LIBRARY_ENTRY)                                                            \
    bool Load(const char* soname, std::string& error) {                                  \
      static constexpr const char* kNames[] = {LIST(ORB21_LIBRARY_NAME)};                \
      constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);         \
      static_assert(sizeof(NAME) == kCount * sizeof(void*), "one pointer per function"); \
      return ::orb::platform::LoadSharedLibrary(soname, kNames, this, kCount, error);    \
    }                                                                                    \
  }
