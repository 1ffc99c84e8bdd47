// The real orbtool against the faults of servers and files a user meets: answers that do not
// import or whose length is wrong, names longer than the formats keep, the leftovers of killed
// runs, and URLs that carry a password. Downloads come from a server of the test's own on
// 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "elements/element_age.h"
#include "elements/element_side_file.h"
#include "elements/fetch/fetch_cache.h"
#include "loopback_http_server.h"
#include "elements/tle_import.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace fs = std::filesystem;
using orb::testing::DirectoryNames;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::HttpReply;
using test::HttpRequestSeen;
using test::kIss;
using test::kIssLater;
using test::LoopbackHttpServer;
using test::Reply;
using test::Write;

constexpr long kHour = 3600;

// 2026-12-22T12:00:00 UTC, the time of the first run in every test.
std::int64_t T0() { return UtcSecondsOf(platform::DateTime{2026, 12, 22, 12, 0, 0, 0}); }

struct ToolRun {
  int code = -1;
  std::string out, err;
};

// orbtool with the arguments, at the time given (ORBTOOL_NOW), with the usual umask; shell
// commands before it set limits.
ToolRun Orbtool(const std::vector<std::string>& args, std::int64_t now_s = T0(),
                const std::string& before = "") {
  std::string command = "umask 022; " + before + " ORBTOOL_NOW=" + UtcText(now_s) +
                        " timeout 120 '" + std::string(ORBTOOL_PATH) + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >run.out 2>run.err";
  const int status = std::system(command.c_str());
  ToolRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile("run.out");
  r.err = ReadFile("run.err");
  return r;
}

KeptResponse Kept(const std::string& cache_dir, const std::string& url) {
  KeptResponse kept;
  std::string error;
  EXPECT_EQ(LoadKeptResponse(cache_dir, url, kept, error), KeptLoad::kLoaded) << error;
  return kept;
}

fs::perms Perms(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

class FetchFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxies of the environment would take the loopback requests elsewhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                             "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
  }
};

// kIss compressed with gzip: a body whose Content-Length counts the bytes as sent.
const std::string kIssGzip(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x25\x8c\x3b\x0e\xc2\x50\x10\xc4\xfa\x9c\x62\x4a"
    "\x28\xde\x6a\x77\xf6\x9b\x32\x25\x2d\x11\x05\xdc\xff\x20\x04\xe1\xd6\xb2\x1f\xe7\x89\xdb"
    "\xe7\x78\xbe\x8f\xfb\x66\x60\x66\xc4\x0b\xfb\x68\xf5\x01\x40\x87\x15\x92\xd6\xc3\xe4\x60"
    "\x89\x5e\xd0\x86\x97\xfa\xb1\x14\xcb\xac\xb4\x56\x40\x01\xee\xec\x8d\xff\x0b\x90\x26\x15"
    "\x56\x60\xb4\x44\xb1\x7f\x49\xb5\x3a\xcc\x55\xd2\x4b\xe1\x4c\x51\xce\xc0\x52\x9a\xc6\xf4"
    "\xdd\xb2\x3c\xbd\xb7\x2f\xa3\xc9\xab\x73\x98\x00\x00\x00",
    124);

std::string RandomBytes(std::size_t count) {
  std::string bytes;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(x >> 24));
  }
  return bytes;
}

// count element sets of numbers from 40000 on, with their checksums.
std::string ManySets(int count) {
  std::string text;
  for (int n = 40000; n < 40000 + count; ++n) {
    std::string l1 = "1 " + std::to_string(n) +
                     "U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  292";
    std::string l2 = "2 " + std::to_string(n) +
                     "  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353";
    l1 += static_cast<char>('0' + TleChecksum(l1));
    l2 += static_cast<char>('0' + TleChecksum(l2));
    text += "SAT " + std::to_string(n) + "\n" + l1 + "\n" + l2 + "\n";
  }
  return text;
}

// A body that does not import, or an answer whose length is wrong, never takes the place of the
// last good copy: the next run within the interval imports that copy again.
TEST_F(FetchFaults, ABodyThatDoesNotImportNeverReplacesTheKeptCopy) {
  ScratchDir dir("fetch_not_imported");
  const std::string later = kIssLater;
  const std::string html = "<html><body><h1>429 Too Many Requests</h1></body></html>\n";
  const std::string random = RandomBytes(3000);
  const std::string many = ManySets(150);
  struct Case {
    const char* what;
    std::string answer;      // the whole answer
    std::string message;     // what orbtool says
    std::string set_aside;   // the body put aside, when it came whole
  };
  const std::string head = "HTTP/1.1 200 OK\r\nETag: \"v2\"\r\nConnection: close\r\n";
  const Case cases[] = {
      {"an HTML page", Reply(200, "OK", html, {"Content-Type: text/html"}).bytes,
       "not element data to import; the download is put aside in ", html},
      {"random bytes", Reply(200, "OK", random).bytes,
       "not element data to import; the download is put aside in ", random},
      // Element data, but more satellites than a catalogue keeps: it would fail every time.
      {"150 satellites", Reply(200, "OK", many).bytes,
       "not imported; the download is put aside in ", many},
      // The library would take the first length and drop the rest without a word.
      {"more bytes than announced",
       head + "Content-Length: " + std::to_string(later.size()) + "\r\n\r\n" + later +
           "2 25544 trailing bytes\n",
       "the body has " + std::to_string(later.size() + 23) + " bytes, more than the " +
           std::to_string(later.size()) + " announced",
       ""},
      // ... or the last of two lengths.
      {"two lengths that differ",
       head + "Content-Length: " + std::to_string(later.size()) + "\r\nContent-Length: 5\r\n\r\n" +
           later,
       "the answer has two Content-Length headers that differ (" + std::to_string(later.size()) +
           " and 5)",
       ""},
  };
  std::atomic<int> serving{-1};  // the case served; -1 the good copy
  LoopbackHttpServer server([&](const HttpRequestSeen&) {
    const int i = serving.load();
    if (i < 0) return Reply(200, "OK", kIss, {"ETag: \"v1\""});
    return HttpReply{cases[i].answer, 0};
  });
  const std::string url = server.Url("/gp.tle");
  ASSERT_EQ(Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"}).code, 0);
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  const std::string side = ReadFile("OBJECTS.TLE");

  std::int64_t now_s = T0();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    serving = i;
    now_s += 3 * kHour;  // beyond the interval: the server is asked
    const std::size_t asked = server.Requests().size();
    const ToolRun bad = Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"}, now_s);
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(server.Requests().size(), asked + 1);
    EXPECT_NE(bad.err.find(url + ": " + c.message), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("nothing written"), std::string::npos) << bad.err;
    EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
    EXPECT_EQ(ReadFile("OBJECTS.TLE"), side);
    const KeptResponse kept = Kept("OBJECTS.FETCH", url);
    EXPECT_EQ(kept.body, kIss);
    EXPECT_EQ(kept.etag, "\"v1\"");
    EXPECT_EQ(kept.downloaded_utc_s, T0());
    EXPECT_EQ(kept.requested_utc_s, now_s);
    const std::string aside = SetAsideFileName("OBJECTS.FETCH", url);
    if (!c.set_aside.empty()) {
      EXPECT_NE(bad.err.find(aside), std::string::npos) << bad.err;
      EXPECT_EQ(ReadFile(aside), c.set_aside);
    }
    // Within the interval of that request: nothing sent, the good copy imported.
    const ToolRun next = Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"}, now_s + kHour);
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(server.Requests().size(), asked + 1);
    EXPECT_NE(next.err.find("the copy downloaded at 2026-12-22T12:00:00 UTC is used"),
              std::string::npos)
        << next.err;
    EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  }

  // What is sound is taken: two equal lengths, and a compressed body with the length it was
  // sent with.
  const struct {
    const char* what;
    std::string answer;
    std::string body;
  } good[] = {
      {"two equal lengths",
       head + "Content-Length: " + std::to_string(later.size()) +
           "\r\nContent-Length: " + std::to_string(later.size()) + "\r\n\r\n" + later,
       later},
      {"gzip", head + "Content-Encoding: gzip\r\nContent-Length: 124\r\n\r\n" + kIssGzip, kIss},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.what);
    const std::string answer = g.answer;
    LoopbackHttpServer one([answer](const HttpRequestSeen&) { return HttpReply{answer, 0}; });
    const ToolRun r = Orbtool({"fetch", one.Url("/x.tle"), "--objects", "OBJECTS.DAT"}, now_s);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Kept("OBJECTS.FETCH", one.Url("/x.tle")).body, g.body);
  }
  // A sound download whose import fails for the options (a --freq that matches nothing) is
  // kept all the same.
  LoopbackHttpServer fresh([](const HttpRequestSeen&) { return Reply(200, "OK", kIssLater); });
  const std::string fresh_url = fresh.Url("/later.tle");
  const ToolRun typo =
      Orbtool({"fetch", fresh_url, "--objects", "OBJECTS.DAT", "--freq", "NOSUCH=1"}, now_s);
  EXPECT_EQ(typo.code, 1);
  EXPECT_NE(typo.err.find("--freq NOSUCH matches no element set"), std::string::npos) << typo.err;
  EXPECT_EQ(Kept("OBJECTS.FETCH", fresh_url).body, kIssLater);
  EXPECT_FALSE(fs::exists(SetAsideFileName("OBJECTS.FETCH", fresh_url)));
}

// The side file's lines of one set, as MergeElementSets writes them: n sets of 140 bytes, and
// named ones that bring the whole to exactly the bytes asked for. Numbers from 30000 on.
std::string SideFileOf(std::size_t bytes) {
  const std::string pad1(62, '1'), pad2(62, '2');
  std::size_t rest = bytes % 140, sets = bytes / 140;
  if (rest == 1) {  // a name line has at least 2 bytes
    rest += 140;
    --sets;
  }
  std::string text;
  long number = 30000;
  auto set = [&](const std::string& name) {
    if (!name.empty()) text += name + "\n";
    text += "1 " + std::to_string(number) + pad1 + "\n2 " + std::to_string(number) + pad2 + "\n";
    ++number;
  };
  while (rest > 0) {
    std::size_t take = rest > 25 ? 25 : rest;
    if (rest - take == 1) --take;
    set(std::string(take - 1, 'N'));
    rest -= take;
    --sets;
  }
  while (sets-- > 0) set("");
  return text;
}

// A name of megabytes is cut to the 24 characters of a name line, and orbtool never writes a
// side file larger than it (and the track) reads: one at the limit reads back, one byte more is
// refused with both files as they were.
TEST_F(FetchFaults, NamesAreCutAndTheSideFileStaysWithinWhatIsRead) {
  ScratchDir dir("import_limits");
  Write("iss.tle", kIss);
  std::string huge;
  for (std::size_t i = 0; i < (4u << 20) / 2; ++i) huge += "\xC3\x98";  // Ø, 4 MB
  Write("huge.json",
        "[{\"OBJECT_NAME\": \"" + huge + "\", \"OBJECT_ID\": \"1998-067A\", "
        "\"EPOCH\": \"2025-12-16T12:27:14.999904\", \"MEAN_MOTION\": 15.49815437, "
        "\"ECCENTRICITY\": 0.0003915, \"INCLINATION\": 51.6312, \"RA_OF_ASC_NODE\": 145.2786, "
        "\"ARG_OF_PERICENTER\": 310.5481, \"MEAN_ANOMALY\": 49.5218, \"EPHEMERIS_TYPE\": 0, "
        "\"CLASSIFICATION_TYPE\": \"U\", \"NORAD_CAT_ID\": 48274, \"ELEMENT_SET_NO\": 999, "
        "\"REV_AT_EPOCH\": 53912, \"BSTAR\": 0.00029964, \"MEAN_MOTION_DOT\": 0.00016717, "
        "\"MEAN_MOTION_DDOT\": 0}]\n");
  const ToolRun big = Orbtool({"import", "huge.json", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(big.code, 0) << big.err;
  const std::string side = ReadFile("OBJECTS.TLE");
  std::string name_line;
  for (int i = 0; i < 24; ++i) name_line += "\xC3\x98";
  // Sizes first: a failure never prints megabytes.
  EXPECT_EQ(side.find('\n'), name_line.size());
  EXPECT_LT(side.size(), 200u);
  EXPECT_EQ(side.compare(0, name_line.size(), name_line), 0);
  // Every later import reads it.
  const ToolRun after = Orbtool({"import", "iss.tle", "--objects", "OBJECTS.DAT"});
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_NE(after.out.find("1 added, 0 updated, 2 satellites"), std::string::npos) << after.out;

  // The set of iss.tle as the side file holds it.
  const std::size_t iss_bytes = std::string(kIss).size();
  for (const std::size_t over : {0u, 1u}) {
    SCOPED_TRACE(over);
    fs::remove("OBJECTS.DAT");
    const std::string before = SideFileOf(core::kMaxTextFileBytes + over - iss_bytes);
    ASSERT_EQ(MergeElementSets(before, {}), before);
    Write("OBJECTS.TLE", before);
    const ToolRun r = Orbtool({"import", "iss.tle", "--objects", "OBJECTS.DAT"});
    if (over == 0) {
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(fs::file_size("OBJECTS.TLE"), core::kMaxTextFileBytes);
      // Read back at the limit: the same set again gives the same file.
      const ToolRun again = Orbtool({"import", "iss.tle", "--objects", "OBJECTS.DAT"});
      EXPECT_EQ(again.code, 0) << again.err;
      EXPECT_EQ(fs::file_size("OBJECTS.TLE"), core::kMaxTextFileBytes);
    } else {
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.err.find("OBJECTS.TLE would hold " +
                           std::to_string(core::kMaxTextFileBytes + 1) + " bytes"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
      EXPECT_TRUE(ReadFile("OBJECTS.TLE") == before);
      EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
    }
  }

  // A kept response of the largest body, URL and validators fits what is read back.
  KeptResponse kept;
  kept.url = "https://example.org/" + std::string(kMaxUrlChars - 20, 'u');
  kept.requested_utc_s = kept.downloaded_utc_s = T0();
  kept.has_body = true;
  kept.etag = std::string(kMaxValidatorChars, 'e');
  kept.last_modified = std::string(kMaxValidatorChars, 'm');
  kept.body = std::string(kMaxFetchBodyBytes, 'b');
  std::string error;
  ASSERT_TRUE(SaveKeptResponse("OBJECTS.FETCH", kept, error)) << error;
  KeptResponse read;
  ASSERT_EQ(LoadKeptResponse("OBJECTS.FETCH", kept.url, read, error), KeptLoad::kLoaded) << error;
  EXPECT_EQ(read.body.size(), kMaxFetchBodyBytes);
}

// A save that fails part-way (here a file size limit, as a full disk does) leaves the
// catalogue and its side file a pair: both as they were.
TEST_F(FetchFaults, ImportThatCannotSaveLeavesBothFilesAsTheyWere) {
  ScratchDir dir("import_pair");
  Write("iss.tle", kIss);
  Write("many.tle", ManySets(99));
  // Files larger than 4 KB cannot be written; the signal of it is ignored, so writes fail.
  const std::string limit = "trap '' XFSZ; ulimit -f 4;";
  Write("ao7.tle", test::kAo7);
  const struct {
    const char* what;
    const char* first;  // imported first, without the limit
    std::string side;   // the side file then
  } cases[] = {
      // The side file is too large to save, the catalogue would fit.
      {"side file", "ao7.tle", ManySets(60)},
      // The side file fits, the catalogue of 100 records does not: the side file goes back.
      {"catalogue", "many.tle", test::kAo7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("OBJECTS.DAT");
    ASSERT_EQ(Orbtool({"import", c.first, "--objects", "OBJECTS.DAT"}).code, 0);
    Write("OBJECTS.TLE", c.side);
    const std::string catalogue = ReadFile("OBJECTS.DAT");
    const ToolRun r = Orbtool({"import", "iss.tle", "--objects", "OBJECTS.DAT"}, T0(), limit);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile("OBJECTS.DAT") == catalogue);
    EXPECT_TRUE(ReadFile("OBJECTS.TLE") == c.side);
  }
}

// A leftover of a save that was killed (older than a minute, no lock) goes before orbtool
// writes in its directory; a younger one may be a running save's and stays.
TEST_F(FetchFaults, LeftoversOfKilledRunsGoWhereOrbtoolWrites) {
  ScratchDir dir("fetch_leftovers");
  LoopbackHttpServer server([](const HttpRequestSeen&) { return Reply(200, "OK", kIss); });
  const std::string url = server.Url("/iss.tle");
  Write("iss.tle", kIss);
  Write("sites.csv",
        "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n"
        "Boulder,105.27,40.015,-7,5,1655\n");
  fs::create_directories("data/OBJECTS.FETCH");
  fs::create_directories("sites");
  const std::string kept_name = fs::path(KeptResponseFileName("x", url)).filename().string();
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> leftovers;
  } cases[] = {
      {{"fetch", url, "--objects", "data/OBJECTS.DAT"},
       {"data/.OBJECTS.DAT.orb21-Ab12Cd", "data/.OBJECTS.TLE.orb21-Zz9Yy8",
        "data/OBJECTS.FETCH/." + kept_name + ".orb21-Qw3Er4"}},
      {{"import", "iss.tle", "--objects", "data/OBJECTS.DAT"},
       {"data/.OBJECTS.DAT.orb21-Cd34Ef", "data/.OBJECTS.TLE.orb21-Gh56Ij"}},
      {{"import-observers", "sites.csv", "--observers", "sites/OBSERVER.DAT"},
       {"sites/.OBSERVER.DAT.orb21-Kl78Mn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto old_enough = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const std::string& leftover : c.leftovers) {
      Write(leftover, "half a save");
      fs::last_write_time(leftover, old_enough);
    }
    const std::string young = fs::path(c.leftovers[0]).parent_path().string() +
                              "/.young.orb21-Op90Qr";
    Write(young, "a save in progress");
    const ToolRun r = Orbtool(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    for (const std::string& leftover : c.leftovers) {
      EXPECT_FALSE(fs::exists(leftover)) << leftover;
    }
    EXPECT_TRUE(fs::exists(young));
    fs::remove(young);
  }
}

// A URL's user name and password are sent, never kept: not in the kept file's name, not in its
// url line, not in what orbtool says. The kept files are readable by their owner only.
TEST_F(FetchFaults, CredentialsAreNotKeptAndKeptFilesAreTheOwnersOnly) {
  ScratchDir dir("fetch_credentials");
  std::atomic<bool> junk{false};
  LoopbackHttpServer server([&](const HttpRequestSeen&) {
    return junk ? Reply(200, "OK", "<html>rate limited</html>\n") : Reply(200, "OK", kIss);
  });
  const std::string plain = server.Url("/gp.tle");
  const std::string url = "http://alice:s3cret@" + plain.substr(std::string("http://").size());
  ToolRun r = Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(r.code, 0) << r.err;
  // "alice:s3cret" in base64.
  EXPECT_EQ(server.Requests().at(0).Header("authorization"), "Basic YWxpY2U6czNjcmV0");
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(plain + ": "), std::string::npos) << r.err;

  const auto check_dir = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Perms("OBJECTS.FETCH"), fs::perms::owner_all);
    for (const std::string& name : DirectoryNames("OBJECTS.FETCH")) {
      SCOPED_TRACE(name);
      EXPECT_EQ(name.find("alice"), std::string::npos);
      EXPECT_EQ(name.find("s3cret"), std::string::npos);
      const fs::path path = fs::path("OBJECTS.FETCH") / name;
      EXPECT_EQ(ReadFile(path).find("s3cret"), std::string::npos);
      EXPECT_EQ(Perms(path), fs::perms::owner_read | fs::perms::owner_write);
    }
  };
  check_dir("first download");
  EXPECT_EQ(Kept("OBJECTS.FETCH", plain).url, plain);
  EXPECT_NE(ReadFile(KeptResponseFileName("OBJECTS.FETCH", plain)).find("\nurl: " + plain + "\n"),
            std::string::npos);

  // Kept files and a directory of an earlier version, open to everyone, are closed; a body put
  // aside is the owner's only too.
  fs::permissions("OBJECTS.FETCH", fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  fs::permissions(KeptResponseFileName("OBJECTS.FETCH", plain),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
  r = Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"}, T0() + 3 * kHour);
  EXPECT_EQ(r.code, 0) << r.err;
  check_dir("second download");
  junk = true;
  r = Orbtool({"fetch", url, "--objects", "OBJECTS.DAT"}, T0() + 6 * kHour);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(SetAsideFileName("OBJECTS.FETCH", plain)));
  check_dir("a body put aside");
  EXPECT_EQ(server.Requests().size(), 3u);
}

}  // namespace
}  // namespace orb::tools
