#include "elements/fetch/fetch_http.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace orb::elements {
namespace {

// A transfer that moves less than this many bytes a second for kLowSpeedSeconds is given up.
constexpr long kLowSpeedBytesPerSecond = 16;
constexpr long kLowSpeedSeconds = 60;
constexpr const char* kUserAgent = "orbtool (ORB21 2.1)";

bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// A header value kept for a later request: printable characters only and not longer than a
// kept file holds, else nothing (a request then goes without that validator).
std::string Printable(std::string_view value) {
  if (value.size() > kMaxValidatorChars) return {};
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return std::string(value);
}

// What the header callback gathers of the last response (a redirect's headers are dropped when
// the next response starts).
struct Received {
  std::string body;
  std::size_t max_body_bytes = 0;
  bool too_large = false;
  std::string reason;  // of the status line
  int status = 0;      // of the status line
  std::string etag, last_modified, location, content_encoding, transfer_encoding;
  // The Content-Length the response announced (-1: none), and the fault of its headers: two
  // that differ, or one that is not a length.
  long long announced = -1;
  std::string length_fault;
};

// "1234": the length; -1 for anything else (blanks, signs, more digits than a length has).
long long ParseLength(std::string_view text) {
  if (text.empty() || text.size() > 18) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  if (received->body.size() + bytes > received->max_body_bytes) {
    received->too_large = true;
    return 0;  // stops the transfer
  }
  received->body.append(data, bytes);
  return bytes;
}

std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line = TrimBlanks(std::string_view(data, bytes));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect): nothing of the one before is kept.
    const std::size_t cap = received->max_body_bytes;
    *received = Received{};
    received->max_body_bytes = cap;
    // "HTTP/1.1 404 Not Found": the words after the code.
    const std::size_t code = line.find(' ');
    const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (reason != std::string_view::npos) received->reason = Printable(line.substr(reason + 1));
    if (code != std::string_view::npos) {
      const long long status = ParseLength(line.substr(code + 1, 3));
      received->status = status < 0 ? 0 : static_cast<int>(status);
    }
    return bytes;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  const std::string key = Lower(TrimBlanks(line.substr(0, colon)));
  const std::string value = Printable(TrimBlanks(line.substr(colon + 1)));
  if (key == "etag") received->etag = value;
  if (key == "last-modified") received->last_modified = value;
  if (key == "location") received->location = value;
  if (key == "content-encoding") received->content_encoding = Lower(value);
  if (key == "transfer-encoding") received->transfer_encoding = Lower(value);
  if (key == "content-length" && received->length_fault.empty()) {
    // Read here, not by the library, which takes the last of two that differ and drops bytes
    // beyond the length without a word: both are faults of the answer.
    const std::string raw(TrimBlanks(line.substr(colon + 1)));
    // "12, 12" (a list of one length, as some servers send it) is 12.
    long long length = -1;
    std::string_view rest = raw;
    while (true) {
      const std::size_t comma = rest.find(',');
      const long long one = ParseLength(TrimBlanks(rest.substr(0, comma)));
      if (one < 0 || (length >= 0 && one != length)) {
        length = -1;
        break;
      }
      length = one;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (length < 0) {
      received->length_fault = "a Content-Length that is not a length (\"" + Printable(raw) + "\")";
      return 0;  // stops the transfer
    }
    if (received->announced >= 0 && received->announced != length) {
      received->length_fault = "two Content-Length headers that differ (" +
                               std::to_string(received->announced) + " and " +
                               std::to_string(length) + ")";
      return 0;
    }
    received->announced = length;
    // A 304 may announce the length of the copy it stands for; only a body is capped here.
    if (received->status >= 200 && received->status < 300) {
      if (static_cast<unsigned long long>(length) > received->max_body_bytes) {
        received->too_large = true;
        return 0;  // stops the transfer
      }
    }
  }
  return bytes;
}

std::string Megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%zu MB", bytes >> 20);
  return text;
}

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
  char error_text[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  if (!request.if_none_match.empty()) {
    headers = curl_slist_append(headers, ("If-None-Match: " + request.if_none_match).c_str());
  }
  if (!request.if_modified_since.empty()) {
    headers =
        curl_slist_append(headers, ("If-Modified-Since: " + request.if_modified_since).c_str());
  }
  // The body is read to the end of the connection and its length compared with the one
  // announced, so an answer that sends more than it announced is noticed: the server is asked
  // to close the connection after its answer (HTTP/2 drops this header; its streams end anyway).
  headers = curl_slist_append(headers, "Connection: close");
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
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request.limits.max_body_bytes));
  curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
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
  // The bytes of the body as they came, before any decoding: what Content-Length counts.
  curl_off_t raw_bytes = 0;
  curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &raw_bytes);
  const long long announced = received.announced;
  result.http_status = is_file ? 0 : status;
  result.reached_server = !is_file && (connects > 0 || status > 0);
  const std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  const std::string received_bytes = std::to_string(received.body.size());

  if (!received.length_fault.empty()) {
    result.error = "the answer has " + received.length_fault + "; nothing downloaded";
    return result;
  }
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
  if (status >= 400) {
    result.error = shown_status;
    return result;
  }
  if (status >= 300) {
    result.error = shown_status + " without a place to go on to";
    return result;
  }
  if (status < 200) {
    result.error = "an unexpected answer, " + shown_status;
    return result;
  }
  // A chunked body carries its own lengths; otherwise the body is as long as announced.
  const bool chunked = received.transfer_encoding.find("chunked") != std::string::npos;
  if (!chunked && announced >= 0 && raw_bytes != announced) {
    result.error = raw_bytes < announced
                       ? "the connection closed after " + std::to_string(raw_bytes) +
                             " bytes of the " + std::to_string(announced) +
                             " announced; the download is incomplete"
                       : "the body has " + std::to_string(raw_bytes) + " bytes, more than the " +
                             std::to_string(announced) + " announced; nothing downloaded";
    return result;
  }
  result.outcome = TransferOutcome::kBody;
  result.body = std::move(received.body);
  result.etag = received.etag;
  result.last_modified = received.last_modified;
  return result;
}

}  // namespace orb::elements
