// orbtool fetch against a server on 127.0.0.1 started by each test: the first download, the
// conditional repeat, the minimum interval, redirects, failures that leave everything as it
// was, file URLs, several URLs, and the kept responses' own format.
#include "fetch_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "elements/element_age.h"
#include "elements/fetch/fetch_cache.h"
#include "loopback_http_server.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::HttpReply;
using test::HttpRequestSeen;
using test::kAo7;
using test::kIss;
using test::kIssLater;
using test::LoopbackHttpServer;
using test::Outcome;
using test::Reply;

// Runs the fetch command inside the test process through RunFetchAt, with the clock passed in as
// seconds, so that hours pass without waiting. A run downloads from a loopback server, files the
// response under OBJECTS.FETCH and imports the elements into OBJECTS.DAT; the tests then check the
// server's list of requests, the kept response and the catalogue against each other. State carries
// from one run to the next through those files, so the order of the Fetch calls within a test
// matters. The two plain TESTs check durations and the kept-response format without a server, and
// the last test starts the real program with its time set by ORBTOOL_NOW.
constexpr const char* kLastModified = "Tue, 22 Dec 2026 06:00:00 GMT";
constexpr long kHour = 3600;

// 2026-12-22T12:00:00 UTC, the time of the first fetch in every test.
std::int64_t T0() { return UtcSecondsOf(platform::DateTime{2026, 12, 22, 12, 0, 0, 0}); }

// Proxies of the environment would take the loopback requests elsewhere.
void NoProxies() {
  // Both spellings are handled, since programs differ in which one they read. The change is not
  // undone after a test: it holds for the rest of the process and passes to the program that the
  // last test starts.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                           "all_proxy", "ALL_PROXY"}) {
    ::unsetenv(name);
  }
  ::setenv("no_proxy", "*", 1);
  ::setenv("NO_PROXY", "*", 1);
}

// Runs the command as if the clock stood at now_s and returns its exit code with what it wrote to
// both streams. args is taken by value because a default timeout may be appended to it.
Outcome Fetch(std::vector<std::string> args, std::int64_t now_s) {
  // A short timeout keeps a test from waiting long on a fault of its own.
  if (std::find(args.begin(), args.end(), "--timeout") == args.end()) {
    // The search compares whole arguments, so a caller that wants another timeout passes the
    // option and its value as two elements, as the /slow case does with "--timeout", "1".
    args.push_back("--timeout=10");
  }
  // Binds now_s, so that the remaining three parameters are those test::Call supplies.
  return test::Call(
      [now_s](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
        return RunFetchAt(a, now_s, out, err);
      },
      args);
}

// A server of one element file: ETag "v1" and a Last-Modified; 304 to a request that sends
// either back.
struct ElementServer {
  // The strings are declared before the server because its handler reads them: they are
  // constructed before it starts and outlive it on destruction. A test may assign to them between
  // two fetches to change what the next request is answered. The handler holds this, so the struct
  // has to stay where it was built.
  std::string body = kIss;
  std::string etag = "\"v1\"";
  std::string last_modified = kLastModified;
  LoopbackHttpServer server{[this](const HttpRequestSeen& r) { return Answer(r); }};

  HttpReply Answer(const HttpRequestSeen& r) {
    if (r.target != "/iss.tle") return Reply(404, "Not Found", "no such file\n");
    // One matching validator is enough for a 304. A request without these headers compares as an
    // empty string, which matches neither value, and so gets the full body. To make the server
    // look changed, a test must therefore change both strings: with a new etag alone, the old date
    // would still match.
    if (r.Header("if-none-match") == etag || r.Header("if-modified-since") == last_modified) {
      return HttpReply{"HTTP/1.1 304 Not Modified\r\nETag: " + etag +
                           "\r\nConnection: close\r\n\r\n",
                       0};
    }
    return Reply(200, "OK", body,
                 {"ETag: " + etag, "Last-Modified: " + last_modified,
                  "Content-Type: text/plain"});
  }
};

// OBJECTS.FETCH is the directory FetchCacheDirName derives from OBJECTS.DAT, the catalogue name
// used throughout these tests.
std::string KeptFile(const std::string& url) {
  return KeptResponseFileName("OBJECTS.FETCH", url);
}

// Loads the kept response and fails the test unless it is there and readable. EXPECT is used
// because gtest's ASSERT macros need a function returning void; after a failure the caller goes on
// with whatever kept holds, so the first reported error is the one to look at.
KeptResponse Kept(const std::string& url) {
  KeptResponse kept;
  std::string error;
  EXPECT_EQ(LoadKeptResponse("OBJECTS.FETCH", url, kept, error), KeptLoad::kLoaded) << error;
  return kept;
}

// Reads the catalogue back from disk on each call, so a check sees what the latest run wrote and
// not an earlier table.
core::ObjectTable Objects() {
  core::ObjectTable table;
  std::string error;
  EXPECT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error)) << error;
  return table;
}

class FetchTest : public ::testing::Test {
 protected:
  // Runs before each test body, and so before a server is started or a request made.
  void SetUp() override { NoProxies(); }
};

TEST_F(FetchTest, FirstDownloadImportsAndKeepsTheBodyWithItsValidators) {
  ScratchDir dir("fetch_first");
  ElementServer s;
  ASSERT_TRUE(s.server.Started());
  const std::string url = s.server.Url("/iss.tle");
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT", "--freq", "25544=145.8"}, T0());
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_NE(o.out.find("OBJECTS.DAT: 1 added, 0 updated, 1 satellites"), std::string::npos)
      << o.out;
  EXPECT_NE(o.err.find(url + ": " + std::to_string(std::string(kIss).size()) +
                       " bytes downloaded"),
            std::string::npos)
      << o.err;
  const core::ObjectTable table = Objects();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "ISS (ZARYA");
  // Equality holds only against the rounded value: 145.8 has no exact binary form, and the table
  // keeps it at the precision RoundToReal6 gives. Whole numbers such as the epoch day 270.0
  // further down are compared directly.
  EXPECT_EQ(table[0].base_frequency_mhz.ToDouble(), RoundToReal6(145.8));
  EXPECT_TRUE(fs::exists(core::ElementSideFileName("OBJECTS.DAT")));

  const std::vector<HttpRequestSeen> seen = s.server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  // With nothing kept yet there is nothing to validate, so the first request must be
  // unconditional. Header gives an empty string for a header that was not sent.
  EXPECT_EQ(seen[0].Header("if-none-match"), "");
  EXPECT_EQ(seen[0].Header("if-modified-since"), "");
  EXPECT_NE(seen[0].Header("user-agent").find("orbtool"), std::string::npos);

  const KeptResponse kept = Kept(url);
  EXPECT_EQ(kept.url, url);
  EXPECT_TRUE(kept.has_body);
  EXPECT_EQ(kept.body, kIss);
  EXPECT_EQ(kept.etag, "\"v1\"");
  EXPECT_EQ(kept.last_modified, kLastModified);
  // A kept response holds two times: when the server was last asked and when the body arrived.
  // They are equal after a first download and drift apart after a 304 or a failed request, as
  // later tests show.
  EXPECT_EQ(kept.requested_utc_s, T0());
  EXPECT_EQ(kept.downloaded_utc_s, T0());
  // One kept file, no temporary file left behind.
  EXPECT_EQ(orb::testing::DirectoryNames("OBJECTS.FETCH"),
            std::vector<std::string>{fs::path(KeptFile(url)).filename().string()});
}

TEST_F(FetchTest, RepeatSendsTheValidatorsAndOnNotModifiedImportsTheKeptCopy) {
  ScratchDir dir("fetch_304");
  ElementServer s;
  const std::string url = s.server.Url("/iss.tle");
  ASSERT_EQ(Fetch({url, "--objects", "OBJECTS.DAT", "--freq", "25544=145.8"}, T0()).code,
            kExitOk);
  // Three hours on, with another frequency: the server says nothing changed, and the
  // catalogue still ends with the data and the new frequency.
  const Outcome o =
      Fetch({url, "--objects", "OBJECTS.DAT", "--freq", "25544=437.8"}, T0() + 3 * kHour);
  // Three hours is past the default interval of two, so this run does ask the server. The 304
  // carries no body, so the import has to take its elements from the kept file.
  ASSERT_EQ(o.code, kExitOk) << o.err;
  const std::vector<HttpRequestSeen> seen = s.server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Header("if-none-match"), "\"v1\"");
  EXPECT_EQ(seen[1].Header("if-modified-since"), kLastModified);
  EXPECT_NE(o.err.find("not modified since the copy downloaded at 2026-12-22T12:00:00 UTC"),
            std::string::npos)
      << o.err;
  // The satellite is already in the catalogue from the first run, so it counts as updated and the
  // total stays at 1.
  EXPECT_NE(o.out.find("0 added, 1 updated, 1 satellites"), std::string::npos) << o.out;
  const core::ObjectTable table = Objects();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].base_frequency_mhz.ToDouble(), RoundToReal6(437.8));
  const KeptResponse kept = Kept(url);
  // The 304 moves the request time to 15:00, from which the next interval counts, while the
  // download time stays at 12:00, since the body is still the one that arrived then.
  EXPECT_EQ(kept.requested_utc_s, T0() + 3 * kHour);
  EXPECT_EQ(kept.downloaded_utc_s, T0());
  EXPECT_EQ(kept.body, kIss);

  // New data on the server: a new ETag, the body downloaded and imported.
  s.body = kIssLater;
  s.etag = "\"v2\"";
  // The date changes together with the ETag; otherwise the If-Modified-Since of the next request
  // would still match and Answer would send another 304.
  s.last_modified = "Tue, 22 Dec 2026 17:00:00 GMT";
  // Six hours after T0 is three hours after the last request, so the interval is over again.
  const Outcome changed = Fetch({url, "--objects", "OBJECTS.DAT"}, T0() + 6 * kHour);
  ASSERT_EQ(changed.code, kExitOk) << changed.err;
  EXPECT_EQ(Objects()[0].epoch_day.ToDouble(), 270.0);
  EXPECT_EQ(Kept(url).etag, "\"v2\"");
  EXPECT_EQ(Kept(url).downloaded_utc_s, T0() + 6 * kHour);
}

TEST_F(FetchTest, WithinTheMinimumIntervalNothingIsSentAndTheKeptCopyIsUsed) {
  ScratchDir dir("fetch_interval");
  ElementServer s;
  const std::string url = s.server.Url("/iss.tle");
  ASSERT_EQ(Fetch({url, "--objects", "OBJECTS.DAT"}, T0()).code, kExitOk);
  // One step of the sequence: after_s counts from the last request that was really sent, not from
  // T0 or from the step before, and sends says whether this run should reach the server.
  struct Case {
    std::int64_t after_s;
    std::vector<std::string> options;
    bool sends;
  };
  // The steps build on each other, so their order matters. From 12:00 the runs fall at 13:00 and
  // 13:59:59 (nothing sent), 13:00 with 30m (sent), 14:00 with 0 (sent), 17:00 with 1d (nothing
  // sent), 13:00, one hour before the last request (nothing sent), and 11:00, three hours before
  // it (sent).
  const Case cases[] = {
      {kHour, {}, false},                            // the default interval is 2 hours
      {2 * kHour - 1, {}, false},
      {kHour, {"--min-interval", "30m"}, true},
      {kHour, {"--min-interval=0"}, true},
      {3 * kHour, {"--min-interval", "1d"}, false},  // counted from the request just before
      // A clock set back: a request time ahead of it holds by less than the interval only.
      {-kHour, {}, false},
      {-3 * kHour, {}, true},
  };
  std::int64_t last_request_s = T0();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_s);
    const std::size_t before = s.server.Requests().size();
    // The fetch before the loop gave no frequency, so finding 145.99 after the first step proves
    // that the kept copy was imported although nothing was sent.
    std::vector<std::string> args = {url, "--objects", "OBJECTS.DAT", "--freq", "ISS=145.99"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::int64_t now_s = last_request_s + c.after_s;
    const Outcome o = Fetch(args, now_s);
    ASSERT_EQ(o.code, kExitOk) << o.err;
    EXPECT_EQ(s.server.Requests().size(), before + (c.sends ? 1 : 0));
    if (c.sends) {
      // Only a sent request starts a new interval. A run served from the kept copy must leave the
      // stored request time alone, or frequent runs would put off the next download without end.
      last_request_s = now_s;
    } else {
      EXPECT_NE(o.err.find("nothing sent"), std::string::npos) << o.err;
      EXPECT_NE(o.err.find("the copy downloaded at"), std::string::npos) << o.err;
    }
    EXPECT_EQ(Kept(url).requested_utc_s, last_request_s);
    EXPECT_EQ(Objects()[0].base_frequency_mhz.ToDouble(), RoundToReal6(145.99));
  }
}

TEST_F(FetchTest, RedirectIsFollowedAndTheKeptCopyBelongsToTheGivenUrl) {
  ScratchDir dir("fetch_redirect");
  ElementServer s;
  // Answers /loop with a redirect to itself and anything else with one to the element server, so
  // that one mover serves both the good and the endless case.
  LoopbackHttpServer mover([&](const HttpRequestSeen& r) {
    if (r.target == "/loop") return Reply(302, "Found", "", {"Location: /loop"});
    return Reply(301, "Moved Permanently", "moved\n",
                 {"Location: " + s.server.Url("/iss.tle")});
  });
  const std::string url = mover.Url("/old/iss.tle");
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT"}, T0());
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(mover.Requests().size(), 1u);
  EXPECT_EQ(s.server.Requests().size(), 1u);
  // The body and ETag come from the final server but are filed under the URL given on the command
  // line, which is the one a later run looks up.
  EXPECT_EQ(Kept(url).body, kIss);
  EXPECT_EQ(Kept(url).etag, "\"v1\"");

  const Outcome loop = Fetch({mover.Url("/loop"), "--objects", "OBJECTS.DAT"}, T0());
  EXPECT_EQ(loop.code, kExitBadInput);
  EXPECT_NE(loop.err.find("more than 5 redirects"), std::string::npos) << loop.err;
  // One request came from the fetch above. The loop adds six: the first one and the five redirects
  // that are followed; the sixth redirect is refused without another request.
  EXPECT_EQ(mover.Requests().size(), 1u + 6u);
}

// Each failure: a clear message, the catalogue and its side file as they were, and of the kept
// file only the request time moved on (when the request reached the server).
TEST_F(FetchTest, FailuresLeaveTheCatalogueAndTheKeptCopyAsTheyWere) {
  ScratchDir dir("fetch_failures");
  test::Write("ao7.tle", kAo7);
  test::Write("secret.tle", kIss);
  // The catalogue starts out with AO-7 while the server and the local file hold ISS data, so an
  // import that should not have happened would show up in the byte comparisons below.
  ASSERT_EQ(test::Call(&RunImportTle, {"ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  const std::string side = ReadFile("OBJECTS.TLE");
  // This file exists and holds good elements, so if a redirect from http to a file URL were
  // followed, the import would succeed and the test would notice.
  const std::string secret = "file://" + fs::absolute("secret.tle").string();
  LoopbackHttpServer server([&](const HttpRequestSeen& r) -> HttpReply {
    const std::string iss = kIss;
    if (r.target == "/missing") return Reply(404, "Not Found", "<html>gone</html>");
    if (r.target == "/broken") return Reply(500, "Internal Server Error", "oops");
    if (r.target == "/cut") {
      // 100 bytes of the whole set announced, then the connection closes.
      return HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(iss.size()) +
                           "\r\nConnection: close\r\n\r\n" + iss.substr(0, 100),
                       0};
    }
    if (r.target == "/to-file") return Reply(302, "Found", "", {"Location: " + secret});
    // The chunk size is hexadecimal: 10 stands for 16 bytes. A chunked body ends with a chunk of
    // size 0, and that one is left out, so the close can be told from a proper end.
    if (r.target == "/chunks") {
      // One chunk of 16 bytes, then the connection closes before the last chunk.
      return HttpReply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "10\r\n0123456789abcdef\r\n",
                       0};
    }
    // Only the announced length is too large; the data sent is small. The expected message is
    // about size, not about an incomplete download, so the announcement itself must be enough to
    // refuse the reply.
    if (r.target == "/announced-huge") {
      return HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n" + iss, 0};
    }
    // With no length to judge beforehand, the limit has to be applied to the bytes as they arrive.
    // The body goes 4096 bytes past kMaxFetchBodyBytes.
    if (r.target == "/endless") {
      // No length given, more than the cap sent.
      return HttpReply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                           std::string(kMaxFetchBodyBytes + 4096, 'x'),
                       0};
    }
    // Announces the whole set but sends ten bytes of it. The case allows one second, and the
    // message must report the timeout rather than a closed connection.
    if (r.target == "/slow") {
      return HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(iss.size()) +
                           "\r\nConnection: close\r\n\r\n" + iss.substr(0, 10),
                       2500};
    }
    return Reply(200, "OK", "not element data\n");
  });
  struct Case {
    std::string target;
    std::string message;
    std::vector<std::string> options;
  };
  // Each target is a URL of its own with its own kept file, so all of the cases can run at T0
  // without one holding back the next through the interval.
  const Case cases[] = {
      {"/missing", "HTTP 404 Not Found", {}},
      {"/broken", "HTTP 500 Internal Server Error", {}},
      {"/cut", "the connection closed after 100 bytes of the " +
                   std::to_string(std::string(kIss).size()) +
                   " announced; the download is incomplete", {}},
      {"/to-file", "redirected to " + secret + ", which is not followed", {}},
      {"/slow", "no complete answer within 1 seconds", {"--timeout", "1"}},
      {"/chunks", "the connection closed after 16 bytes; the download is incomplete", {}},
      {"/announced-huge", "larger than 16 MB", {}},
      {"/endless", "larger than 16 MB", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string url = server.Url(c.target);
    std::vector<std::string> args = {url, "--objects", "OBJECTS.DAT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::size_t before = server.Requests().size();
    const Outcome o = Fetch(args, T0());
    EXPECT_EQ(o.code, kExitBadInput);
    // Exactly one more request: a failed download is not retried within the run.
    EXPECT_EQ(server.Requests().size(), before + 1);
    EXPECT_NE(o.err.find(url + ": " + c.message), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("nothing written"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
    EXPECT_EQ(ReadFile("OBJECTS.TLE"), side);
    // The request counts: the kept file holds its time and no body.
    const KeptResponse kept = Kept(url);
    EXPECT_EQ(kept.requested_utc_s, T0());
    EXPECT_FALSE(kept.has_body);
    // So a repeat within the interval sends nothing and says why.
    const Outcome again = Fetch(args, T0() + 60);
    EXPECT_EQ(again.code, kExitBadInput);
    EXPECT_EQ(server.Requests().size(), before + 1);
    EXPECT_NE(again.err.find("no download of it is kept"), std::string::npos) << again.err;
  }
  // A body that is no element data: the request counts (the interval forbids asking again),
  // the body is put aside, not kept as the copy to import, and the catalogue is not touched.
  const std::string junk = server.Url("/junk");
  const Outcome o = Fetch({junk, "--objects", "OBJECTS.DAT"}, T0());
  EXPECT_EQ(o.code, kExitBadInput);
  EXPECT_NE(o.err.find("nothing written"), std::string::npos) << o.err;
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  EXPECT_EQ(Kept(junk).requested_utc_s, T0());
  // The server answered 200, yet has_body stays false: a body counts as a copy only once it proves
  // to be element data. Otherwise later runs within the interval would go on importing the junk.
  EXPECT_FALSE(Kept(junk).has_body);
  EXPECT_EQ(ReadFile(SetAsideFileName("OBJECTS.FETCH", junk)), "not element data\n");
}

// A request that found no server did not reach one: it does not count against the interval.
TEST_F(FetchTest, NoConnectionIsNoRequest) {
  ScratchDir dir("fetch_no_connection");
  std::string url;
  {
    // The server lives only for this block. The URL is copied out, and once the destructor has run
    // nothing listens on its port.
    const LoopbackHttpServer gone([](const HttpRequestSeen&) { return Reply(200, "OK", ""); });
    url = gone.Url("/iss.tle");
  }
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT"}, T0());
  EXPECT_EQ(o.code, kExitBadInput);
  EXPECT_NE(o.err.find(url + ": cannot connect"), std::string::npos) << o.err;
  KeptResponse kept;
  std::string error;
  // Missing, not merely without a body: no file was written, so a new attempt may follow at once.
  // Compare the failures above, where the server was reached and the request time was kept.
  EXPECT_EQ(LoadKeptResponse("OBJECTS.FETCH", url, kept, error), KeptLoad::kMissing);
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
}

TEST_F(FetchTest, FailureAfterADownloadKeepsTheOldCopyAndMovesOnlyTheRequestTime) {
  ScratchDir dir("fetch_keep_old");
  // Captured by reference, so setting it between the fetches switches the server from good replies
  // to 503.
  bool failing = false;
  LoopbackHttpServer server([&](const HttpRequestSeen&) {
    return failing ? Reply(503, "Service Unavailable", "busy")
                   : Reply(200, "OK", kIss, {"ETag: \"a\""});
  });
  const std::string url = server.Url("/iss.tle");
  ASSERT_EQ(Fetch({url, "--objects", "OBJECTS.DAT"}, T0()).code, kExitOk);
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  failing = true;
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT"}, T0() + 3 * kHour);
  EXPECT_EQ(o.code, kExitBadInput);
  EXPECT_NE(o.err.find("HTTP 503 Service Unavailable"), std::string::npos) << o.err;
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  const KeptResponse kept = Kept(url);
  // Of the kept file only this field changes. The ETag and the body stay together, so a later
  // conditional request still describes the copy that is really held.
  EXPECT_EQ(kept.requested_utc_s, T0() + 3 * kHour);
  EXPECT_EQ(kept.downloaded_utc_s, T0());
  EXPECT_EQ(kept.etag, "\"a\"");
  EXPECT_EQ(kept.body, kIss);
  // Within the interval of that failed request, the old copy serves.
  const Outcome later = Fetch({url, "--objects", "OBJECTS.DAT"}, T0() + 4 * kHour);
  EXPECT_EQ(later.code, kExitOk) << later.err;
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(FetchTest, SeveralUrlsAreAllDownloadedBeforeOneImport) {
  ScratchDir dir("fetch_several");
  bool ao7_missing = false;
  LoopbackHttpServer server([&](const HttpRequestSeen& r) {
    if (r.target == "/iss.tle") return Reply(200, "OK", kIss);
    if (r.target == "/ao7.tle" && !ao7_missing) return Reply(200, "OK", kAo7);
    return Reply(404, "Not Found", "");
  });
  const std::string iss = server.Url("/iss.tle"), ao7 = server.Url("/ao7.tle");
  // One of them fails: nothing is imported, though the other's download is kept.
  ao7_missing = true;
  // The ISS download succeeds first and the AO-7 request then fails. Importing each body as it
  // arrives would already have created OBJECTS.DAT, whose absence is checked below.
  const Outcome failed = Fetch({iss, ao7, "--objects", "OBJECTS.DAT"}, T0());
  EXPECT_EQ(failed.code, kExitBadInput);
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Kept(iss).body, kIss);
  ao7_missing = false;
  const Outcome o = Fetch({iss, ao7, iss, "--objects", "OBJECTS.DAT", "--freq", "AO-07=145.975"},
                          T0() + 3 * kHour);
  ASSERT_EQ(o.code, kExitOk) << o.err;
  // Both are added, none updated: the failed run left no catalogue, and the repeated ISS URL is
  // not imported a second time as an update.
  EXPECT_NE(o.out.find("2 added, 0 updated, 2 satellites"), std::string::npos) << o.out;
  EXPECT_EQ(server.Requests().size(), 4u);  // the URL given twice is asked once
}

TEST_F(FetchTest, FileUrlsAreReadEveryTimeAndNothingIsKept) {
  ScratchDir dir("fetch_file");
  test::Write("iss.tle", kIss);
  const std::string url = "file://" + fs::absolute("iss.tle").string();
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT"}, T0());
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_EQ(Objects()[0].epoch_day.ToDouble(), RoundToReal6(264.51782528));
  test::Write("iss.tle", kIssLater);
  // An http URL asked again after 60 seconds would be held back by the interval. A file URL is
  // not, so the changed file must show in the epoch day.
  const Outcome again = Fetch({url, "--objects", "OBJECTS.DAT"}, T0() + 60);
  ASSERT_EQ(again.code, kExitOk) << again.err;
  EXPECT_EQ(Objects()[0].epoch_day.ToDouble(), 270.0);
  EXPECT_FALSE(fs::exists("OBJECTS.FETCH"));
  const Outcome missing =
      Fetch({"file://" + fs::absolute("none.tle").string(), "--objects", "OBJECTS.DAT"}, T0());
  EXPECT_EQ(missing.code, kExitBadInput);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

TEST_F(FetchTest, BadCommandLinesSendNothing) {
  ScratchDir dir("fetch_usage");
  ElementServer s;
  const std::string url = s.server.Url("/iss.tle");
  // Each line has one fault, in order: no catalogue, no URL, a scheme not supported, no scheme, no
  // host, a duration without a unit, units in the wrong order, an interval too long, a zero
  // timeout, a frequency without a value, and an unknown option.
  const std::vector<std::string> cases[] = {
      {url},
      {"--objects", "OBJECTS.DAT"},
      {"ftp://example.org/x.tle", "--objects", "OBJECTS.DAT"},
      {"iss.tle", "--objects", "OBJECTS.DAT"},
      {"http://", "--objects", "OBJECTS.DAT"},
      {url, "--objects", "OBJECTS.DAT", "--min-interval", "2"},
      {url, "--objects", "OBJECTS.DAT", "--min-interval", "30m2h"},
      {url, "--objects", "OBJECTS.DAT", "--min-interval", "400d"},
      {url, "--objects", "OBJECTS.DAT", "--timeout", "0"},
      {url, "--objects", "OBJECTS.DAT", "--freq", "ISS"},
      {url, "--objects", "OBJECTS.DAT", "--bogus"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " ... " + args.back());
    // Calls RunFetchAt directly rather than through Fetch, so that the command sees these
    // arguments exactly, without the added timeout.
    const Outcome o = test::Call(
        [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
          return RunFetchAt(a, T0(), out, err);
        },
        args);
    EXPECT_EQ(o.code, kExitBadUsage);
    EXPECT_NE(o.err.find("orbtool fetch: "), std::string::npos) << o.err;
  }
  // Several of the cases name a working URL, so an empty list shows that the whole command line is
  // checked before the first request.
  EXPECT_TRUE(s.server.Requests().empty());
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
}

// Without a place to keep the request time, the interval could not hold: nothing is sent.
TEST_F(FetchTest, NoRequestWhenTheKeptCopiesHaveNoPlace) {
  ScratchDir dir("fetch_no_place");
  ElementServer s;
  test::Write("OBJECTS.FETCH", "a file where the directory belongs\n");
  // The first path puts the cache directory where a file already stands; the second puts it under
  // a directory that does not exist. Both must be noticed before the server is asked.
  for (const char* objects : {"OBJECTS.DAT", "missing/OBJECTS.DAT"}) {
    SCOPED_TRACE(objects);
    const Outcome o = Fetch({s.server.Url("/iss.tle"), "--objects", objects}, T0());
    EXPECT_EQ(o.code, kExitBadInput);
    EXPECT_NE(o.err.find("nothing sent, nothing written"), std::string::npos) << o.err;
  }
  EXPECT_TRUE(s.server.Requests().empty());
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
}

TEST(FetchDuration, ParsesAndShowsDurations) {
  // An empty optional means refused. Units run from days down to seconds, each at most once, and
  // only 0 may go without one: 1d12h is 86400 + 43200 = 129600, while 30m2h and 2h2h are refused.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"2h", 7200},   {"90m", 5400},  {"45s", 45},        {"1d", 86400},
      {"1h30m", 5400}, {"0", 0},      {"0s", 0},          {"1d12h", 129600},
      {"", {}},       {"2", {}},      {"h", {}},          {"2x", {}},
      {"30m2h", {}},  {"2h2h", {}},   {"-1h", {}},        {"367d", {}},
  };
  for (const auto& [text, seconds] : cases) {
    EXPECT_EQ(ParseDuration(text), seconds) << text;
  }
  EXPECT_EQ(DurationText(7200), "2h");
  // Units with a zero count are left out, so 5400 gives 1h30m without 0s; a zero duration still
  // needs one unit and gives 0s.
  EXPECT_EQ(DurationText(5400), "1h30m");
  EXPECT_EQ(DurationText(0), "0s");
}

TEST(FetchCache, KeptFilesRoundTripAndDamageIsNoticed) {
  EXPECT_EQ(FetchCacheDirName("OBJECTS.DAT"), "OBJECTS.FETCH");
  EXPECT_EQ(FetchCacheDirName("data/objects.dat"), "data/objects.fetch");
  const std::string a = KeptResponseFileName("D", "https://example.org/gp.php?GROUP=amateur");
  const std::string b = KeptResponseFileName("D", "https://example.org/gp.php?GROUP=weather");
  EXPECT_NE(a, b);
  // The scheme is dropped and the characters /, ? and = become underscores. Only the part up to
  // the dash is compared, so the test does not fix what follows it.
  EXPECT_EQ(a.rfind("D/example.org_gp.php_GROUP_amateur-", 0), 0u) << a;

  KeptResponse kept;
  kept.url = "https://example.org/x";
  kept.requested_utc_s = T0();
  kept.has_body = true;
  // Differs from the request time, so that a mix-up of the two fields in writing or reading would
  // be caught.
  kept.downloaded_utc_s = T0() - 60;
  kept.etag = "W/\"x\"";
  kept.last_modified = kLastModified;
  // The head ends at the first blank line, so a blank line inside the body must not confuse the
  // parser. The missing newline at the end checks that none is added or lost.
  kept.body = "line one\n\nline three without end";
  const std::string text = FormatKeptResponse(kept);
  KeptResponse read;
  std::string error;
  ASSERT_TRUE(ParseKeptResponse(text, read, error)) << error;
  EXPECT_EQ(read.url, kept.url);
  EXPECT_EQ(read.requested_utc_s, kept.requested_utc_s);
  EXPECT_EQ(read.downloaded_utc_s, kept.downloaded_utc_s);
  EXPECT_EQ(read.etag, kept.etag);
  EXPECT_EQ(read.last_modified, kept.last_modified);
  EXPECT_EQ(read.body, kept.body);

  // The two cases that are one byte off have an intact head, so they are caught only by comparing
  // the body with the size stated there.
  const std::string damaged[] = {
      "",
      "something else\n",
      text.substr(0, text.size() - 1),               // a cut body
      text + "x",                                    // more than its head says
      text.substr(0, text.find("\n\n")),             // no end of the head
  };
  for (const std::string& d : damaged) {
    KeptResponse out;
    EXPECT_FALSE(ParseKeptResponse(d, out, error)) << d;
  }
}

TEST_F(FetchTest, DamagedKeptFileIsReplacedByTheNextDownload) {
  ScratchDir dir("fetch_damaged");
  ElementServer s;
  const std::string url = s.server.Url("/iss.tle");
  fs::create_directory("OBJECTS.FETCH");
  // The first two lines are in order and only the time cannot be read. The fault is reported on
  // the error stream, but it must not stop the run: the file is treated as no copy and written
  // anew.
  test::Write(KeptFile(url), "ORB21 kept response 1\nurl: " + url + "\nrequested: nonsense\n\n");
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT"}, T0());
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_NE(o.err.find("is not a time"), std::string::npos) << o.err;
  EXPECT_EQ(Kept(url).body, kIss);
}

TEST_F(FetchTest, TheProgramTakesItsTimeFromOrbtoolNow) {
  ScratchDir dir("fetch_program");
  ElementServer s;
  const std::string url = s.server.Url("/iss.tle");
  const std::string tool = ORBTOOL_PATH;
  // Runs the built program through the shell, with the paths in single quotes. std::system returns
  // a wait status, not the exit code, so it is decoded; -1 stands for a program that did not exit
  // normally. Each run overwrites out.txt and err.txt, so they must be checked before the next
  // one.
  const auto run = [&](const std::string& now) {
    const std::string command = "ORBTOOL_NOW=" + now + " '" + tool + "' fetch '" + url +
                                "' --objects OBJECTS.DAT --timeout 10 >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("2026-12-22T12:00:00"), 0) << ReadFile("err.txt");
  EXPECT_EQ(run("2026-12-22T13:00:00"), 0) << ReadFile("err.txt");
  EXPECT_NE(ReadFile("err.txt").find("nothing sent"), std::string::npos) << ReadFile("err.txt");
  EXPECT_EQ(s.server.Requests().size(), 1u);
  // Exactly two hours after the first request: the interval is over at its full length, not one
  // second later. The run at 13:00 sent nothing and so did not move the start.
  EXPECT_EQ(run("2026-12-22T14:00:00"), 0) << ReadFile("err.txt");
  EXPECT_EQ(s.server.Requests().size(), 2u);
  // A time that cannot be read is refused with exit code 2 and a message naming the variable,
  // rather than replaced by the real clock.
  EXPECT_EQ(run("yesterday"), 2);
  EXPECT_NE(ReadFile("err.txt").find("ORBTOOL_NOW"), std::string::npos);
  EXPECT_EQ(std::system(("'" + tool + "' --help >out.txt").c_str()), 0);
  EXPECT_NE(ReadFile("out.txt").find("orbtool fetch URL... --objects PATH"), std::string::npos);
  EXPECT_NE(ReadFile("out.txt").find("orbtool list objects PATH --age"), std::string::npos);
}

}  // namespace
}  // namespace orb::tools
