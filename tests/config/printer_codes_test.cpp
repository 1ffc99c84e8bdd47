#include <gtest/gtest.h>

#include <string>

#include "config/printer_configuration.h"

namespace orb {
namespace {

using config::PrinterCodeBytes;
using config::PrinterCodeText;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(PrinterCodes, TextForm) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", "//"},
      {Bytes({0}), "/0/"},
      {Bytes({27, 15}), "/27/15/"},
      {Bytes({27, 87, 1}), "/27/87/1/"},
      {Bytes({255, 100, 9}), "/255/100/9/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrinterCodeText(c.bytes), c.text);
    EXPECT_EQ(PrinterCodeBytes(c.text), c.bytes) << "the text form reads back as the bytes";
  }
}

TEST(PrinterCodes, TypedTextToBytes) {
  std::string twenty_five;
  for (int i = 1; i <= 25; ++i) twenty_five += std::to_string(i) + "/";
  std::string first_twenty;
  for (int i = 1; i <= 20; ++i) first_twenty.push_back(static_cast<char>(i));
  struct Case {
    std::string typed;
    std::string bytes;
  } cases[] = {
      {"27/15", Bytes({27, 15})},  // no slashes around it
      {"", ""},                    // an empty field
      {"////", ""},                // only slashes
      {"/0/", Bytes({0})},         // one zero byte
      {"300", Bytes({44})},        // modulo 256
      {"256/511", Bytes({0, 255})},
      {"1234", Bytes({123})},        // the first three digits of four
      {"12345/7", Bytes({123, 7})},  // all the digits are taken, three kept
      {"007/", Bytes({7})},
      {"//27///15//", Bytes({27, 15})},  // runs of slashes are one separator
      {twenty_five, first_twenty},       // at most 20 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(PrinterCodeBytes(c.typed), c.bytes);
  }
}

}  // namespace
}  // namespace orb
