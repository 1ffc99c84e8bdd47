/*
 * Runs the program headless through its system configuration screen and checks what it shows and
 * saves. A test fills a scratch directory, which is also the working directory, with settings,
 * catalogues and maps, then hands the run a string of keys. The word snap=name among the keys
 * stores the screen at that moment; the stored screens and SYSTEM.DEF are examined after the run.
 * Fields with nothing to choose from are passed over, so the files written beforehand decide which
 * field the first key reaches. Tests that watch file steps or look at memory afterwards pass in
 * their own app::Program.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_run.h"
#include "support/program_run.h"
#include "support/records.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::AttrInWindow;
using testing::DirectoryNames;
using testing::InWindow;
using testing::kColours;
using testing::kQuit;
using testing::kToSystem;
using testing::ReadBytes;
using testing::ReadScreen;
using testing::ReadSettingsFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

// Window rows of the values.
constexpr int kObserverRow = 4, kMapRow = 5, kGlobeRow = 6, kDataPathRow = 17, kMapPathRow = 18;
// Slots count from 1 on the screen but from 0 in default_satellites: slot 1 is on row 8, slot 8 on
// row 15, and SlotRow(2) shows default_satellites[1].
int SlotRow(int slot) {
  return 7 + slot;
}

// True when no name in the directory (and its subdirectories) is a probe or a temporary file.
bool NoProbeLeft(const fs::path& dir) {
  // The walk goes into subdirectories because a probe would be left in the directory typed, not in
  // the working directory. The marks are looked for anywhere in the name, so a prefix or number
  // around them does not hide a leftover.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find("pathtest") != std::string::npos || name.find(".orb21-") != std::string::npos) {
      return false;
    }
  }
  return true;
}

// Stores a map under slot n of the map table. The directory is joined to the file name as it
// stands, so it has to end in a separator, as in maps/; the empty default means the working
// directory.
void WriteMap(int n, const std::string& name, const std::string& dir = "") {
  views::MapParameters map;
  map.name = name;
  map.scale_px = 1.0;  // a usable record
  testing::ByteString bytes(views::kMapParametersBytes);
  views::EncodeMapParameters(map, bytes.data());
  testing::WriteBytes(dir + views::SmallMapParameterFile(n), bytes);
}

void WriteGlobe(int n, const std::string& name) {
  views::GlobeParameters globe;
  globe.name = name;
  globe.scale_km_per_px = 1.0;
  testing::ByteString bytes(views::kGlobeParametersBytes);
  views::EncodeGlobeParameters(globe, bytes.data());
  testing::WriteBytes(views::GlobeCParameterFile(n), bytes);
}

// The values are picked so that a wrong source shows up: metric 0 has to read ENGLISH, the
// factory's utc 1 has to read UTC, and the observer and satellite named as defaults are also in
// the catalogues, since a default without its entry would not be shown as it stands.
TEST(SystemConfiguration, ScreenShowsLabelsAndValues) {
  ScratchDir dir("sysconf_screen");
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_observer = "HOME";
  d.default_satellites[1] = "ISS";
  d.data_path = "data/";
  d.metric = 0;
  testing::WriteSettings(d);
  fs::create_directory("data");
  testing::WriteBytes("data/OBJECTS.DAT", testing::ObjectFileBytes({testing::LowOrbit("ISS")}));
  testing::WriteBytes("data/OBSERVER.DAT",
                      testing::ObserverFileBytes({testing::Site("HOME", 0, 51, 0, 0, 0)}));
  // The first Esc leaves the observer field for the closing question, the second answers it by
  // ignoring the changes.
  ASSERT_EQ(RunHeadless(kToSystem + "snap=open Esc Esc" + kQuit), 0);
  const auto s = ReadScreen(dir.Path(), "open");
  EXPECT_TRUE(s.ShowsOnRow("S Y S T E M   C O N F I G U R A T I O N", 2));
  EXPECT_EQ(InWindow(s, 1, 2, 75), std::string(75, '_'));
  EXPECT_EQ(InWindow(s, 1, 3, 24), "      SYSTEM DEFAULTS   ");
  EXPECT_EQ(InWindow(s, 1, 4, 16), " OBSERVER     \xB3 ");
  EXPECT_EQ(InWindow(s, 1, 5, 16), " MAP          \xB3 ");
  EXPECT_EQ(InWindow(s, 1, 6, 16), " GLOBE        \xB3 ");
  EXPECT_EQ(InWindow(s, 1, 7, 12), " SATELLITES ");
  EXPECT_EQ(InWindow(s, 1, 8, 15), "   1          \xB3");
  EXPECT_EQ(InWindow(s, 1, 15, 15), "   8          \xB3");
  EXPECT_EQ(InWindow(s, 1, 17, 15), " DATA PATH    \xB3");
  EXPECT_EQ(InWindow(s, 1, 18, 15), " MAP  PATH    \xB3");
  EXPECT_EQ(InWindow(s, 1, 19, 19), " USE METRIC SYSTEM ");
  EXPECT_EQ(InWindow(s, 1, 20, 22), " USE UTC OR LOCAL TIME");
  // One cell more than the text is read, so the blank at the end proves that nothing longer stands
  // there.
  EXPECT_EQ(InWindow(s, 17, kObserverRow, 5), "HOME ");
  EXPECT_EQ(InWindow(s, 17, SlotRow(2), 4), "ISS ");
  EXPECT_EQ(InWindow(s, 17, kDataPathRow, 6), "data/ ");
  EXPECT_EQ(InWindow(s, 25, 19, 7), "ENGLISH");
  EXPECT_EQ(InWindow(s, 25, 20, 5), " UTC ");
  EXPECT_EQ(AttrInWindow(s, 25, 19), kColours.Highlight());
  EXPECT_EQ(AttrInWindow(s, 1, 19), kColours.Normal());
  EXPECT_EQ(AttrInWindow(s, 1, 1), kColours.Title());
  EXPECT_EQ(AttrInWindow(s, 17, SlotRow(2)), kColours.Highlight());
  // The observer is being chosen.
  EXPECT_TRUE(s.ShowsOnRow("PRESS \x18\x19 TO SELECT OBSERVER  <\xC4\xC4\xD9 TO ACCEPT", 23));
  EXPECT_EQ(AttrInWindow(s, 17, kObserverRow), kColours.DataEntry());
}

// What a typed data path is kept as, and that the probe leaves nothing behind.
TEST(SystemConfiguration, TypedDataPathIsKeptWithItsSeparator) {
  struct Case {
    std::string keys;
    std::string kept;
  } cases[] = {
      {"\"sub\"", "sub/"},                            // the separator appended
      {"\"s u b\"", "sub/"},                          // blanks removed
      {"\"sub/\"", "sub/"},  {R"("sub\")", "sub\\"},  // a DOS separator is one too
      {"\"SUB\"", "SUB/"},                            // found whatever the case, kept as typed
      {"Ctrl+X", ""},                                 // empty: the current directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("sysconf_path");
    fs::create_directory("sub");
    // With no catalogues and no maps here, the screen opens on the data path and the typed keys go
    // straight into it. Enter takes the path and moves to the map path, where the snapshot is
    // made; Esc then brings the question and Enter answers it with the preset Y, which saves.
    ASSERT_EQ(RunHeadless(kToSystem + c.keys + " Enter snap=next Esc Enter" + kQuit), 0);
    EXPECT_EQ(ReadSettingsFile().data_path, c.kept);
    const auto next = ReadScreen(dir.Path(), "next");
    EXPECT_EQ(InWindow(next, 17, kDataPathRow, static_cast<int>(c.kept.size()) + 1), c.kept + " ");
    EXPECT_EQ(AttrInWindow(next, 17, kDataPathRow), kColours.Highlight()) << "shown in H";
    EXPECT_TRUE(next.ShowsOnRow("ENTER THE DRIVE AND SUBDIRECTORY FOR MAPS", 23)) << "next field";
    EXPECT_TRUE(NoProbeLeft(dir.Path()));
    EXPECT_TRUE(DirectoryNames(dir.Path() / "sub").empty());
  }
}

// Each refusal takes two keys, Enter to submit and Enter to close the dialog, after which the same
// field is edited again. Esc then gets out of it without a valid path, and the Y that follows
// saves the settings with both paths empty.
TEST(SystemConfiguration, MissingPathIsRefusedUntilEsc) {
  ScratchDir dir("sysconf_missing");
  dir.WriteFile("plain.txt", "x");
  ASSERT_EQ(RunHeadless(kToSystem +
                        "\"nowhere\" Enter snap=refused Enter snap=again "
                        "\"plain.txt\" Enter snap=file Enter Esc snap=question Enter" +
                        kQuit),
            0);
  for (const char* snap : {"refused", "file"}) {
    SCOPED_TRACE(snap);
    const auto refused = SnapLines(dir.Path(), snap);
    EXPECT_TRUE(Shows(refused, " *** ATTENTION - A PROBLEM EXISTS *** "));
    EXPECT_TRUE(Shows(refused, "THE PATH YOU IDENTIFIED DOES NOT EXIST"));
    EXPECT_TRUE(Shows(refused, "PRESS RETURN TO TRY AGAIN..."));
  }
  const auto again = ReadScreen(dir.Path(), "again");
  EXPECT_FALSE(again.Shows("DOES NOT EXIST"));
  // The refused text comes back with the separator already appended: nowhere was typed, nowhere/
  // is edited.
  EXPECT_EQ(InWindow(again, 17, kDataPathRow, 9), "nowhere/ ") << "edited again, as typed";
  EXPECT_EQ(AttrInWindow(again, 17, kDataPathRow), kColours.DataEntry());
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "question"), "IS EVERYTHING CORRECT (Y/N)?"));
  const core::SystemDefaults kept = ReadSettingsFile();
  EXPECT_EQ(kept.data_path, "") << "ESC left the path as it was";
  EXPECT_EQ(kept.map_path, "");
  EXPECT_TRUE(NoProbeLeft(dir.Path()));
  EXPECT_FALSE(fs::exists("nowhere"));
}

// Thirty letters and the separator make 31 characters. The directory does exist, so the length
// alone is what gets the path refused, and the data path stays empty after the Esc and the Y.
TEST(SystemConfiguration, PathTooLongForItsSeparatorIsRefused) {
  ScratchDir dir("sysconf_long");
  const std::string thirty(30, 'a');
  fs::create_directory(thirty);
  ASSERT_EQ(RunHeadless(kToSystem + "\"" + thirty + "\" Enter snap=long Enter Esc Enter" + kQuit),
            0);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "long"), "THE PATH YOU IDENTIFIED IS TOO LONG"));
  EXPECT_EQ(ReadSettingsFile().data_path, "");
}

// ESC leaves a path as it was; answering N goes back to the same field.
TEST(SystemConfiguration, EscInAPathAndNGoBackToIt) {
  ScratchDir dir("sysconf_path_esc");
  // Esc drops the typed zzz and asks the question; n and Enter lead back to the data path. The two
  // Escs at the end leave that field once more and then ignore the changes.
  ASSERT_EQ(
      RunHeadless(kToSystem + "\"zzz\" Esc snap=question \"n\" Enter snap=back Esc Esc" + kQuit),
      0);
  const auto question = ReadScreen(dir.Path(), "question");
  // The question fills 62 cells from column 5, up to column 66, which puts the answer in column
  // 67.
  EXPECT_EQ(InWindow(question, 5, 22, 62),
            "IS EVERYTHING CORRECT (Y/N)? (<\xC4\xD9 = Y   ESC = IGNORE CHANGES) ");
  EXPECT_EQ(InWindow(question, 67, 22, 1), "Y") << "the answer Y preset";
  EXPECT_EQ(InWindow(question, 17, kDataPathRow, 4), "    ") << "the path as it was";
  const auto back = ReadScreen(dir.Path(), "back");
  EXPECT_TRUE(back.ShowsOnRow("ENTER THE DRIVE AND SUBDIRECTORY FOR DATA", 23));
  EXPECT_FALSE(back.Shows("IS EVERYTHING CORRECT"));
}

// Unlike a path or a map, the observer on show is taken on Esc too. The list starts at CABIN, the
// first Down gives HUT, the second wraps round to HOME, and HOME is saved although Enter was not
// pressed in the field.
TEST(SystemConfiguration, EscInTheObserverFieldStillAssigns) {
  ScratchDir dir("sysconf_observer");
  testing::WriteCatalogues(
      {}, {testing::Site("HOME", 0, 51, 0, 0, 0), testing::Site("CABIN", 10, 60, 1, 0, 0),
           testing::Site("HUT", 20, 61, 1, 0, 0)});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_observer = "CABIN";
  testing::WriteSettings(d);
  ASSERT_EQ(RunHeadless(kToSystem + "snap=start Down snap=down Down snap=wrap Esc Enter" + kQuit),
            0);
  auto observer = [&](const char* snap) {
    return InWindow(ReadScreen(dir.Path(), snap), 17, kObserverRow, 6);
  };
  EXPECT_EQ(observer("start"), "CABIN ") << "starts at the default";
  EXPECT_EQ(AttrInWindow(ReadScreen(dir.Path(), "start"), 17, kObserverRow), kColours.DataEntry());
  EXPECT_TRUE(ReadScreen(dir.Path(), "start")
                  .ShowsOnRow("PRESS \x18\x19 TO SELECT OBSERVER  <\xC4\xC4\xD9 TO ACCEPT", 23));
  EXPECT_EQ(observer("down"), "HUT   ");
  EXPECT_EQ(observer("wrap"), "HOME  ");
  EXPECT_EQ(ReadSettingsFile().default_observer, "HOME");
}

// A default that names something from an empty table is blanked as soon as the screen opens,
// before a key is pressed. The file follows only after the question is answered with Y.
TEST(SystemConfiguration, NoObserversNoMapsEmptyTheirDefaults) {
  ScratchDir dir("sysconf_no_observers");
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_observer = std::string(30, 'G');  // all of it is cleared
  d.default_map = "OLD MAP";
  d.default_globe = "OLD GLOBE";
  d.default_satellites[3] = "OLD SAT";
  testing::WriteSettings(d);
  ASSERT_EQ(RunHeadless(kToSystem + "snap=open Esc Enter" + kQuit), 0);
  const auto open = ReadScreen(dir.Path(), "open");
  EXPECT_EQ(InWindow(open, 17, kObserverRow, 30), std::string(30, ' '));
  EXPECT_EQ(InWindow(open, 17, kMapRow, 15), std::string(15, ' '));
  EXPECT_EQ(InWindow(open, 17, SlotRow(4), 10), std::string(10, ' '));
  EXPECT_TRUE(open.ShowsOnRow("ENTER THE DRIVE AND SUBDIRECTORY FOR DATA", 23))
      << "moved on to the first field with something to choose";
  const core::SystemDefaults kept = ReadSettingsFile();
  EXPECT_EQ(kept.default_observer, "");
  EXPECT_EQ(kept.default_map, "");
  EXPECT_EQ(kept.default_globe, "");
  EXPECT_EQ(kept.default_satellites[3], "");
}

// Traces with the table A, B, C, where an empty slot starts at A. In the second case Down shows B,
// PgDn puts B in slot 1 and offers C in slot 2, PgDn puts C there and wraps to A in slot 3, Up
// goes back to C and Enter assigns it: B, C, C. In the third PgUp puts A in slot 1 and offers C in
// slot 8. In the fourth two PgDn reach slot 3, two Homes empty slots 3 and 2, and Enter keeps A in
// slot 1.
TEST(SystemConfiguration, SatelliteSlots) {
  struct Case {
    const char* what;
    std::array<std::string, 8> before;
    std::string keys;
    std::array<std::string, 8> after;
  } cases[] = {
      {"Home on slot 1 empties it and moves to slot 8",
       {"B", "", "", "", "", "", "", "C"},
       "Home snap=home Enter",
       {"", "", "", "", "", "", "", "C"}},
      {"PgDn assigns consecutive satellites to consecutive slots",
       {},
       "Down PgDn PgDn Up Enter",
       {"B", "C", "C", "", "", "", "", ""}},
      {"PgUp from slot 1 goes to slot 8 with the satellite before",
       {},
       "PgUp snap=up Enter",
       {"A", "", "", "", "", "", "", "C"}},
      {"Home clears from the bottom up",
       {"A", "B", "C", "", "", "", "", ""},
       "PgDn PgDn Home Home Enter",
       {"A", "", "", "", "", "", "", ""}},
      {"a name not in the table starts at the last satellite",
       {"GONE"},
       "Enter",
       {"C", "", "", "", "", "", "", ""}},
      {"ESC assigns the satellite on show", {}, "Down Esc", {"B", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("sysconf_slots");
    testing::WriteCatalogues(
        {testing::LowOrbit("A"), testing::LowOrbit("B"), testing::LowOrbit("C")}, {});
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.default_satellites = c.before;
    testing::WriteSettings(d);
    // ESC in the slots asks the question at once; Enter moves on to the data path first.
    const bool ends_with_esc = c.keys.ends_with("Esc");
    ASSERT_EQ(RunHeadless(kToSystem + "snap=first " + c.keys + (ends_with_esc ? "" : " Esc") +
                          " Enter" + kQuit),
              0);
    EXPECT_EQ(ReadSettingsFile().default_satellites, c.after);
    const auto first = ReadScreen(dir.Path(), "first");
    EXPECT_TRUE(
        first.ShowsOnRow("\x18\x19 SELECTS | PGUP/PGDN ASSIGNS | HOME CLEARS | RETURN = DONE", 23));
    EXPECT_EQ(AttrInWindow(first, 17, SlotRow(1)), kColours.DataEntry());
  }
  // The Home case once more, looking at the screen after Home.
  ScratchDir dir("sysconf_home");
  testing::WriteCatalogues({testing::LowOrbit("A"), testing::LowOrbit("B"), testing::LowOrbit("C")},
                           {});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites = {"B", "", "", "", "", "", "", "C"};
  testing::WriteSettings(d);
  ASSERT_EQ(RunHeadless(kToSystem + "Home snap=home Esc Esc" + kQuit), 0);
  const auto home = ReadScreen(dir.Path(), "home");
  EXPECT_EQ(InWindow(home, 17, SlotRow(1), 10), std::string(10, ' '));
  EXPECT_EQ(InWindow(home, 17, SlotRow(8), 2), "C ");
  EXPECT_EQ(AttrInWindow(home, 17, SlotRow(8)), kColours.DataEntry()) << "slot 8 is chosen now";
}

// Only entries 0, 3 and 5 of the map table have names. From EUROPE at 3, Down gives ASIA at 5,
// Down wraps to WORLD at 0, Down gives EUROPE again and Up goes back to WORLD, which Enter takes.
// The one globe is PACIFIC at 2, so it is offered although the default is OLD.
TEST(SystemConfiguration, MapAndGlobeChoices) {
  struct Case {
    const char* what;
    std::string keys;
    std::string map, globe;
  } cases[] = {
      {"Down wraps from 5 to 0 among the present entries",
       "snap=m0 Down snap=m1 Down snap=m2 Down snap=m3 Up snap=m4 Enter snap=g0 Enter Esc Enter",
       "WORLD", "PACIFIC"},
      {"ESC leaves the default map as it was", "Down Esc Enter", "EUROPE", "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("sysconf_maps");
    WriteMap(0, "WORLD");
    WriteMap(3, "EUROPE");
    WriteMap(5, "ASIA");
    WriteGlobe(2, "PACIFIC");
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.default_map = "EUROPE";
    d.default_globe = "OLD";
    testing::WriteSettings(d);
    ASSERT_EQ(RunHeadless(kToSystem + c.keys + kQuit), 0);
    const core::SystemDefaults kept = ReadSettingsFile();
    EXPECT_EQ(kept.default_map, c.map);
    // In the second case Esc skips the globe field, so OLD survives although no globe bears that
    // name; a default is emptied on opening only when its table has no entries at all.
    EXPECT_EQ(kept.default_globe, c.globe);
  }
  ScratchDir dir("sysconf_maps");  // the first case's snapshots are gone with its directory
  WriteMap(0, "WORLD");
  WriteMap(3, "EUROPE");
  WriteMap(5, "ASIA");
  WriteGlobe(2, "PACIFIC");
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_map = "EUROPE";
  testing::WriteSettings(d);
  // The first row of the table is run again for its snapshots, so that row has to stay first.
  ASSERT_EQ(RunHeadless(kToSystem + cases[0].keys + kQuit), 0);
  auto map = [&](const char* snap) {
    return InWindow(ReadScreen(dir.Path(), snap), 17, kMapRow, 7);
  };
  EXPECT_EQ(map("m0"), "EUROPE ");
  EXPECT_EQ(map("m1"), "ASIA   ");
  EXPECT_EQ(map("m2"), "WORLD  ");
  EXPECT_EQ(map("m3"), "EUROPE ");
  EXPECT_EQ(map("m4"), "WORLD  ");
  EXPECT_TRUE(ReadScreen(dir.Path(), "m0").ShowsOnRow("PRESS \x18\x19 TO SELECT MAP", 23));
  const auto g0 = ReadScreen(dir.Path(), "g0");
  EXPECT_EQ(InWindow(g0, 17, kGlobeRow, 8), "PACIFIC ")
      << "globe 0 has no name: the first there is";
  EXPECT_EQ(AttrInWindow(g0, 17, kMapRow), kColours.Highlight());
  EXPECT_TRUE(g0.ShowsOnRow("PRESS \x18\x19 TO SELECT GLOBE", 23));
}

// ESC at the question undoes every field, the metric flag too, and writes nothing; Y writes
// them all. The measure factors follow the flag as it then stands.
TEST(SystemConfiguration, ClosingAnswerRestoresOrWritesEverything) {
  struct Case {
    const char* answer;
    bool written;
  } cases[] = {{"Esc", false}, {"Enter", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScratchDir dir("sysconf_answer");
    testing::WriteCatalogues(
        {testing::LowOrbit("A"), testing::LowOrbit("B")},
        {testing::Site("HOME", 0, 51, 0, 0, 0), testing::Site("CABIN", 10, 60, 1, 0, 0)});
    fs::create_directory("sub");
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.default_observer = "HOME";
    d.default_satellites[0] = "A";
    testing::WriteSettings(d);
    const testing::ByteString before = ReadBytes("SYSTEM.DEF");
    app::Program program;
    int settings_writes = 0;
    // Returning 0 lets the step go on, so this hook only counts how often SYSTEM.DEF is created.
    program.platform.file_faults = [&](platform::FileStep step, const std::string& path) {
      if (step == platform::FileStep::kCreate && path.ends_with("SYSTEM.DEF")) ++settings_writes;
      return 0;
    };
    // Down Enter takes CABIN. In the slots Down goes from A to B, PgDn gives B to slot 1 and wraps
    // to A for slot 2, which Enter assigns. There are no maps or globes, so the data path is next
    // and takes sub; Enter keeps the empty map path, Ins Enter switches to English and Ins Esc
    // switches to local time and asks the question.
    ASSERT_EQ(RunHeadless(program, kToSystem +
                                       "Down Enter Down PgDn Enter \"sub\" Enter Enter "
                                       "Ins Enter Ins Esc " +
                                       c.answer + kQuit),
              0);
    core::SystemDefaults changed = d;
    changed.default_observer = "CABIN";
    changed.default_satellites[0] = "B";
    changed.default_satellites[1] = "A";
    changed.data_path = "sub/";
    changed.metric = 0;
    changed.utc = 0;
    const core::SystemDefaults& expected = c.written ? changed : d;
    // Comparing encoded records covers each stored field, those the keys did not touch included.
    EXPECT_EQ(testing::SettingsBytes(program.core.defaults), testing::SettingsBytes(expected));
    if (c.written) {
      EXPECT_EQ(ReadBytes("SYSTEM.DEF"), testing::SettingsBytes(changed));
      EXPECT_EQ(settings_writes, 1);
      EXPECT_NEAR(program.ui.factors.height_display.ToDouble(), 3.2808, 1e-9);
      EXPECT_NEAR(program.ui.factors.distance_display.ToDouble(), 0.62137, 1e-9);
      EXPECT_TRUE(program.core.objects.empty()) << "read again from the new data path";
    } else {
      EXPECT_EQ(ReadBytes("SYSTEM.DEF"), before);
      EXPECT_EQ(settings_writes, 0) << "not written";
      EXPECT_DOUBLE_EQ(program.ui.factors.height_display.ToDouble(), 1.0);
      EXPECT_EQ(program.core.objects.size(), 2u) << "nothing read again";
    }
    EXPECT_TRUE(NoProbeLeft(dir.Path()));
  }
}

// Which files are read again after the answer Y: the map data for a changed map path, the
// catalogues for a changed data path, and the catalogues once more when both changed.
TEST(SystemConfiguration, ChangedPathsReadTheirFilesAgain) {
  struct Case {
    bool data, maps;
    int catalogue_reads, map_reads;
  } cases[] = {
      {true, true, 2, 1},
      {true, false, 1, 0},
      {false, true, 0, 1},
      {false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("data ") + (c.data ? "changed" : "kept") + ", maps " +
                 (c.maps ? "changed" : "kept"));
    ScratchDir dir("sysconf_reload");
    fs::create_directories("data");
    fs::create_directories("maps");
    testing::WriteBytes("data/OBJECTS.DAT", testing::ObjectFileBytes({testing::LowOrbit("ISS")}));
    testing::WriteBytes("data/OBSERVER.DAT",
                        testing::ObserverFileBytes({testing::Site("HOME", 0, 51, 0, 0, 0)}));
    WriteMap(0, "WORLD", "maps/");
    app::Program program;
    int map_reads = -1;  // the start-up's own read is not counted
    auto load_maps = program.core.services.LoadViewParameters;
    // The original loader is copied before its place is taken, and the wrapper calls that copy;
    // without the call no map data would be loaded and the check of SmallMapTable would fail.
    program.core.services.LoadViewParameters = [&map_reads, load_maps] {
      ++map_reads;
      load_maps();
    };
    int object_reads = 0, observer_reads = 0;
    // The catalogues lie in data only. The start-up's attempt in the working directory finds none
    // and so adds nothing, which is why the counts stand at 0 when the data path is kept.
    program.platform.file_faults = [&](platform::FileStep step, const std::string& path) {
      if (step == platform::FileStep::kOpen && path.ends_with("OBJECTS.DAT")) ++object_reads;
      if (step == platform::FileStep::kOpen && path.ends_with("OBSERVER.DAT")) ++observer_reads;
      return 0;
    };
    // Enter alone keeps an empty path. With both changed the keys are data Enter, maps Enter, then
    // Esc in the metric field for the question and Enter for Y.
    const std::string keys = std::string(c.data ? "\"data\" Enter " : "Enter ") +
                             (c.maps ? "\"maps\" Enter " : "Enter ") + "Esc Enter";
    ASSERT_EQ(RunHeadless(program, kToSystem + keys + kQuit), 0);
    EXPECT_EQ(object_reads, c.catalogue_reads);
    EXPECT_EQ(observer_reads, c.catalogue_reads);
    EXPECT_EQ(map_reads, c.map_reads);
    EXPECT_EQ(program.core.objects.size(), c.data ? 1u : 0u);
    EXPECT_EQ(program.graphics.SmallMapTable[0].name, c.maps ? "WORLD" : "");
    const core::SystemDefaults kept = ReadSettingsFile();
    EXPECT_EQ(kept.data_path, c.data ? "data/" : "");
    EXPECT_EQ(kept.map_path, c.maps ? "maps/" : "");
  }
}

// The text track follows what was chosen here at once: local time and English measures.
TEST(SystemConfiguration, TextTrackShowsTheChosenTimeAndMeasures) {
  ScratchDir dir("sysconf_track");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0, 51, 1, 0, 0)});
  // Four Enters pass the observer, the slots and the two paths, and each Ins flips a flag, first
  // the measures, then the time. Enter on the last field does not ask the question, so an Esc is
  // needed for that before the Enter that says Y; the next Esc leaves the CONFIGURE menu and t
  // goes on to the text track from the main menu.
  ASSERT_EQ(RunHeadless(kToSystem + "Enter Enter Enter Enter Ins Enter Ins Enter Esc Enter Esc "
                                    "\"t\" Down Enter Enter Enter Enter wait=2s snap=track Esc Esc "
                                    "\"q\""),
            0);
  const auto track = SnapLines(dir.Path(), "track");
  EXPECT_TRUE(Shows(track, "Time (LOCAL)"));
  EXPECT_TRUE(Shows(track, "Altitude (MI)"));
  EXPECT_TRUE(Shows(track, "Slant Range (MI)"));
  EXPECT_FALSE(Shows(track, "(UTC)"));
}

// A save that fails leaves the old SYSTEM.DEF whole behind the error dialog; after ESC there
// the settings stay changed in memory, the catalogues are still read from the new data path
// and the CONFIGURE menu is back.
TEST(SystemConfiguration, FailedSaveKeepsTheOldFile) {
  ScratchDir dir("sysconf_save_fails");
  testing::WriteSettings(core::FactorySystemDefaults());
  fs::create_directory("data");
  testing::WriteBytes("data/OBJECTS.DAT", testing::ObjectFileBytes({testing::LowOrbit("ISS")}));
  testing::WriteBytes("data/OBSERVER.DAT",
                      testing::ObserverFileBytes({testing::Site("HOME", 0, 51, 0, 0, 0)}));
  const testing::ByteString before = ReadBytes("SYSTEM.DEF");
  app::Program program;
  // Number 101 is returned for the commit of SYSTEM.DEF alone and each time it is tried, so Enter
  // in the dialog would only bring the dialog back; the script leaves it with Esc.
  program.platform.file_faults = [](platform::FileStep step, const std::string& path) {
    return step == platform::FileStep::kCommit && path.ends_with("SYSTEM.DEF") ? 101 : 0;
  };
  ASSERT_EQ(RunHeadless(
                program,
                kToSystem + "\"data\" Enter Enter Ins Esc Enter snap=dialog Esc snap=menu" + kQuit),
            0);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "dialog"), "The disk you are trying to use is full"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "menu"), "SYSTEM"));
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "menu"), "DISK WRITE ERROR"));
  EXPECT_EQ(ReadBytes("SYSTEM.DEF"), before);
  EXPECT_EQ(program.core.defaults.metric, 0) << "kept in memory";
  EXPECT_EQ(program.core.defaults.data_path, "data/");
  EXPECT_EQ(program.core.objects.size(), 1u) << "the abandoned save does not stop the reading";
  EXPECT_EQ(program.core.observers.size(), 1u);
  EXPECT_NEAR(program.ui.factors.height_display.ToDouble(), 3.2808, 1e-9);
  EXPECT_TRUE(NoProbeLeft(dir.Path()));
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// F1 in every field shows that field's help page; after the help the same field goes on.
TEST(SystemConfiguration, F1ShowsTheFieldsHelp) {
  // The order of the titles is the order of the fields, because each round reaches its field with
  // one Enter more than the round before: none for the observer, three for the satellites, seven
  // for the time.
  const char* titles[] = {"SYSTEM - DEFAULT OBSERVER",  "SYSTEM - DEFAULT MAP",
                          "SYSTEM - DEFAULT GLOBE",     "SYSTEM - DEFAULT SATELLITES",
                          "SYSTEM - DATA PATH",         "SYSTEM - MAP PATH",
                          "SYSTEM - METRIC OR ENGLISH", "SYSTEM - UTC OR LOCAL TIME"};
  std::string to_field;
  for (const char* title : titles) {
    SCOPED_TRACE(title);
    ScratchDir dir("sysconf_help");
    fs::copy_file(fs::path(ORB21_TEST_SOURCE_DIR) / "data" / "HELP.TXT", "HELP.TXT");
    // Each table gets an entry so that no field is passed over; an empty one would put the count
    // of Enters out by one.
    testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0, 51, 0, 0, 0)});
    WriteMap(0, "WORLD");
    WriteGlobe(0, "ATLANTIC");
    ASSERT_EQ(RunHeadless(kToSystem + to_field + "snap=before F1 snap=help Esc snap=after Esc Esc" +
                          kQuit),
              0);
    EXPECT_TRUE(Shows(SnapLines(dir.Path(), "help"), title));
    EXPECT_EQ(SnapLines(dir.Path(), "after"), SnapLines(dir.Path(), "before"));
    to_field += "Enter ";
  }
}

}  // namespace
}  // namespace orb
