// One download for orbtool fetch, through libcurl: http, https and file URLs, redirects
// followed a bounded number of times and never to another kind of URL (http may go on to https;
// https only to https), connect and total timeouts, a size cap, HTTP errors and cut bodies
// reported as failures.
#pragma once

#include <cstddef>
#include <string>

#include "elements/fetch/fetch_cache.h"

namespace orb::elements {

struct TransferLimits {
  long connect_timeout_s = 20;
  long total_timeout_s = 120;
  long max_redirects = 5;
  std::size_t max_body_bytes = kMaxFetchBodyBytes;
};

struct TransferRequest {
  std::string url;
  std::string if_none_match;      // an ETag sent back: the server answers 304 when it still holds
  std::string if_modified_since;  // a Last-Modified sent back, likewise
  TransferLimits limits;
};

enum class TransferOutcome { kBody, kNotModified, kFailed };

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::kFailed;
  bool reached_server = false;  // a connection was made: the request counts against the interval
  long http_status = 0;         // 0 for file URLs and for requests that got no answer
  std::string body;
  std::string etag;             // of the final response, when it has one
  std::string last_modified;
  std::string error;            // why it failed, for "URL: ERROR"
};

// The scheme a URL starts with, in lower case ("" when it has none).
std::string UrlScheme(const std::string& url);

TransferResult Transfer(const TransferRequest& request);

}  // namespace orb::elements
