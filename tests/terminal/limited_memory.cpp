// orb21 with a memory limit: once the program has installed its out-of-memory handler, the
// first ORB21_TEST_ALLOCATIONS memory requests are met and every later one is refused, as when
// memory has run out for good. Without the variable nothing is refused. The tests run it as
// the real program, headless and in a terminal.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"

namespace {

long g_allowed = -1;  // requests still met once armed; -1: no limit
bool g_armed = false;

bool MayAllocate() {
  if (g_allowed < 0) return true;
  if (!g_armed) {
    if (std::get_new_handler() == nullptr) return true;
    g_armed = true;  // from here on the count runs, handler or not
  }
  if (g_allowed == 0) return false;
  --g_allowed;
  return true;
}

void* Allocate(std::size_t size) {
  for (;;) {
    if (MayAllocate()) {
      if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (const char* limit = std::getenv("ORB21_TEST_ALLOCATIONS")) g_allowed = std::atol(limit);
  std::vector<std::string> args(argv + 1, argv + argc);
  int exit_code = 0;
  {
    orb::app::Program program;
    exit_code = program.Run(args);
  }
  return exit_code;
}
