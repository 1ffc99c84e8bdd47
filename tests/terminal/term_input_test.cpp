#include "platform/display/term_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keys/key_queue.h"

namespace orb::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ext(std::uint8_t scan_code) { return {0, scan_code}; }
Bytes Fn(int n) { return Ext(static_cast<std::uint8_t>(scan::kF1 + n - 1)); }
Bytes AltFn(int n) { return Ext(static_cast<std::uint8_t>(scan::kAltF1 + n - 1)); }
Bytes CtrlFn(int n) { return Ext(static_cast<std::uint8_t>(scan::kCtrlF1 + n - 1)); }

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) out += "\\033";
    else if (c < 0x20 || c >= 0x7F) out += "\\x" + std::to_string(c);
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

// Parses the whole input, then lets the Esc delay pass.
Bytes Parse(const std::string& input) {
  TerminalKeyParser parser;
  Bytes keys;
  parser.Feed(input, keys);
  parser.Flush(keys);
  return keys;
}

struct Case {
  std::string input;
  Bytes expected;
};

TEST(TerminalKeyParser, KnowsEveryKeyForm) {
  const std::vector<Case> cases = {
      // F1-F4: SS3, VT220 numbers, CSI letters, Linux console.
      {"\033OP", Fn(1)}, {"\033OQ", Fn(2)}, {"\033OR", Fn(3)}, {"\033OS", Fn(4)},
      {"\033[11~", Fn(1)}, {"\033[12~", Fn(2)}, {"\033[13~", Fn(3)}, {"\033[14~", Fn(4)},
      {"\033[P", Fn(1)}, {"\033[Q", Fn(2)}, {"\033[R", Fn(3)}, {"\033[S", Fn(4)},
      {"\033[1P", Fn(1)}, {"\033[1S", Fn(4)},
      {"\033[[A", Fn(1)}, {"\033[[E", Fn(5)},
      // F5-F10.
      {"\033[15~", Fn(5)}, {"\033[17~", Fn(6)}, {"\033[18~", Fn(7)}, {"\033[19~", Fn(8)},
      {"\033[20~", Fn(9)}, {"\033[21~", Fn(10)},
      // Alt (3) and Ctrl (5) with function keys.
      {"\033[1;3P", AltFn(1)}, {"\033[1;3S", AltFn(4)}, {"\033[15;3~", AltFn(5)},
      {"\033[18;3~", AltFn(7)}, {"\033[21;3~", AltFn(10)},
      {"\033[1;5P", CtrlFn(1)}, {"\033[1;5Q", CtrlFn(2)}, {"\033[13;5~", CtrlFn(3)},
      {"\033[18;5~", CtrlFn(7)}, {"\033[21;5~", CtrlFn(10)},
      {"\033O3P", AltFn(1)}, {"\033O5S", CtrlFn(4)},        // old xterm
      {"\033\033[18~", AltFn(7)}, {"\033[18^", CtrlFn(7)},    // rxvt
      {"\033[18;5:2~", CtrlFn(7)},                         // kitty: a repeat counts
      // Arrows, in normal and application cursor mode.
      {"\033[A", Ext(scan::kUp)}, {"\033[B", Ext(scan::kDown)},
      {"\033[C", Ext(scan::kRight)}, {"\033[D", Ext(scan::kLeft)},
      {"\033OA", Ext(scan::kUp)}, {"\033OB", Ext(scan::kDown)},
      {"\033OC", Ext(scan::kRight)}, {"\033OD", Ext(scan::kLeft)},
      {"\033[1;2A", Ext(scan::kUp)},                      // Shift changes nothing
      {"\033[1;5D", Ext(scan::kCtrlLeft)}, {"\033[1;5C", Ext(scan::kCtrlRight)},
      {"\033Od", Ext(scan::kCtrlLeft)}, {"\033Oc", Ext(scan::kCtrlRight)},
      // Editing keys.
      {"\033[H", Ext(scan::kHome)}, {"\033[1~", Ext(scan::kHome)}, {"\033[7~", Ext(scan::kHome)},
      {"\033OH", Ext(scan::kHome)},
      {"\033[F", Ext(scan::kEnd)}, {"\033[4~", Ext(scan::kEnd)}, {"\033[8~", Ext(scan::kEnd)},
      {"\033OF", Ext(scan::kEnd)},
      {"\033[2~", Ext(scan::kIns)}, {"\033[3~", Ext(scan::kDel)},
      {"\033[5~", Ext(scan::kPgUp)}, {"\033[6~", Ext(scan::kPgDn)},
      // Alt+X, Enter, Backspace, Tab, control characters.
      {"\033x", Ext(scan::kAltX)}, {"\033X", Ext(scan::kAltX)},
      {"\r", {13}}, {"\n", {13}}, {"\033OM", {13}},
      {"\x7f", {8}}, {"\b", {8}}, {"\t", {9}}, {"\x18", {24}},
      // Kitty CSI u.
      {"\033[13u", {13}}, {"\033[27u", {27}}, {"\033[127u", {8}}, {"\033[9u", {9}},
      {"\033[120;3u", Ext(scan::kAltX)}, {"\033[120;5u", {24}}, {"\033[97u", {'a'}},
      {"\033[97;2u", {'A'}}, {"\033[97:65;2u", {'A'}}, {"\033[49:33;2u", {'!'}},
      {"\033[120;5:3u", {}},                                // release: nothing
      {"\033[57399u", {'0'}}, {"\033[57408u", {'9'}}, {"\033[57409u", {'.'}},
      {"\033[57414u", {13}}, {"\033[57417u", Ext(scan::kLeft)}, {"\033[57423u", Ext(scan::kHome)},
      {"\033[57426u", Ext(scan::kDel)}, {"\033[57441u", {}},  // Left Shift alone
      // xterm/tmux modifyOtherKeys.
      {"\033[27;5;120~", {24}}, {"\033[27;3;120~", Ext(scan::kAltX)}, {"\033[27;2;65~", {'A'}},
      // Application keypad.
      {"\033Op", {'0'}}, {"\033Oy", {'9'}}, {"\033Ok", {'+'}}, {"\033On", {'.'}},
      // Characters: ASCII and UTF-8 to code page 437.
      {"aZ5", {'a', 'Z', '5'}}, {"\xc3\xa9", {0x82}}, {"\xe2\x94\x80", {0xC4}},
      {"\xc2\xb0", {0xF8}}, {"\xe2\x82\xac", {'?'}},     // no euro sign in code page 437
      // Lone Esc (after the delay), Esc Esc.
      {"\033", {27}}, {"\033\033", {27, 27}}, {"\033\033\033", {27, 27, 27}},
      // Several keys in one read.
      {"\033OP\033[A\r", {0, scan::kF1, 0, scan::kUp, 13}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.input), c.expected) << "input " << Printable(c.input);
  }
}

TEST(TerminalKeyParser, DropsUnknownSequencesWhole) {
  const std::vector<std::string> dropped = {
      "\033[23~",          // F11
      "\033[24;5~",        // Ctrl+F12
      "\033[200~",         // paste start
      "\033[1;5A",         // Ctrl+Up
      "\033[1;3D",         // Alt+Left
      "\033[1;7P",         // Ctrl+Alt+F1
      "\033[1;2P",         // Shift+F1
      "\033[Z",            // Shift+Tab
      "\033[<0;10;5M",     // SGR mouse report
      "\033[?62;22c",      // device attributes reply
      "\033_Gi=31;OK\033\\",  // kitty graphics reply
      "\033_Gi=31;ENOTSUPPORTED:no\033\\",
      "\033_anything\007",  // another APC string, ended by BEL
      "\033[6;14;8t", "\033[4;350;640t",  // cell and text area size replies
      "\033[I", "\033[O",    // focus in / out
      "\033[E",            // keypad 5
      "\033a", "\033\r",     // Alt keys the program has no use for
      "\033\xc3\xa9",      // Alt + a non-ASCII character
      "\033[1;5Y",         // unknown final byte
      "\033[123456789012345678901234567890123456789012~",  // overlong
      std::string(1, '\0'),  // Ctrl+Space
      "\x80\xbf\xff",    // stray UTF-8 bytes
      "\xed\xa0\x80",    // surrogate
      "\xc0\xaf",        // overlong encoding
  };
  for (const std::string& input : dropped) {
    EXPECT_EQ(Parse(input + "k"), Bytes{'k'}) << "input " << Printable(input);
  }
}

TEST(TerminalKeyParser, BrokenSequenceGivesWayToTheNextKey) {
  EXPECT_EQ(Parse("\033[1;\033OP"), Fn(1));   // an ESC starts over
  EXPECT_EQ(Parse("\033[1\r"), Bytes{13});  // a control byte breaks the sequence
  EXPECT_EQ(Parse("\xc3" "a"), Bytes{'a'});  // a broken character is dropped
}

TEST(TerminalKeyParser, SequencesSplitAcrossReads) {
  const std::vector<Case> cases = {
      {"\033[18;3~", AltFn(7)}, {"\033OP", Fn(1)}, {"\033[1;5D", Ext(scan::kCtrlLeft)},
      {"\033[57414u", {13}}, {"\xe2\x94\x80", {0xC4}}, {"\033[[B", Fn(2)}, {"\033x", Ext(scan::kAltX)},
  };
  for (const Case& c : cases) {
    for (std::size_t split = 1; split < c.input.size(); ++split) {
      TerminalKeyParser parser;
      Bytes keys;
      parser.Feed(c.input.substr(0, split), keys);
      EXPECT_TRUE(keys.empty());
      EXPECT_TRUE(parser.Pending());
      parser.Feed(c.input.substr(split), keys);
      EXPECT_FALSE(parser.Pending());
      EXPECT_EQ(keys, c.expected) << "input " << Printable(c.input) << " split at " << split;
    }
  }
}

TEST(TerminalKeyParser, LoneEscWaitsForTheDelay) {
  TerminalKeyParser parser;
  Bytes keys;
  parser.Feed("a\033", keys);
  EXPECT_EQ(keys, Bytes{'a'});
  EXPECT_TRUE(parser.Pending());
  parser.Flush(keys);
  EXPECT_EQ(keys, (Bytes{'a', 27}));
  EXPECT_FALSE(parser.Pending());
  // Only a lone Esc waits the short delay; a sequence under way waits the longer one.
  Bytes none;
  TerminalKeyParser waiting;
  const std::pair<std::string, bool> held[] = {
      {"\033", true}, {"\033\033", true}, {"\033[", false}, {"\033[1;", false},
      {"\033O", false}, {"\xe2\x94", false}};
  for (const auto& [bytes, escape_only] : held) {
    waiting.Feed(bytes, none);
    EXPECT_TRUE(waiting.Pending()) << Printable(bytes);
    EXPECT_EQ(waiting.EscapeOnlyPending(), escape_only) << Printable(bytes);
    waiting.Flush(none);
  }
  // After the delay the next byte is a key of its own, not Alt + that key.
  parser.Feed("x", keys);
  EXPECT_EQ(keys, (Bytes{'a', 27, 'x'}));
  // An unfinished sequence is dropped when the delay runs out.
  keys.clear();
  parser.Feed("\033[1;", keys);
  parser.Flush(keys);
  parser.Feed("b", keys);
  EXPECT_EQ(keys, Bytes{'b'});
}

TEST(TerminalKeyParser, RecordsTheAnswersToTheDisplaysQueries) {
  struct ReplyCase {
    std::string input;
    TerminalReplies expected;
  };
  const ReplyCase cases[] = {
      {"", {}},
      {"\033[?62;22c", {.device_attributes = 1}},
      {"\033[?62;4;22c", {.device_attributes = 1, .sixel = true}},
      {"\033[?4;6c", {.device_attributes = 1}},  // 4 as the class is not the attribute
      {"\033[?64;4c\033[?62c", {.device_attributes = 2}},  // the last answer counts
      {"\033_Gi=31;OK\033\\\033[?62c", {.device_attributes = 1, .kitty_graphics = true}},
      {"\033_Gi=31;EINVAL:bad\033\\", {}},
      {"\033_Gi=32;OK\033\\", {}},  // another image's answer
      {"\033[6;20;10t", {.cell_width_px = 10, .cell_height_px = 20, .size_answers = 1}},
      {"\033[4;700;1280t", {.text_width_px = 1280, .text_height_px = 700, .size_answers = 1}},
      {"\033[6;0;0t", {.size_answers = 1}},  // no size known
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(Printable(c.input));
    // Whole, and one byte at a time, with a key on either side.
    for (bool bytewise : {false, true}) {
      TerminalKeyParser parser;
      Bytes keys;
      const std::string input = "a" + c.input + "b";
      if (bytewise) {
        for (char ch : input) parser.Feed(std::string(1, ch), keys);
      } else {
        parser.Feed(input, keys);
      }
      EXPECT_EQ(keys, (Bytes{'a', 'b'}));
      const TerminalReplies& r = parser.Replies();
      EXPECT_EQ(r.device_attributes, c.expected.device_attributes);
      EXPECT_EQ(r.sixel, c.expected.sixel);
      EXPECT_EQ(r.kitty_graphics, c.expected.kitty_graphics);
      EXPECT_EQ(r.cell_width_px, c.expected.cell_width_px);
      EXPECT_EQ(r.cell_height_px, c.expected.cell_height_px);
      EXPECT_EQ(r.text_width_px, c.expected.text_width_px);
      EXPECT_EQ(r.text_height_px, c.expected.text_height_px);
      EXPECT_EQ(r.size_answers, c.expected.size_answers);
    }
  }
}

TEST(TerminalKeyParser, AnApcBrokenByAControlKeyGivesTheKeyBack) {
  // Alt+_ then typing: the string is cut at the first control key, which still acts.
  EXPECT_EQ(Parse("\033_abc\rx"), (Bytes{13, 'x'}));
  EXPECT_EQ(Parse("\033_abc\033OP"), Fn(1));
}

}  // namespace
}  // namespace orb::platform
