#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cstring>

namespace orb::platform {

bool LoadSharedLibrary(const char* soname, const char* const* names, void* table, int count,
                       std::string& error) {
  // The handle stays open for the rest of the run: the library's own exit handlers and the
  // threads it starts need its code until the process ends.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = std::string("cannot load ") + soname + (why ? std::string(" (") + why + ")" : "");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    void* function = ::dlsym(handle, names[i]);
    if (function == nullptr) {
      error = std::string(soname) + " has no " + names[i] + " (too old a version)";
      return false;
    }
    // Function pointers have the size of an object pointer on every platform dlsym serves.
    std::memcpy(static_cast<char*>(table) + static_cast<std::size_t>(i) * sizeof function,
                &function, sizeof function);
  }
  return true;
}

}  // namespace orb::platform
