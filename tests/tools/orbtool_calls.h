// What the orbtool command tests share: published element sets, writing an input file, and
// calling a command in process with its output and error text kept.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orb::tools::test {

// A real set as published (ISS, 2008).
inline constexpr const char* kIss =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n";
// The same satellite a few days later.
inline constexpr const char* kIssLater =
    "0 ISS\n"
    "1 25544U 98067A   08270.00000000  .00001000  00000-0  10000-4 0  2930\n"
    "2 25544  51.6400 220.0000 0006000 140.0000 300.0000 15.72200000564402\n";
inline constexpr const char* kAo7 =
    "AO-07\n"
    "1 07530U 74089B   25350.06944444 -.00000032  00000+0 -16321-3 0  9995\n"
    "2 07530 101.9921 330.5173 0012416 112.0713 248.1692 12.53687415345175\n";

inline void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

template <typename Command>
Outcome Call(Command command, std::vector<std::string> args) {
  std::ostringstream out, err;
  Outcome r;
  r.code = command(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace orb::tools::test
