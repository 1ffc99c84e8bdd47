/*
 * Pins down the byte layout of the object, observer, system-defaults and colour records, and the
 * rules for loading and saving the tables built from them. Layout tests fill a record, encode it
 * into a plain byte buffer, compare bytes at literal offsets and usually decode the buffer again,
 * so a mistake made alike in encoder and decoder still shows. Text is stored as a length byte
 * followed by a fixed number of character places, which is why offsets advance by capacity plus
 * one. The last two tests work on real files in a scratch directory and depend on the order of
 * their writes, loads and saves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/printer_codes.h"
#include "core_test_support.h"

namespace orb {
namespace {

using core::kObjectRecordBytes;
using core::kObserverRecordBytes;
using testing::ByteString;

// Gives the six stored bytes of a number through Real6 itself, so the record tests check where a
// value lies and leave the number format aside.
ByteString Real6Bytes(double value) {
  const auto b = Real6(value).ToBytes();
  return ByteString(b.begin(), b.end());
}

// The range is half open and unchecked: offset + size must not exceed the buffer's length.
ByteString Slice(const ByteString& bytes, std::size_t offset, std::size_t size) {
  return ByteString(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST(RecordCodec, ObjectRecordFieldsLieAtTheirOffsets) {
  core::ObjectRecord r;
  r.name = "ISS";
  r.catalogue_number = 25544;
  r.epoch_year = -2;  // any 16-bit value, little-endian two's complement
  r.epoch_day = 355.25;
  r.decay_rate = 8.5e-5;
  r.inclination_deg = 51.64;
  r.right_ascension_deg = 200.5;
  r.eccentricity = 0.0005;
  r.argument_of_perigee_deg = 90.25;
  r.mean_anomaly_deg = 270.75;
  r.mean_motion_rev_per_day = 15.5;
  r.revolution_number = 48000;
  r.base_frequency_mhz = 145.8;
  ByteString bytes(kObjectRecordBytes);
  core::EncodeObjectRecord(r, bytes.data());
  EXPECT_EQ(Slice(bytes, 0, 4), (ByteString{3, 'I', 'S', 'S'}));
  // The name takes bytes 0 to 20: one length byte, three letters and these 17 zero bytes, so the
  // next field starts at 21.
  EXPECT_EQ(Slice(bytes, 4, 17), ByteString(17, 0));
  // -2 is 0xFFFE in 16 bits, stored low byte first. These two bytes are why the reals run from 21
  // to 27 and then resume at 29.
  EXPECT_EQ(Slice(bytes, 27, 2), (ByteString{0xFE, 0xFF}));
  // The catalogue and revolution numbers are in this list too: they are whole numbers in use but
  // are stored as six-byte reals.
  struct Field {
    std::size_t offset;
    double value;
  } reals[] = {{21, 25544},  {29, 355.25},  {35, 8.5e-5},  {41, 51.64}, {47, 200.5},
               {53, 0.0005}, {59, 90.25},   {65, 270.75},  {71, 15.5},  {77, 48000},
               {83, 145.8}};
  for (const Field& f : reals) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(Slice(bytes, f.offset, 6), Real6Bytes(f.value));
  }
  const core::ObjectRecord back = core::DecodeObjectRecord(bytes.data());
  EXPECT_EQ(back.name, "ISS");
  EXPECT_EQ(back.epoch_year, -2);
  // A six-byte real holds fewer significant bits than a double, so 51.64 does not come back
  // exactly; the decoded value is compared with the input rounded the same way.
  EXPECT_EQ(back.inclination_deg.ToDouble(), RoundToReal6(51.64));
  EXPECT_EQ(back.base_frequency_mhz.ToDouble(), RoundToReal6(145.8));
}

TEST(RecordCodec, ObserverRecordFieldsLieAtTheirOffsets) {
  core::ObserverRecord r;
  r.description = "Greenwich";
  r.longitude_deg = -0.0015;
  r.latitude_deg = 51.4769;
  r.time_zone_h = -5;
  r.minimum_elevation_deg = 10;
  r.height_m = 46;
  ByteString bytes(kObserverRecordBytes);
  core::EncodeObserverRecord(r, bytes.data());
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 10), "Greenwich");
  // The first real at 31 leaves the description a length byte and 30 characters; from there the
  // fields follow each other every six bytes.
  struct Field {
    std::size_t offset;
    double value;
  } reals[] = {{31, -0.0015}, {37, 51.4769}, {43, -5}, {49, 10}, {55, 46}};
  for (const Field& f : reals) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(Slice(bytes, f.offset, 6), Real6Bytes(f.value));
  }
  const core::ObserverRecord back = core::DecodeObserverRecord(bytes.data());
  EXPECT_EQ(back.description, "Greenwich");
  // 46 is a small whole number that the six-byte format holds exactly, so no rounding is needed in
  // the comparison.
  EXPECT_EQ(back.height_m.ToDouble(), 46.0);
}

TEST(RecordCodec, TextFieldsKeepToTheirCapacity) {
  // One length byte plus the capacity of 20; the capacity passed to the codec does not count the
  // length byte.
  std::uint8_t field[21];
  core::EncodeText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 20, field);
  EXPECT_EQ(field[0], 20);
  EXPECT_EQ(core::DecodeText(field, 20), "ABCDEFGHIJKLMNOPQRST");
  field[0] = 0xFF;  // a length byte beyond the capacity is cut to it
  EXPECT_EQ(core::DecodeText(field, 20), "ABCDEFGHIJKLMNOPQRST");
  field[0] = 3;  // only the counted characters matter
  EXPECT_EQ(core::DecodeText(field, 20), "ABC");
}

TEST(RecordCodec, FactorySystemDefaultsHaveTheListedBytes) {
  // The 0xAA filling makes any byte the encoder fails to write differ from the expected zeros, so
  // unused places must be cleared as well.
  ByteString bytes(core::kSystemDefaultsBytes, 0xAA);
  core::EncodeSystemDefaults(core::FactorySystemDefaults(), bytes.data());
  ByteString expected(core::kSystemDefaultsBytes, 0);
  const ByteString printer[8] = {{27, 77},   {27, 80}, {27, 87, 1}, {27, 87, 0},
                                 {27, 69},   {27, 70}, {27, 64},    {12}};
  for (std::size_t i = 0; i < 8; ++i) {
    // Each sequence has a 21-byte slot, eight of them filling bytes 0 to 167. The third starts at
    // 42 and reads 3, 27, 87, 1. The count is needed because the fourth sequence ends in a zero
    // byte that belongs to it.
    expected[21 * i] = static_cast<std::uint8_t>(printer[i].size());
    std::copy(printer[i].begin(), printer[i].end(), expected.begin() + 21 * i + 1);
  }
  expected[168] = 1;
  expected[169] = 1;
  EXPECT_EQ(bytes, expected);
}

TEST(RecordCodec, PrinterCodeTableHasTheScreenOrderAndTheRecordPlaces) {
  // Screen rows 6, 7, 9, 10, 12, 13, 15, 17: form feed is shown before reset, stored after it.
  const int rows[8] = {6, 7, 9, 10, 12, 13, 15, 17};
  // The last two are swapped: form feed is entry 6 in the table but slot 7 in the record, at byte
  // 147, while reset is entry 7 and slot 6, at byte 126.
  const std::size_t slots[8] = {0, 1, 2, 3, 4, 5, 7, 6};
  for (std::size_t i = 0; i < core::kPrinterCodeFields.size(); ++i) {
    const core::PrinterCodeField& field = core::kPrinterCodeFields[i];
    SCOPED_TRACE(field.key);
    EXPECT_EQ(field.row, rows[i]);
    EXPECT_EQ(field.record_slot, slots[i]);
    EXPECT_EQ(field.label.size(), 24u);
    EXPECT_EQ(field.label.substr(21), "\xB3  ");
    // Only this sequence set: its bytes stand at its place in the record, and read back there.
    core::SystemDefaults d;
    // The table entry holds a pointer to a member, so the same code reaches whichever sequence the
    // entry names.
    d.*field.code = "\x1B" "X";
    ByteString bytes(core::kSystemDefaultsBytes, 0);
    core::EncodeSystemDefaults(d, bytes.data());
    EXPECT_EQ(bytes[21 * field.record_slot], 2);
    EXPECT_EQ(bytes[21 * field.record_slot + 2], 'X');
    EXPECT_EQ(core::DecodeSystemDefaults(bytes.data()).*field.code, "\x1B" "X");
    // Compares with the earlier entries only, which covers each pair once; two entries sharing a
    // member would edit the same sequence.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(core::kPrinterCodeFields[j].code, field.code);
  }
  EXPECT_EQ(core::kPrinterCodeFields[6].label, " FORM FEED           \xB3  ");
  EXPECT_EQ(core::kPrinterCodeFields[7].key, "reset");
}

TEST(RecordCodec, SystemDefaultsRoundTripsEveryField) {
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.metric = 0;
  d.utc = 7;  // flags are kept as they stand
  d.map_path = "C:\\ORB\\MAPS\\";
  d.data_path = "C:\\ORB\\DATA\\";
  for (int i = 0; i < 8; ++i) d.default_satellites[i] = "SAT" + std::to_string(i);
  d.default_observer = "HOME";
  d.default_map = "WORLD";
  d.default_globe = "EUROPE";
  ByteString bytes(core::kSystemDefaultsBytes);
  core::EncodeSystemDefaults(d, bytes.data());
  // Both paths are 12 characters long. Their length bytes at 170 and 201 are 31 apart, giving each
  // path room for 30 characters.
  EXPECT_EQ(bytes[170], 12);
  EXPECT_EQ(bytes[201], 12);
  // The eighth satellite starts at 232 + 147 = 379: length 4, then S, A, T, and the digit at 383.
  // The next field follows 21 bytes on, at 400.
  EXPECT_EQ(bytes[232 + 21 * 7], 4);
  EXPECT_EQ(bytes[232 + 21 * 7 + 4], '7');
  EXPECT_EQ(bytes[400], 4);
  EXPECT_EQ(bytes[431], 5);
  EXPECT_EQ(bytes[447], 6);
  const core::SystemDefaults back = core::DecodeSystemDefaults(bytes.data());
  // The explicit length 3 keeps the closing zero byte, at which a string built from the bare
  // literal would end.
  EXPECT_EQ(back.double_width_off, std::string("\x1B" "W\x00", 3));
  EXPECT_EQ(back.metric, 0);
  EXPECT_EQ(back.utc, 7);
  EXPECT_EQ(back.map_path, d.map_path);
  EXPECT_EQ(back.data_path, d.data_path);
  EXPECT_EQ(back.default_satellites, d.default_satellites);
  EXPECT_EQ(back.default_observer, "HOME");
  EXPECT_EQ(back.default_map, "WORLD");
  EXPECT_EQ(back.default_globe, "EUROPE");
}

TEST(RecordCodec, ColorSetInFileOrderAndKeptToSixteenColours) {
  std::uint8_t bytes[12];
  core::EncodeColorSet(ui::ColorSet{}, bytes);
  EXPECT_EQ(ByteString(bytes, bytes + 12), (ByteString{4, 0, 15, 1, 4, 15, 4, 7, 7, 7, 1, 6}));
  // Each of the first eleven values is its position counted from one, so a decoded member tells
  // which byte it came from. The last keeps only its low four bits: 0xF3 becomes 3.
  const std::uint8_t odd[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xF3};
  const ui::ColorSet c = core::DecodeColorSet(odd);
  EXPECT_EQ(c.screen, 1);
  EXPECT_EQ(c.shadow, 2);
  EXPECT_EQ(c.normal_fg, 3);
  EXPECT_EQ(c.error_fg, 7);
  EXPECT_EQ(c.normal_bg, 8);
  EXPECT_EQ(c.error_bg, 3);
}

TEST(RecordCodec, ToolLoadersFollowTheLoadingRules) {
  testing::ScratchDir dir("codec_loaders");
  std::vector<core::ObjectRecord> records;
  for (int i = 0; i < 103; ++i) records.push_back(testing::Satellite("SAT" + std::to_string(i), i));
  // Fifteen characters fit the record's 20-character field, yet loading into the table shortens
  // the name to ten and counts it in names_cut.
  records[0].name = "FIFTEEN CHARSXX";
  ByteString bytes = testing::ObjectFileBytes(records);
  bytes.resize(bytes.size() + 40, 0x55);  // a partial last record
  testing::WriteBytes("OBJ.DAT", bytes);
  core::ObjectTable table;
  core::LoadNotes notes;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJ.DAT", table, error, notes)) << error;
  EXPECT_EQ(table.size(), 100u);
  EXPECT_EQ(table[0].name, "FIFTEEN CH");
  EXPECT_EQ(table[99].name, "SAT99");
  // Of 103 whole records the table takes the first 100. The other three and the 40 trailing bytes
  // are reported in the notes, and the load still succeeds.
  EXPECT_EQ(notes.records_ignored, 3u);
  EXPECT_EQ(notes.partial_bytes, 40u);
  EXPECT_EQ(notes.names_cut, 1u);

  EXPECT_FALSE(core::LoadObjectTable("MISSING.DAT", table, error));
  EXPECT_NE(error.find("FILE NOT FOUND"), std::string::npos);

  core::ObserverTable observers = {testing::Observer("HOME", 1.5)};
  ASSERT_TRUE(core::SaveObserverTable("OBS.DAT", observers, error)) << error;
  // One observer gives a file of exactly one record, so the file has no header or trailer.
  EXPECT_EQ(std::filesystem::file_size("OBS.DAT"), kObserverRecordBytes);
  core::ObserverTable back;
  ASSERT_TRUE(core::LoadObserverTable("OBS.DAT", back, error));
  EXPECT_EQ(back.at(0).longitude_deg.ToDouble(), 1.5);

  // 462 bytes fall short of a whole defaults record; unlike the object table's partial tail, this
  // makes the load fail.
  testing::WriteBytes("SHORT.DEF", ByteString(462, 0));
  core::SystemDefaults defaults;
  EXPECT_FALSE(core::LoadSystemDefaults("SHORT.DEF", defaults, error));
  EXPECT_NE(error.find("READ PAST END"), std::string::npos);
}

// orbtool's update: the save requires the file to be the one it loaded, so what another program
// saved between orbtool's load and save is never overwritten; a file that was not there must
// still be missing.
TEST(RecordCodec, AnUpdateIsNotSavedOverAFileChangedSinceItsLoad) {
  testing::ScratchDir dir("codec_unchanged_since");
  std::string error;
  const core::ObjectTable mine = {testing::Satellite("MINE", 1)};
  const ByteString theirs = testing::ObjectFileBytes({testing::Satellite("THEIRS", 2)});
  // Writes the other content under another name and renames it into place, so OBJ.DAT is replaced
  // as a whole, or created if it is absent.
  auto replace_with_theirs = [&] {
    testing::WriteBytes("new.dat", theirs);
    std::filesystem::rename("new.dat", "OBJ.DAT");
  };
  // Loaded, then changed by another program.
  testing::WriteBytes("OBJ.DAT", testing::ObjectFileBytes({testing::Satellite("OLD", 3)}));
  core::ObjectTable table;
  core::LoadNotes notes;
  ASSERT_TRUE(core::LoadObjectTable("OBJ.DAT", table, error, notes)) << error;
  replace_with_theirs();
  // The stamp was taken when the file held OLD. It no longer matches, so the save must fail, set
  // the error and leave the other program's bytes in place.
  EXPECT_FALSE(core::SaveObjectTable("OBJ.DAT", mine, error, &notes.stamp));
  EXPECT_NE(error.find("changed by another program"), std::string::npos) << error;
  EXPECT_EQ(testing::ReadBytes("OBJ.DAT"), theirs);
  // Missing when looked at, created since.
  std::filesystem::remove("OBJ.DAT");
  // A default-made stamp stands for a file that was not there; the save then fails because OBJ.DAT
  // now exists.
  const platform::FileStamp none;
  replace_with_theirs();
  EXPECT_FALSE(core::SaveObjectTable("OBJ.DAT", mine, error, &none));
  EXPECT_EQ(testing::ReadBytes("OBJ.DAT"), theirs);
  // Unchanged since its load: saved.
  ASSERT_TRUE(core::LoadObjectTable("OBJ.DAT", table, error, notes)) << error;
  // The load just before renewed notes.stamp for the present content; with the stamp of the first
  // load this save would be refused.
  EXPECT_TRUE(core::SaveObjectTable("OBJ.DAT", mine, error, &notes.stamp)) << error;
  EXPECT_EQ(testing::ReadBytes("OBJ.DAT"), testing::ObjectFileBytes(mine));
}

}  // namespace
}  // namespace orb
