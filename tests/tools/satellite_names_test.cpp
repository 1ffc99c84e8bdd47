// How names given on orbtool's command line find catalogue entries and element sets.
#include "elements/satellite_names.h"

#include <gtest/gtest.h>

namespace orb::tools {

using namespace elements;
namespace {

core::ObjectRecord Entry(const char* name, double catalogue_number) {
  core::ObjectRecord r;
  r.name = name;
  r.catalogue_number = catalogue_number;
  return r;
}

TEST(SatelliteNames, SameNameIgnoresCaseAndTrailingBlanks) {
  EXPECT_TRUE(SameName("FUNCUBE-1 ", "FUNCUBE-1"));
  EXPECT_TRUE(SameName("funcube-1", "FUNCUBE-1  "));
  EXPECT_FALSE(SameName(" FUNCUBE-1", "FUNCUBE-1"));  // leading blanks count
  EXPECT_FALSE(SameName("FUNCUBE-1", "FUNCUBE-2"));
  EXPECT_EQ(CommonName("ISS (ZARYA)"), "ISS");
  EXPECT_EQ(CommonName("ISS (ZARYA"), "ISS");
  EXPECT_EQ(CommonName("NOAA 15"), "NOAA 15");
  EXPECT_EQ(CommonName("(X)"), "(X)");
}

TEST(SatelliteNames, FindSatellite) {
  const core::ObjectTable table = {
      Entry("FUNCUBE-1 ", 39444),
      Entry("ISS (ZARYA", 25544),
      Entry("CSS (TIANH", 48274),
      Entry("CSS (WENTI", 53239),
      Entry("AO-07", 7530),
      Entry("DUP", 1),
      Entry("DUP", 2),
      Entry("A0001", 5),
      Entry("X", 100001),
  };
  struct Case {
    const char* given;
    int index;            // the entry found, -1 for none
    const char* message;  // part of the error when none
  } cases[] = {
      {"FUNCUBE-1", 0, ""},
      {"funcube-1 ", 0, ""},
      {"39444", 0, ""},
      {" 39444 ", 0, ""},
      {"ISS (ZARYA)", 1, ""},  // the full name line, cut as the catalogue keeps it
      {"iss", 1, ""},          // the name before the brackets, one satellite has it
      {"25544", 1, ""},
      {"07530", 4, ""},
      {"ao-07", 4, ""},
      {"DUP", 6, ""},    // the last of equal names, as in the track set-up
      {"A0001", 7, ""},  // a name first
      {"A0002", -1, "no satellite named \"A0002\""},
      {"100001", 8, ""},
      {"CSS", -1, "\"CSS\" could be any of \"CSS (TIANH\" (48274), \"CSS (WENTI\" (53239)"},
      {"NOAA 15", -1, "no satellite named \"NOAA 15\""},
      {"", -1, "no satellite named \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const SatelliteLookup found = FindSatellite(table, c.given);
    if (c.index < 0) {
      EXPECT_EQ(found.record, nullptr);
      EXPECT_NE(found.error.find(c.message), std::string::npos) << found.error;
    } else {
      EXPECT_EQ(found.record, &table[static_cast<std::size_t>(c.index)]) << found.error;
    }
  }
}

TEST(SatelliteNames, FindObserver) {
  core::ObserverTable table(3);
  table[0].description = "Greenwich, UK";
  table[1].description = "Boulder ";
  table[2].description = "BOULDER";
  EXPECT_EQ(FindObserver(table, "greenwich, uk"), &table[0]);
  EXPECT_EQ(FindObserver(table, "Boulder"), &table[2]);
  EXPECT_EQ(FindObserver(table, "Greenwich"), nullptr);
}

TEST(SatelliteNames, NamesElementSet) {
  struct Case {
    const char* given;
    bool names;
  } cases[] = {
      {"ISS", true},   {"iss (zarya)", true}, {"ISS (ZARYA", true},
      {"25544", true}, {"25544 ", true},      {"ISS (NAUKA)", false},
      {"IS", false},   {"25545", false},      {"ZARYA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(NamesElementSet(c.given, 25544, "ISS (ZARYA)", "ISS (ZARYA"), c.names);
  }
  // A set without a name line: its catalogue number, and the name the catalogue keeps.
  EXPECT_TRUE(NamesElementSet("07530", 7530, "", "07530"));
  EXPECT_TRUE(NamesElementSet("OSCAR 7", 7530, "", "OSCAR 7"));
  EXPECT_FALSE(NamesElementSet("", 7530, "", "07530"));
}

}  // namespace
}  // namespace orb::tools
