/*
 * Runs one libcurl transfer and turns whatever happens into a TransferResult. Transfer checks the
 * scheme, sets up an easy handle and gives libcurl two callbacks that share one Received record:
 * TakeHeader clears it at each status line and gathers the headers, and WriteBody appends the body
 * up to the cap. Afterwards the libcurl code is judged first; for web URLs the HTTP status and the
 * body length follow. A result starts out as kFailed, so an early return needs only to set the
 * error text.
 */
#include "fetch_http.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace orb::tools {
namespace {

// A transfer that moves less than this many bytes a second for kLowSpeedSeconds is given up.
constexpr long kLowSpeedBytesPerSecond = 16;
constexpr long kLowSpeedSeconds = 60;
constexpr const char* kUserAgent = "orbtool (ORB21 2.1)";

// The static local runs curl_global_init on the first call only and keeps its answer, so a failed
// start stays failed for the rest of the process.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Changes only A to Z, whatever the locale, so schemes and header names compare the same
// everywhere; other bytes pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Returns a view into the caller's text, which must outlive it. Line ends are cut only at the
// back, where libcurl leaves them on a header line.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// A header value kept for a later request: printable characters only, else nothing.
std::string Printable(std::string_view value) {
  // Read as unsigned, bytes from 0x80 up count as printable; as signed chars they would be
  // negative and fail the test below. One control character discards the whole value, since a
  // validator is later put into a request header line.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return std::string(value);
}

// What the header callback gathers of the last response (a redirect's headers are dropped when
// the next response starts).
struct Received {
  std::string body;
  // At 0 the first body byte is refused, so Transfer sets this before the transfer starts.
  std::size_t max_body_bytes = 0;
  bool too_large = false;
  std::string reason;  // of the status line
  std::string etag, last_modified, location, content_encoding;
};

// Called by libcurl for each piece of the body, after any content encoding is undone, so the cap
// applies to decoded bytes. With a cap of 16777216 a body of exactly that size passes and one more
// byte stops the transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  if (received->body.size() + bytes > received->max_body_bytes) {
    // libcurl reports a short return as CURLE_WRITE_ERROR whatever the reason; this flag lets
    // Transfer name the size as the cause.
    received->too_large = true;
    return 0;  // stops the transfer
  }
  received->body.append(data, bytes);
  return bytes;
}

// Called once for each header line, status lines included. It returns the full byte count on every
// path, because a smaller number would make libcurl abort the transfer.
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line = TrimBlanks(std::string_view(data, bytes));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect): nothing of the one before is kept.
    const std::size_t cap = received->max_body_bytes;
    *received = Received{};
    // The reset above set the cap to 0, which would make WriteBody refuse the body of the new
    // response.
    received->max_body_bytes = cap;
    // "HTTP/1.1 404 Not Found": the words after the code.
    const std::size_t code = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the blanks are at 8 and 12, so the reason starts at 13. "HTTP/2
    // 200" has no second blank and leaves the reason empty.
    const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (reason != std::string_view::npos) received->reason = Printable(line.substr(reason + 1));
    return bytes;
  }
  const std::size_t colon = line.find(':');
  // The blank line that ends the headers comes through here too.
  if (colon == std::string_view::npos) return bytes;
  const std::string key = Lower(TrimBlanks(line.substr(0, colon)));
  const std::string value = Printable(TrimBlanks(line.substr(colon + 1)));
  if (key == "etag") received->etag = value;
  if (key == "last-modified") received->last_modified = value;
  if (key == "location") received->location = value;
  if (key == "content-encoding") received->content_encoding = Lower(value);
  return bytes;
}

// The shift rounds down to whole megabytes: 16777216 bytes give "16 MB".
std::string Megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%zu MB", bytes >> 20);
  return text;
}

// Lets unique_ptr clean up the handle on each return path of Transfer.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::string UrlScheme(const std::string& url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) return {};
  return Lower(std::string_view(url).substr(0, colon));
}

TransferResult Transfer(const TransferRequest& request) {
  TransferResult result;
  const std::string scheme = UrlScheme(request.url);
  // Checked before libcurl sees the URL, because libcurl would guess a scheme for a URL that has
  // none.
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    result.error = "not an http, https or file URL";
    return result;
  }
  if (!CurlReady()) {
    result.error = "the download library cannot start";
    return result;
  }
  const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "the download library cannot start";
    return result;
  }
  CURL* c = curl.get();
  Received received;
  received.max_body_bytes = request.limits.max_body_bytes;
  // Starts empty, so an empty text after the transfer means libcurl wrote no detail and the
  // general text for the code is used.
  char error_text[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  if (!request.if_none_match.empty()) {
    headers = curl_slist_append(headers, ("If-None-Match: " + request.if_none_match).c_str());
  }
  if (!request.if_modified_since.empty()) {
    headers =
        curl_slist_append(headers, ("If-Modified-Since: " + request.if_modified_since).c_str());
  }
  // libcurl keeps only a pointer to the list, so this owner has to live until curl_easy_perform
  // returns.
  const std::unique_ptr<curl_slist, SlistDeleter> header_list(headers);
  const bool is_file = scheme == "file";

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A redirect stays with the web: http may move on to https, https never falls back to http,
  // and nothing leads to a file of this computer.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, is_file ? 0L : 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.limits.max_redirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.limits.connect_timeout_s);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, request.limits.total_timeout_s);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  // Helps only when the size is known beforehand; WriteBody enforces the cap when it is not.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request.limits.max_body_bytes));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TakeHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &received);
  if (header_list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, header_list.get());

  const CURLcode code = curl_easy_perform(c);
  long status = 0, connects = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
  curl_off_t announced = -1;
  // libcurl gives -1 when the server announced no length, hence the tests for announced >= 0
  // below.
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  result.http_status = is_file ? 0 : status;
  // A server that accepted the connection but never answered leaves status 0 and connects 1, and
  // still counts as reached.
  result.reached_server = !is_file && (connects > 0 || status > 0);
  const std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  const std::string received_bytes = std::to_string(received.body.size());

  if (code != CURLE_OK) {
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        result.error = "cannot find the host (" + detail + ")";
        break;
      case CURLE_COULDNT_CONNECT:
        result.error = "cannot connect (" + detail + ")";
        break;
      case CURLE_OPERATION_TIMEDOUT:
        result.error = result.reached_server
                           ? "no complete answer within " +
                                 std::to_string(request.limits.total_timeout_s) +
                                 " seconds (or too slow); " + received_bytes + " bytes came"
                           : "no connection within the time allowed (" + detail + ")";
        break;
      case CURLE_PARTIAL_FILE:
        result.error = "the connection closed after " + received_bytes + " bytes" +
                       (announced >= 0 ? " of the " + std::to_string(announced) + " announced"
                                       : "") +
                       "; the download is incomplete";
        break;
      case CURLE_RECV_ERROR:
        result.error = "the connection broke after " + received_bytes +
                       " bytes; the download is incomplete (" + detail + ")";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        result.error = "more than " + std::to_string(request.limits.max_redirects) +
                       " redirects; nothing downloaded";
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        // A Location from the last response shows that a redirect led to the refused protocol.
        result.error = received.location.empty()
                           ? detail
                           : "redirected to " + received.location +
                                 ", which is not followed (http may lead to https, https only "
                                 "to https)";
        break;
      case CURLE_FILESIZE_EXCEEDED:
        result.error = "larger than " + Megabytes(request.limits.max_body_bytes) +
                       ", more element data than orbtool takes";
        break;
      case CURLE_WRITE_ERROR:
        result.error = received.too_large ? "larger than " +
                                                Megabytes(request.limits.max_body_bytes) +
                                                ", more element data than orbtool takes"
                                          : detail;
        break;
      case CURLE_FILE_COULDNT_READ_FILE:
        result.error = "cannot be read (" + detail + ")";
        break;
      default:
        result.error = detail;
    }
    return result;
  }
  // A file URL has no HTTP status, so the checks below do not apply and the validators stay empty.
  if (is_file) {
    result.outcome = TransferOutcome::kBody;
    result.body = std::move(received.body);
    return result;
  }
  const std::string shown_status =
      "HTTP " + std::to_string(status) + (received.reason.empty() ? "" : " " + received.reason);
  if (status == 304) {
    result.outcome = TransferOutcome::kNotModified;
    result.etag = received.etag;
    result.last_modified = received.last_modified;
    return result;
  }
  // CURLOPT_FAILONERROR is not set, so libcurl returns CURLE_OK even for a 404 and the status has
  // to be judged here.
  if (status >= 400) {
    result.error = shown_status;
    return result;
  }
  // Redirects with a usable Location were already followed by libcurl, so a 3xx status left here
  // had none.
  if (status >= 300) {
    result.error = shown_status + " without a place to go on to";
    return result;
  }
  if (status < 200) {
    result.error = "an unexpected answer, " + shown_status;
    return result;
  }
  const bool identity = received.content_encoding.empty() || received.content_encoding == "identity";
  // The announced length counts bytes as sent, while the body holds decoded ones. A gzip answer of
  // 2000 bytes that unpacks to 9000 is complete, so lengths are compared only without an encoding.
  if (identity && announced >= 0 && static_cast<curl_off_t>(received.body.size()) != announced) {
    result.error = "the body has " + received_bytes + " bytes of the " +
                   std::to_string(announced) + " announced; the download is incomplete";
    return result;
  }
  result.outcome = TransferOutcome::kBody;
  result.body = std::move(received.body);
  result.etag = received.etag;
  result.last_modified = received.last_modified;
  return result;
}

}  // namespace orb::tools
