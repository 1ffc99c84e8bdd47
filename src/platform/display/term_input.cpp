/*
 * Turns the bytes a terminal sends into DOS key bytes: one byte for a character, 0 and a scan code
 * for an extended key. Feed hands each byte to Byte, a state machine whose state survives between
 * calls, so a sequence may arrive in pieces. Finished sequences go through FinishCsi, FinishSs3 or
 * FinishCharacter to EmitKey and EmitCharacter, which drop what has no DOS key. Answers to
 * terminal queries come in the same stream; they are recorded in replies_ and give no key. Flush
 * settles an Esc that nothing has followed.
 */
#include "platform/display/term_input.h"

#include "platform/display/cp437.h"
#include "platform/keys/key_queue.h"

namespace orb::platform {
namespace {

// Modifier bits as xterm and kitty send them (the parameter is 1 + these bits).
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kSuper = 8, kHyper = 16, kMeta = 32;
constexpr unsigned kCapsLock = 64, kNumLock = 128;

// Kitty's keypad keys (private-use code points).
constexpr long kKittyKeypad0 = 57399, kKittyKeypadBegin = 57427;

enum class Key {
  kFunction, kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn,
  kEnter, kTab, kBackspace, kEscape, kBegin,
};

// Lock states must not make a key look modified: Ctrl with Num Lock on arrives as 4 + 128 and has
// to compare equal to kCtrl. Meta counts as Alt.
unsigned NormaliseModifiers(unsigned mods) {
  mods &= ~(kCapsLock | kNumLock);
  if (mods & kMeta) mods = (mods & ~kMeta) | kAlt;
  return mods;
}

void PushExtended(std::uint8_t scan_code, std::vector<std::uint8_t>& keys) {
  keys.push_back(0);
  keys.push_back(scan_code);
}

// A named key with modifiers; combinations the program has no key for are dropped.
void EmitKey(Key key, int function_number, unsigned mods, std::vector<std::uint8_t>& keys) {
  mods = NormaliseModifiers(mods);
  if (mods & (kSuper | kHyper)) return;
  // Plain tolerates Shift, so Shift+Up acts as Up. Tab and the function keys test mods itself and
  // give nothing with Shift.
  const bool plain = (mods & ~kShift) == 0;
  switch (key) {
    case Key::kFunction: {
      if (function_number < 1 || function_number > 10) return;
      const auto n = static_cast<std::uint8_t>(function_number - 1);
      if (mods == 0) PushExtended(static_cast<std::uint8_t>(scan::kF1 + n), keys);
      else if (mods == kAlt) PushExtended(static_cast<std::uint8_t>(scan::kAltF1 + n), keys);
      else if (mods == kCtrl) PushExtended(static_cast<std::uint8_t>(scan::kCtrlF1 + n), keys);
      return;
    }
    case Key::kLeft:
    case Key::kRight: {
      const bool left = key == Key::kLeft;
      if (plain) PushExtended(left ? scan::kLeft : scan::kRight, keys);
      else if ((mods & ~kShift) == kCtrl) PushExtended(left ? scan::kCtrlLeft : scan::kCtrlRight, keys);
      return;
    }
    default: break;
  }
  if (!plain) return;
  switch (key) {
    case Key::kUp: PushExtended(scan::kUp, keys); break;
    case Key::kDown: PushExtended(scan::kDown, keys); break;
    case Key::kHome: PushExtended(scan::kHome, keys); break;
    case Key::kEnd: PushExtended(scan::kEnd, keys); break;
    case Key::kIns: PushExtended(scan::kIns, keys); break;
    case Key::kDel: PushExtended(scan::kDel, keys); break;
    case Key::kPgUp: PushExtended(scan::kPgUp, keys); break;
    case Key::kPgDn: PushExtended(scan::kPgDn, keys); break;
    case Key::kEnter: keys.push_back(13); break;
    case Key::kTab:
      if (mods == 0) keys.push_back(9);
      break;
    case Key::kBackspace: keys.push_back(8); break;
    case Key::kEscape: keys.push_back(27); break;
    default: break;  // keypad 5 without Num Lock: no key on the PC keyboard's DOS side
  }
}

// A character key with modifiers (from kitty's CSI u or xterm's modifyOtherKeys form).
void EmitCharacter(long code_point, unsigned mods, std::vector<std::uint8_t>& keys) {
  mods = NormaliseModifiers(mods);
  // These codes stand for named keys, so they follow EmitKey's rules for modifiers: "CSI 13 u" is
  // Enter.
  switch (code_point) {
    case 13: EmitKey(Key::kEnter, 0, mods, keys); return;
    case 9: EmitKey(Key::kTab, 0, mods, keys); return;
    case 27: EmitKey(Key::kEscape, 0, mods, keys); return;
    case 8:
    case 127: EmitKey(Key::kBackspace, 0, mods, keys); return;
    default: break;
  }
  if (code_point < 0x20 || code_point > 0x10FFFF) return;
  if (code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0)) return;
  if (code_point >= 0xE000 && code_point <= 0xF8FF) return;  // kitty's other functional keys
  if (mods & (kSuper | kHyper)) return;
  // Alt+X is the one Alt character with a key. The others end here, so that Alt+a does not type an
  // a.
  if (mods & kAlt) {
    if ((mods & ~(kAlt | kShift)) == 0 && (code_point == 'x' || code_point == 'X')) {
      PushExtended(scan::kAltX, keys);
    }
    return;
  }
  if (mods & kCtrl) {
    if ((mods & ~(kCtrl | kShift)) != 0) return;
    long control = -1;
    // Folds a character to its control code: 'a' (0x61) gives 1 and 'X' (0x58) gives 24. The
    // second range runs on to '_', so '[' gives 27; anything else leaves -1 and no key.
    if (code_point >= 'a' && code_point <= 'z') control = code_point - 0x60;
    else if (code_point >= 'A' && code_point <= '_') control = code_point - 0x40;
    if (control > 0) keys.push_back(static_cast<std::uint8_t>(control));
    return;
  }
  // Serves a terminal that reports the unshifted letter plus a Shift bit. Other characters stay as
  // reported, since what Shift makes of them depends on the keyboard layout.
  if (mods == kShift && code_point >= 'a' && code_point <= 'z') code_point -= 0x20;
  if (code_point < 0x80) {
    keys.push_back(static_cast<std::uint8_t>(code_point));
    return;
  }
  std::string utf8;
  AppendUtf8(utf8, static_cast<char32_t>(code_point));
  const std::string cp437 = Utf8ToCp437(utf8);
  if (!cp437.empty()) keys.push_back(static_cast<std::uint8_t>(cp437[0]));
}

// Numeric parameters "a:b;c;d": fields separated by ';', sub-fields by ':'; -1 where empty.
class Parameters {
 public:
  // False when the text holds anything but digits and separators (private markers, intermediates).
  bool Parse(std::string_view text) {
    // Starts with one field holding one empty value, so an empty text counts as one field. "1;5:3"
    // gives the fields {1} and {5, 3}.
    fields_.assign(1, std::vector<long>(1, -1));
    for (char ch : text) {
      if (ch >= '0' && ch <= '9') {
        long& value = fields_.back().back();
        if (value < 0) value = 0;
        // Further digits are ignored once the value reaches 10000000, so it stays below 100000000
        // and cannot overflow a long.
        if (value < 10'000'000) value = value * 10 + (ch - '0');
      } else if (ch == ';') {
        fields_.emplace_back(1, -1);
      } else if (ch == ':') {
        fields_.back().push_back(-1);
      } else {
        return false;
      }
    }
    return true;
  }
  std::size_t Count() const { return fields_.size(); }
  // A missing field and an empty one both give the fallback, so callers need not tell "CSI A" from
  // "CSI ;A".
  long Get(std::size_t field, std::size_t sub, long fallback) const {
    if (field >= fields_.size() || sub >= fields_[field].size()) return fallback;
    const long value = fields_[field][sub];
    return value < 0 ? fallback : value;
  }
  // The modifier bits of field 1 (parameter 1 + bits), 0 when absent.
  unsigned Modifiers() const {
    // "CSI 1;5 D" carries 5, hence bits 4, which is Ctrl. With eight bits the largest parameter is
    // 256; a value outside the range counts as no modifiers.
    const long m = Get(1, 0, 1);
    return m >= 1 && m <= 256 ? static_cast<unsigned>(m - 1) : 0;
  }
  // Kitty's event type (sub-field 1 of the modifiers): 1 press, 2 repeat, 3 release.
  bool Release() const { return Get(1, 1, 1) == 3; }

 private:
  std::vector<std::vector<long>> fields_;
};

// The key of "CSI n ~" (and rxvt's "CSI n ^", "CSI n $", "CSI n @").
bool TildeKey(long n, Key& key, int& function_number) {
  function_number = 0;
  switch (n) {
    case 1: case 7: key = Key::kHome; return true;
    case 2: key = Key::kIns; return true;
    case 3: key = Key::kDel; return true;
    case 4: case 8: key = Key::kEnd; return true;
    case 5: key = Key::kPgUp; return true;
    case 6: key = Key::kPgDn; return true;
    default: break;
  }
  // The numbers have a gap: 15 gives F5, 17 gives F6 and 21 gives F10. For 16 and other unknown
  // numbers function_number stays 0 and the result is false; key is set all the same and must not
  // be used then.
  key = Key::kFunction;
  if (n >= 11 && n <= 15) function_number = static_cast<int>(n - 10);
  else if (n >= 17 && n <= 21) function_number = static_cast<int>(n - 11);
  return function_number != 0;
}

// The key of a letter final byte: "CSI 1;m X" and "SS3 X".
bool LetterKey(std::uint8_t final_byte, Key& key, int& function_number) {
  function_number = 0;
  switch (final_byte) {
    case 'A': key = Key::kUp; return true;
    case 'B': key = Key::kDown; return true;
    case 'C': key = Key::kRight; return true;
    case 'D': key = Key::kLeft; return true;
    case 'H': key = Key::kHome; return true;
    case 'F': key = Key::kEnd; return true;
    case 'E': key = Key::kBegin; return true;
    case 'P': case 'Q': case 'R': case 'S':
      key = Key::kFunction;
      function_number = final_byte - 'P' + 1;
      return true;
    default: return false;
  }
}

// Kitty's keypad keys: a character, or a named key.
void EmitKittyKeypad(long code, unsigned mods, std::vector<std::uint8_t>& keys) {
  // The caller has checked the range, and the tables below are indexed on that promise. 57399
  // gives '0'; 57414 gives index 15, so kSymbols[5], the carriage return that EmitCharacter turns
  // into Enter.
  const long index = code - kKittyKeypad0;
  if (index <= 9) {
    EmitCharacter('0' + index, mods, keys);
    return;
  }
  static constexpr char kSymbols[] = "./*-+\r=,";  // 57409..57416
  if (index <= 17) {
    EmitCharacter(kSymbols[index - 10], mods, keys);
    return;
  }
  static constexpr Key kNamed[] = {Key::kLeft, Key::kRight, Key::kUp,  Key::kDown, Key::kPgUp,
                                   Key::kPgDn, Key::kHome,  Key::kEnd, Key::kIns,  Key::kDel,
                                   Key::kBegin};  // 57417..57427
  EmitKey(kNamed[index - 18], 0, mods, keys);
}

}  // namespace

// Forgets the unfinished sequence only. replies_ is left alone, because an answer must outlive the
// sequence that brought it.
void TerminalKeyParser::Reset() {
  state_ = State::kGround;
  parameters_.clear();
  alt_prefix_ = false;
  code_point_ = 0;
  utf8_left_ = 0;
  utf8_length_ = 0;
  drop_character_ = false;
  apc_.clear();
}

void TerminalKeyParser::Feed(std::string_view bytes, std::vector<std::uint8_t>& keys) {
  for (char ch : bytes) Byte(static_cast<std::uint8_t>(ch), keys);
}

// An ESC byte may be the key or the start of a sequence, so Byte holds it back; Flush decides that
// it was the key. Any other unfinished sequence is dropped without a key.
void TerminalKeyParser::Flush(std::vector<std::uint8_t>& keys) {
  if (state_ == State::kEscape) {
    keys.push_back(27);
  } else if (state_ == State::kEscapeEscape) {
    keys.push_back(27);
    keys.push_back(27);
  }
  Reset();
}

void TerminalKeyParser::Byte(std::uint8_t b, std::vector<std::uint8_t>& keys) {
  switch (state_) {
    case State::kGround:
      Ground(b, keys);
      return;
    case State::kEscape:
      AfterEscape(b, keys);
      return;
    case State::kEscapeEscape:
      // An extra ESC in front of a sequence means Alt: ESC ESC O P is Alt+F1.
      if (b == '[' || b == 'O') {
        alt_prefix_ = true;
        state_ = b == '[' ? State::kCsi : State::kSs3;
      } else if (b == 0x1B) {
        keys.push_back(27);  // the first of three: a lone Esc
      } else {
        // The first ESC was a key by itself and the second belongs to b: ESC ESC x gives Esc, then
        // Alt+X.
        keys.push_back(27);
        state_ = State::kEscape;
        AfterEscape(b, keys);
      }
      return;
    case State::kCsi:
      // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E. Only directly after "CSI" is
      // '[' read this way; later it is an ordinary final byte.
      if (parameters_.empty() && b == '[') {
        state_ = State::kLinuxConsole;
      } else if (b >= 0x20 && b <= 0x3F) {
        parameters_.push_back(static_cast<char>(b));
        // An overlong sequence is no longer stored but still read to its final byte, so that its
        // tail is not taken for typed text.
        if (parameters_.size() > 32) state_ = State::kCsiSkip;
      } else if (b >= 0x40 && b <= 0x7E) {
        FinishCsi(b, keys);
      } else {
        Reset();
        Ground(b, keys);  // ESC starts a new sequence; other bytes break this one
      }
      return;
    case State::kCsiSkip:
      if (b >= 0x20 && b <= 0x3F) return;
      Reset();
      if (b < 0x40 || b > 0x7E) Ground(b, keys);
      return;
    case State::kLinuxConsole: {
      // Copied first because Reset clears alt_prefix_; FinishCsi and FinishSs3 do the same.
      const bool alt = alt_prefix_;
      Reset();
      if (b >= 'A' && b <= 'E') EmitKey(Key::kFunction, b - 'A' + 1, alt ? kAlt : 0, keys);
      else if (b < 0x20 || b > 0x7E) Ground(b, keys);
      return;
    }
    case State::kSs3:
      if ((b >= '0' && b <= '9') || b == ';') {
        parameters_.push_back(static_cast<char>(b));
        if (parameters_.size() > 8) state_ = State::kCsiSkip;
      } else if (b >= 0x20 && b <= 0x7E) {
        FinishSs3(b, keys);
      } else {
        Reset();
        Ground(b, keys);
      }
      return;
    case State::kApc:
      if (b == 0x1B) {
        state_ = State::kApcEscape;
      } else if (b >= 0x20 && b <= 0x7E) {
        // Characters beyond 64 are discarded, but the string is still read up to its terminator.
        if (apc_.size() < 64) apc_.push_back(static_cast<char>(b));
      } else if (b == 0x07) {
        FinishApc();
      } else {
        Reset();  // a control key breaks the string: it was Alt+_ and typing, not an answer
        Ground(b, keys);
      }
      return;
    case State::kApcEscape:
      if (b == '\\') {
        FinishApc();
      } else {
        Reset();
        state_ = State::kEscape;
        AfterEscape(b, keys);
      }
      return;
    case State::kUtf8:
      if (b >= 0x80 && b <= 0xBF) {
        code_point_ = (code_point_ << 6) | (b & 0x3F);
        if (--utf8_left_ == 0) FinishCharacter(keys);
      } else {
        Reset();  // a broken character is dropped
        Ground(b, keys);
      }
      return;
  }
}

void TerminalKeyParser::Ground(std::uint8_t b, std::vector<std::uint8_t>& keys) {
  if (b == 0x1B) {
    state_ = State::kEscape;
    return;
  }
  if (b < 0x80) {
    if (b == 0) return;  // Ctrl+Space: a lone 0 would read as the extended-key prefix
    // Line feed counts as Enter and DEL as Backspace. The other control bytes that get here pass
    // unchanged, so Ctrl+X arrives as 24.
    if (b == 10) b = 13;
    if (b == 127) b = 8;
    keys.push_back(b);
    return;
  }
  // The first byte gives the length and the top bits. 0xC0, 0xC1 and values above 0xF4 start no
  // valid character and are ignored, as are stray continuation bytes.
  if (b >= 0xC2 && b <= 0xDF) {
    code_point_ = b & 0x1F;
    utf8_length_ = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_point_ = b & 0x0F;
    utf8_length_ = 3;
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_point_ = b & 0x07;
    utf8_length_ = 4;
  } else {
    drop_character_ = false;  // not the start of a character
    return;
  }
  utf8_left_ = utf8_length_ - 1;
  state_ = State::kUtf8;
}

void TerminalKeyParser::AfterEscape(std::uint8_t b, std::vector<std::uint8_t>& keys) {
  if (b == '[') {
    state_ = State::kCsi;
  } else if (b == 'O') {
    state_ = State::kSs3;
  } else if (b == 0x1B) {
    state_ = State::kEscapeEscape;
  } else if (b == '_') {
    state_ = State::kApc;
  } else if (b >= 0x80) {
    Reset();
    // Set after Reset, which would clear it. The character is still read in full, so that its
    // later bytes are not taken for something else; FinishCharacter then emits nothing.
    drop_character_ = true;  // Alt + a non-ASCII character
    Ground(b, keys);
  } else {
    Reset();
    if (b == 'x' || b == 'X') PushExtended(scan::kAltX, keys);  // other Alt keys are dropped
  }
}

void TerminalKeyParser::FinishApc() {
  // Kitty graphics answers "G<keys>;<message>": the query's id with the message OK.
  std::string answer;
  // Takes the text out before Reset empties apc_. Resetting this early means that each return
  // below leaves the parser ready for the next byte.
  answer.swap(apc_);
  Reset();
  const std::string_view text = answer;
  if (text.empty() || text[0] != 'G') return;
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return;
  const std::string_view control = text.substr(1, semicolon - 1);
  const std::string_view message = text.substr(semicolon + 1);
  bool query_id = false;
  std::size_t at = 0;
  while (at <= control.size()) {
    std::size_t comma = control.find(',', at);
    if (comma == std::string_view::npos) comma = control.size();
    const std::string_view pair = control.substr(at, comma - at);
    if (pair.substr(0, 2) == "i=" && pair.substr(2) == std::to_string(kKittyQueryId)) query_id = true;
    at = comma + 1;
  }
  if (query_id && message == "OK") replies_.kitty_graphics = true;
}

// True means the sequence was an answer and is used up; false lets FinishCsi try it as a key. The
// '?' matters: a bare "CSI c" is rxvt's Shift+Right.
bool TerminalKeyParser::FinishReply(std::uint8_t final_byte) {
  if (final_byte == 'c' && !parameters_.empty() && parameters_[0] == '?') {
    // Primary device attributes: CSI ? class ; attribute ; ... c
    Parameters p;
    if (!p.Parse(std::string_view(parameters_).substr(1))) return true;
    ++replies_.device_attributes;
    // Each answer replaces the previous finding. Field 0 is the class, so the search starts at
    // field 1: "CSI ?62;4c" sets sixel.
    replies_.sixel = false;
    for (std::size_t field = 1; field < p.Count(); ++field) {
      if (p.Get(field, 0, -1) == 4) replies_.sixel = true;
    }
    return true;
  }
  if (final_byte == 't') {
    Parameters p;
    if (!p.Parse(parameters_) || p.Count() != 3) return false;
    const long kind = p.Get(0, 0, -1);
    // Height comes before width: "CSI 6;16;8t" is a cell 8 pixels wide and 16 high. A size outside
    // 1 to 100000 is stored as 0.
    const long height = p.Get(1, 0, 0);
    const long width = p.Get(2, 0, 0);
    const auto fits = [](long v) { return v > 0 && v <= 100000 ? static_cast<int>(v) : 0; };
    if (kind == 6) {
      replies_.cell_width_px = fits(width);
      replies_.cell_height_px = fits(height);
    } else if (kind == 4) {
      replies_.text_width_px = fits(width);
      replies_.text_height_px = fits(height);
    } else {
      return false;
    }
    ++replies_.size_answers;
    return true;
  }
  return false;
}

void TerminalKeyParser::FinishCsi(std::uint8_t final_byte, std::vector<std::uint8_t>& keys) {
  if (FinishReply(final_byte)) {
    Reset();
    return;
  }
  Parameters p;
  const bool numeric = p.Parse(parameters_);
  const bool alt = alt_prefix_;
  Reset();
  if (!numeric || p.Release()) return;  // replies, mouse reports, key releases
  const unsigned extra = alt ? kAlt : 0;
  Key key = Key::kHome;
  int function_number = 0;
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@': {
      const long n = p.Get(0, 0, -1);
      unsigned mods = p.Modifiers();
      // rxvt puts the modifier into the final byte instead of a parameter: "CSI 11^" is Ctrl+F1.
      if (final_byte == '^') mods = kCtrl;
      if (final_byte == '$') mods = kShift;
      if (final_byte == '@') mods = kCtrl | kShift;
      // Field 1 holds the modifiers and field 2 the character: "CSI 27;5;120~" is Ctrl+x and gives
      // 24.
      if (final_byte == '~' && n == 27 && p.Count() >= 3) {  // xterm modifyOtherKeys
        EmitCharacter(p.Get(2, 0, -1), mods | extra, keys);
        return;
      }
      if (TildeKey(n, key, function_number)) EmitKey(key, function_number, mods | extra, keys);
      return;
    }
    case 'u': {
      long code = p.Get(0, 0, -1);
      unsigned mods = p.Modifiers() | extra;
      if (code >= kKittyKeypad0 && code <= kKittyKeypadBegin) {
        EmitKittyKeypad(code, mods, keys);
        return;
      }
      const long shifted = p.Get(0, 1, -1);
      // Sub-field 1 is the character that Shift produces: "CSI 49:33;2u" is '!'. Shift is used up
      // by that choice, so its bit is cleared and not applied again.
      if ((mods & kShift) && shifted > 0) {
        code = shifted;
        mods &= ~kShift;
      }
      EmitCharacter(code, mods, keys);
      return;
    }
    case 'a': case 'b': case 'c': case 'd': {  // rxvt: Shift + arrow
      static constexpr Key kArrows[] = {Key::kUp, Key::kDown, Key::kRight, Key::kLeft};
      if (p.Count() == 1 && p.Get(0, 0, -1) < 0) {
        EmitKey(kArrows[final_byte - 'a'], 0, kShift | extra, keys);
      }
      return;
    }
    default: break;
  }
  if (!LetterKey(final_byte, key, function_number)) return;
  // A missing number counts as 1, so "CSI D" and "CSI 1;5D" both pass, the latter as Ctrl+Left.
  const long first = p.Get(0, 0, 1);
  if (first != 1) return;  // "CSI 2 A" and the like are not keys
  EmitKey(key, function_number, p.Modifiers() | extra, keys);
}

void TerminalKeyParser::FinishSs3(std::uint8_t final_byte, std::vector<std::uint8_t>& keys) {
  Parameters p;
  p.Parse(parameters_);
  const bool alt = alt_prefix_;
  Reset();
  // Old xterm puts the modifier right after SS3 ("SS3 5 P"); newer forms use "1;5".
  const long m = p.Get(p.Count() - 1, 0, 1);
  // Reading the last field serves both forms: "5" and "1;5" each give bits 4, which is Ctrl. With
  // no number the fallback 1 gives no modifiers.
  unsigned mods = m >= 1 && m <= 256 ? static_cast<unsigned>(m - 1) : 0;
  if (alt) mods |= kAlt;
  Key key = Key::kHome;
  int function_number = 0;
  if (LetterKey(final_byte, key, function_number)) {
    EmitKey(key, function_number, mods, keys);
    return;
  }
  switch (final_byte) {
    case 'M': EmitKey(Key::kEnter, 0, mods, keys); return;  // keypad Enter
    case 'I': EmitKey(Key::kTab, 0, mods, keys); return;
    case ' ': EmitCharacter(' ', mods, keys); return;
    case 'X': EmitCharacter('=', mods, keys); return;
    case 'a': EmitKey(Key::kUp, 0, mods | kCtrl, keys); return;  // rxvt: Ctrl + arrow
    case 'b': EmitKey(Key::kDown, 0, mods | kCtrl, keys); return;
    case 'c': EmitKey(Key::kRight, 0, mods | kCtrl, keys); return;
    case 'd': EmitKey(Key::kLeft, 0, mods | kCtrl, keys); return;
    default: break;
  }
  if (final_byte >= 'j' && final_byte <= 'y') {  // application keypad: * + , - . / 0-9
    // The string follows the order of the final bytes: 'p' - 'j' is 6, which picks '0'.
    EmitCharacter("*+,-./0123456789"[final_byte - 'j'], mods, keys);
  }
}

// Checks the value that Ground and Byte have put together: C3 A9 gives 0x03 shifted left by 6,
// plus 0x29, which is 0xE9.
void TerminalKeyParser::FinishCharacter(std::vector<std::uint8_t>& keys) {
  const char32_t cp = code_point_;
  const int length = utf8_length_;
  const bool drop = drop_character_;
  Reset();
  // Refuses a character written in more bytes than it needs: E0 80 80 would decode to 0 from three
  // bytes. The next test refuses surrogates and values beyond Unicode.
  const bool shortest = (length == 2 && cp >= 0x80) || (length == 3 && cp >= 0x800) ||
                        (length == 4 && cp >= 0x10000);
  const bool valid = shortest && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  if (!valid || drop) return;
  EmitCharacter(static_cast<long>(cp), 0, keys);
}

}  // namespace orb::platform
