/*
 * Parses key scripts into tokens and lets a HeadlessDisplay play them back to a Platform as key
 * presses, waits and snapshots. Tests that run a Platform parse the script first, switch to
 * simulated time where they check the clock, and then pass the clock, the tokens and an output
 * directory to the display through SetDisplay. From there KeyPressed and ReadKey move the script
 * forward, and the snapshot files it leaves are read back and compared. WriteScreenSnapshot is
 * also called directly on a TextScreen, and the last test covers the code page 437 conversions the
 * text snapshots depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/display/cp437.h"
#include "platform/display/headless.h"
#include "platform/gfx/png.h"
#include "platform/platform.h"
#include "support/png_reading.h"

namespace orb::platform {
namespace {

// Extended keys give two bytes, a zero and then a scan code, while plain keys and Ctrl with a
// letter give one: Ctrl+X is 24 because X is the 24th letter.
TEST(KeyScript, TokensBecomeDosKeyBytes) {
  struct Case {
    std::string script;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"Enter Esc Backspace Tab", {13, 27, 8, 9}},
      {"F1 F10 Alt+F1 Alt+F10 Ctrl+F1 Ctrl+F10", {0, 0x3B, 0, 0x44, 0, 0x68, 0, 0x71, 0, 0x5E, 0, 0x67}},
      {"Up Down Left Right PgUp PgDn Home End Ins Del",
       {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D, 0, 0x49, 0, 0x51, 0, 0x47, 0, 0x4F, 0, 0x52, 0, 0x53}},
      {"Ctrl+Left Ctrl+Right Alt+X Ctrl+X", {0, 0x73, 0, 0x74, 0, 0x2D, 24}},
      {"\"a b\" \"\"", {'a', ' ', 'b'}},
      {"\"\xC2\xB0\"", {0xF8}},  // the degree sign in code page 437
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<ScriptToken> tokens;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.script, tokens, error)) << error;
    std::vector<std::uint8_t> bytes;
    // Joining the keys drops the token boundaries, so the empty quoted string adds nothing and the
    // quoted space in "a b" counts as a key instead of a separator.
    for (const ScriptToken& t : tokens) bytes.insert(bytes.end(), t.keys.begin(), t.keys.end());
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(KeyScript, WaitsSnapsAndErrors) {
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait=3s wait=250ms snap=menu_1", tokens, error));
  ASSERT_EQ(tokens.size(), 3u);
  // Waits are held in hundredths of a second: 3 s becomes 300 and 250 ms becomes 25.
  EXPECT_EQ(tokens[0].wait_cs, 300);
  EXPECT_EQ(tokens[1].wait_cs, 25);
  EXPECT_EQ(tokens[2].name, "menu_1");
  // The refused scripts are an unknown key, waits lacking a unit or a number, an unclosed quote,
  // and empty or path-like names. Names become file names inside the display's directory, so a
  // separator or ".." must not get through.
  for (const char* bad : {"Foo", "wait=3", "wait=xs", "\"open", "snap=", "snap=a/b", "snap=..",
                          "await=", "await=../go"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseKeyScript(bad, tokens, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Headless, ClockAndWaits) {
  Platform p;
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait=50ms \"a\" wait=2s \"b\"", tokens, error));
  // Starting simulated time at 0 makes the final clock reading the plain sum of the waits in the
  // script.
  p.clock.Simulate(0);
  p.SetDisplay(std::make_unique<HeadlessDisplay>(p.clock, tokens, "."));
  int polls = 0;
  while (!p.KeyPressed()) ++polls;
  // 50 ms at 10 ms a poll gives five empty polls; the sixth call finds the key.
  EXPECT_EQ(polls, 5) << "each empty poll lets 10 ms pass";
  EXPECT_EQ(p.ReadKey(), 'a');
  // Blocking on a key lets the whole wait pass at once.
  EXPECT_EQ(p.ReadKey(), 'b');
  EXPECT_EQ(p.clock.NowCentiseconds(), 5 + 200);
  try {
    // With no token left no key can ever arrive, so ReadKey leaves by an exception instead of
    // blocking.
    p.ReadKey();
    FAIL() << "the used-up script must end the run";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.exit_code, 3);
  }
}

// await=NAME holds the run, on the real and the simulated clock, until the file appears; the
// snapshots before it are written first, so a test knows where the run stands.
TEST(Headless, AwaitHoldsTheRunUntilItsFileAppears) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orb21_await_test";
  // A "go" left by an earlier run would release the await at once, and an old before.txt would
  // start the helper too soon.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Platform p;
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("snap=before await=go \"a\"", tokens, error)) << error;
  p.clock.Simulate(0);
  p.SetDisplay(std::make_unique<HeadlessDisplay>(p.clock, tokens, dir.string()));
  // Atomic because the helper thread sets it while the test thread reads it.
  std::atomic<bool> created{false};
  std::thread helper([&] {
    while (!std::filesystem::exists(dir / "before.txt")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The flag is set before the file is created, so a run released by the file is bound to find
    // it true. In the other order the key could arrive while it is still false.
    created = true;
    std::ofstream(dir / "go") << "";
  });
  EXPECT_EQ(p.ReadKey(), 'a');
  EXPECT_TRUE(created) << "the key came only after the file was there";
  helper.join();
  // The hold took at least 100 ms of real time, yet simulated time must not move.
  EXPECT_EQ(p.clock.NowCentiseconds(), 0);
  std::filesystem::remove_all(dir);
}

TEST(Headless, SnapshotFiles) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orb21_snap_test";
  std::filesystem::create_directories(dir);
  TextScreen s;
  s.PutCell(1, 1, 0xB1, 0x4F);  // ▒
  s.PutCell(80, 25, 'z', 0x07);
  s.PutCell(2, 1, 0, 0x07);  // code 0 shows as a blank
  ASSERT_TRUE(WriteScreenSnapshot(s, dir.string(), "x"));
  std::ifstream t(dir / "x.txt", std::ios::binary), a(dir / "x.attr", std::ios::binary);
  std::stringstream ts, as;
  ts << t.rdbuf();
  as << a.rdbuf();
  const std::string text = ts.str();
  // The shade character takes three bytes in UTF-8, so four bytes cover the first two cells.
  EXPECT_EQ(text.substr(0, 4), "\u2592 ");
  EXPECT_EQ(text.substr(text.size() - 2), "z\n");
  EXPECT_EQ(as.str().substr(0, 4), "4F07");
  // Each row holds 80 cells of two hex digits plus a newline, 161 bytes, which makes 4025 for the
  // 25 rows.
  EXPECT_EQ(as.str().size(), 25u * 161u);
  std::filesystem::remove_all(dir);
}

// A snapshot written where one of the same name stands (longer, shorter, or a file written
// fresh) holds exactly the new bytes.
TEST(Headless, SnapshotReplacesTheOldFilesBytes) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orb21_snap_replace";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "fresh");
  TextScreen s;
  s.PutCell(1, 1, 0xB1, 0x4F);
  ASSERT_TRUE(WriteScreenSnapshot(s, (dir / "fresh").string(), "x"));
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  const std::string want_text = read(dir / "fresh" / "x.txt");
  const std::string want_attr = read(dir / "fresh" / "x.attr");
  // 20000 bytes exceed the 4025 of the .attr file, so overwriting without truncating would leave
  // '#' at the end; 3 bytes make the file grow instead.
  for (const std::size_t old_size : {std::size_t{20000}, std::size_t{3}}) {
    SCOPED_TRACE(old_size);
    for (const char* extension : {".txt", ".attr"}) {
      // The temporary stream closes at the end of the statement, so the old bytes are in the file
      // before the snapshot is taken.
      std::ofstream(dir / (std::string("x") + extension), std::ios::binary)
          << std::string(old_size, '#');
    }
    ASSERT_TRUE(WriteScreenSnapshot(s, dir.string(), "x"));
    EXPECT_EQ(read(dir / "x.txt"), want_text);
    EXPECT_EQ(read(dir / "x.attr"), want_attr);
  }
  std::filesystem::remove_all(dir);
}

TEST(Headless, SnapshotsInGraphicsModeAreOfTheTextScreenUnderneath) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orb21_snap_graphics";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Platform p;
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("snap=g Enter", tokens, error));
  p.SetDisplay(std::make_unique<HeadlessDisplay>(p.clock, tokens, dir.string()));
  p.screen.Write("UNDERNEATH");
  p.SetMode(ScreenMode::kGraphics);
  p.canvas.SetPixel(1, 1, 15);
  // The snap token stands before Enter, so g.txt is complete by the time this call returns.
  EXPECT_EQ(p.ReadKey(), 13);
  std::ifstream t(dir / "g.txt", std::ios::binary);
  std::stringstream ts;
  ts << t.rdbuf();
  EXPECT_EQ(ts.str().substr(0, 10), "UNDERNEATH");
  std::filesystem::remove_all(dir);
}

// Reads NAME.png of the directory back into a canvas; false when it is missing or unreadable.
bool ReadSnapPicture(const std::filesystem::path& path, Canvas& picture, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::string error;
  return testing::DecodePng(bytes, picture, width, height, error);
}

TEST(Headless, SnapshotsInGraphicsModeAlsoWriteThePicture) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orb21_snap_png";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Platform p;
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("snap=text Enter snap=map", tokens, error));
  p.SetDisplay(std::make_unique<HeadlessDisplay>(p.clock, tokens, dir.string()));
  p.canvas.SetPixel(0, 0, 14);
  // The two pixels sit in opposite corners of the canvas, so a picture that is shifted or cropped
  // fails the comparison.
  p.canvas.SetPixel(639, 349, 9);
  EXPECT_EQ(p.ReadKey(), 13);
  p.SetMode(ScreenMode::kGraphics);
  EXPECT_THROW(p.ReadKey(), ProgramExit);  // the script ends in graphics mode
  EXPECT_FALSE(std::filesystem::exists(dir / "text.png"));  // text mode: no picture
  EXPECT_TRUE(std::filesystem::exists(dir / "map.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "map.attr"));
  // No token names "end"; that picture comes from the script running out while in graphics mode.
  for (const char* name : {"map.png", "end.png"}) {
    SCOPED_TRACE(name);
    Canvas picture;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadSnapPicture(dir / name, picture, width, height));
    EXPECT_EQ(width, Canvas::kWidth);
    EXPECT_EQ(height, Canvas::kHeight);
    EXPECT_TRUE(std::equal(picture.Pixels(), picture.Pixels() + Canvas::kWidth * Canvas::kHeight,
                           p.canvas.Pixels()));
  }
  std::filesystem::remove_all(dir);
}

TEST(Cp437, GraphicFormsAndRoundTrip) {
  EXPECT_EQ(Cp437ToUnicode(24), U'\u2191');
  EXPECT_EQ(Cp437ToUnicode(26), U'\u2192');
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
  // Two codes sharing one character could not both come back unchanged, so the loop also proves
  // the mapping distinct for codes 1 to 255.
  for (int code = 1; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << code;
  }
}

}  // namespace
}  // namespace orb::platform
