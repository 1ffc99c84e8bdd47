// The reader of the responses orbtool fetch keeps, over any bytes: what it accepts it writes
// back to a text that reads as the same response (its URL without credentials, which are never
// written).
#include <string_view>

#include "elements/fetch/fetch_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  elements::KeptResponse kept;
  std::string error;
  if (!elements::ParseKeptResponse(std::string_view(reinterpret_cast<const char*>(data), size), kept,
                                error)) {
    fuzz::Require(!error.empty(), "a refusal says why");
    return 0;
  }
  elements::KeptResponse again;
  fuzz::Require(elements::ParseKeptResponse(elements::FormatKeptResponse(kept), again, error),
                "a written response reads back");
  fuzz::Require(again.url == elements::UrlWithoutCredentials(kept.url) && again.requested_utc_s == kept.requested_utc_s &&
                    again.has_body == kept.has_body &&
                    again.downloaded_utc_s == kept.downloaded_utc_s &&
                    again.etag == kept.etag && again.last_modified == kept.last_modified &&
                    again.body == kept.body,
                "the same response");
  return 0;
}
