// The main() of every test program: a fixed time zone (the machine's local time is UTC in
// tests), and the source and build directories in the environment for tests that look for
// shipped data or built programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 1);
  tzset();
  setenv("ORB21_SOURCE_DIR", ORB21_TEST_SOURCE_DIR, 0);
  setenv("ORB21_BINARY_DIR", ORB21_TEST_BINARY_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
