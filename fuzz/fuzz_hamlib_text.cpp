// The link's readers of daemon replies, HOST:PORT values and link options over any text:
// nothing crashes, and what is accepted keeps to its ranges.
#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "hamlib/protocol.h"
#include "hamlib/settings.h"

// The same text goes to three independent parsers in turn, and no result feeds the next. Each is
// held to its own contract for both accepted and refused input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const hamlib::Reply reply = hamlib::ParseReply(text);
  fuzz::Require(reply.is_report || reply.value == text, "a value reply is the line");
  fuzz::Require(!hamlib::ErrorName(reply.code).empty(), "every code has a name");

  hamlib::Endpoint endpoint;
  std::string error;
  if (hamlib::ParseEndpoint(text, endpoint, error)) {
    fuzz::Require(!endpoint.host.empty(), "a host");
    fuzz::Require(endpoint.port >= 1 && endpoint.port <= 65535, "a port");
  } else {
    // The string is still empty before this parser runs, so any text in it was put there by the
    // refusal.
    fuzz::Require(!error.empty(), "a refusal says why");
  }

  for (const hamlib::LinkVariable& v : hamlib::LinkVariables()) {
    // Fresh settings for each option mean that one option's value cannot hide another's. The
    // ranges are checked whatever the result, so a refused value must not leave a setting out of
    // range either.
    hamlib::LinkSettings settings;
    const hamlib::OptionResult result =
        hamlib::ParseLinkOption(v.option, text, true, settings, error);
    fuzz::Require(result != hamlib::OptionResult::kNotLink, "a link option");
    fuzz::Require(settings.rotator_interval_s >= 0 && settings.radio_interval_s >= 0, "intervals");
    fuzz::Require(settings.rotator_min_change_deg >= 0 && settings.radio_min_change_hz >= 0,
                  "least changes");
    fuzz::Require(settings.park_elevation_deg >= 0 && settings.park_elevation_deg <= 180,
                  "park elevation");
  }
  return 0;
}
