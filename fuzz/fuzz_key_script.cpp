// The key-script reader over any text: it accepts or names what it refuses, and every token it
// gives is well formed: keys as DOS key bytes, waits that are not negative, snapshot and await names
// that stay in the snapshot directory.
#include <string>

#include "fuzz_require.h"
#include "platform/display/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptToken> tokens;
  std::string error;
  const bool ok = platform::ParseKeyScript(text, tokens, error);
  fuzz::Require(ok || !error.empty(), "a refused script says why");
  if (!ok) return 0;
  std::vector<std::uint8_t> keys;
  for (const platform::ScriptToken& token : tokens) {
    switch (token.kind) {
      case platform::ScriptToken::Kind::kKeys:
        fuzz::RequireWellFormedKeys(token.keys);
        keys.insert(keys.end(), token.keys.begin(), token.keys.end());
        break;
      case platform::ScriptToken::Kind::kWait:
        fuzz::Require(token.wait_cs >= 0, "a wait is not negative");
        fuzz::Require(token.keys.empty(), "a wait types nothing");
        break;
      case platform::ScriptToken::Kind::kSnap:
      case platform::ScriptToken::Kind::kAwait:
        fuzz::Require(!token.name.empty() && token.name.size() <= 100, "a snapshot name's length");
        fuzz::Require(token.name[0] != '.', "a snapshot name is no hidden or parent name");
        fuzz::Require(token.name.find('/') == std::string::npos, "a snapshot name has no '/'");
        fuzz::Require(token.keys.empty(), "a snapshot types nothing");
        break;
    }
  }
  // Keys of one token never run into the next: the stream stays well formed as a whole.
  fuzz::RequireWellFormedKeys(keys);
  return 0;
}
