// SETUP SATELLITES: the name, catalogue number, elements and base frequency of a satellite.
#include <cstdint>

#include "core/files.h"
#include "setup/editor.h"
#include "setup/setup.h"
#include "ui/format.h"
#include "ui/help_topics.h"

namespace orb::setup {
namespace {

using core::ObjectRecord;
using SatelliteField = Field<ObjectRecord>;

// The element sets in use: the first satellite launched to the end of the century.
constexpr int kFirstEpochYear = 1957;
// Both ends are accepted: 1957 and 2099 are stored as typed.
constexpr int kLastEpochYear = 2099;
// Six-digit catalogue numbers, as element data has them now.
constexpr double kLargestCatalogueNumber = 999999;

// Where a number field stands, how it is shown when its satellite becomes current and while
// and after it is edited, and its limits: a value stored below `lower` becomes `below`, one
// above `upper` becomes `above`.
struct RealField {
  int column, row;
  // The blanks cleared and the width of the formatted number are separate: the decay rate clears
  // 10 columns and is formatted 8 wide.
  int shown_clear, shown_width, shown_decimals;
  // edit_width serves three purposes: the columns cleared around an edit, the characters the field
  // editor takes, and the width the number is formatted in for editing.
  int edit_width, decimals;
  int help_topic;
  Real6 ObjectRecord::*member;
  // The replacement need not equal the limit. With an upper limit of 366 and 365.9999999 above it,
  // an epoch day of 366 stays and 367 becomes 365.9999999.
  double lower, below, upper, above;
};

// Builds the three callbacks of a number field from one table row. Each captures f by value,
// because the RealField passed in is a temporary that is gone by the time RunEditor calls them.
SatelliteField MakeField(const RealField& f) {
  return {.column = f.column,
          .row = f.row,
          .shown_clear = f.shown_clear,
          .edit_clear = f.edit_width,
          .edit_width = f.edit_width,
          .accepted = ui::CharSetOf("0123456789+-."),
          .help_topic = f.help_topic,
          .shown =
              [f](const ObjectRecord& r, const ui::Ui&) {
                return ui::Fixed((r.*f.member).ToDouble(), f.shown_width, f.shown_decimals);
              },
          .edited =
              [f](const ObjectRecord& r, const ui::Ui&) {
                // This text goes back through store on each visit that does not end with ESC, even
                // if nothing was typed, so decimals sets the precision the record keeps. Lowering
                // it would round values merely by moving through the field.
                return ui::Fixed((r.*f.member).ToDouble(), f.edit_width, f.decimals);
              },
          .store =
              [f](ObjectRecord& r, const std::string& text, const ui::Ui&) {
                // Compared once stored, so the limits meet the value the record holds.
                r.*f.member = FieldNumber(text);
                // The limits below are converted to Real6 as well, so both sides carry the same
                // rounding and a typed 9999.999999 compares equal to its limit instead of slightly
                // beyond it.
                const double stored = (r.*f.member).ToDouble();
                // Text that is no number arrives here as 0. For the mean motion, whose lower limit
                // is 0.001, an emptied field therefore ends as 0.001, so zero is never stored from
                // the editor.
                if (stored < Real6(f.lower).ToDouble()) r.*f.member = f.below;
                // Tests the value read before the line above could replace it; as each lower limit
                // lies under its upper one, at most one of the two replacements happens.
                if (stored > Real6(f.upper).ToDouble()) r.*f.member = f.above;
              }};
}

// Unpadded, unlike the 4-column text of shown, because FieldInteger is to read it back: a year of
// 0 is edited as "0".
std::string YearText(const ObjectRecord& r, const ui::Ui&) {
  return std::to_string(r.epoch_year);
}

SatelliteField EpochYearField() {
  return {.column = 2,
          .row = 7,
          .shown_clear = 4,
          .edit_clear = 4,
          .edit_width = 4,
          .accepted = ui::CharSetOf("0123456789"),
          .help_topic = help::kTopicSatelliteEpochYear,
          .shown = [](const ObjectRecord& r, const ui::Ui&) { return ui::Width(r.epoch_year, 4); },
          .edited = &YearText,
          .store =
              [](ObjectRecord& r, const std::string& text, const ui::Ui&) {
                // Four-digit years of the element sets in use; any other year is stored as 0.
                const int year = FieldInteger(text);
                // The range test comes before the narrowing: FieldInteger can return up to 65535,
                // more than an int16_t holds, but only 0 or 1957 to 2099 reaches the cast. A
                // two-digit year is not completed, so "99" is stored as 0.
                r.epoch_year = static_cast<std::int16_t>(
                    year < kFirstEpochYear || year > kLastEpochYear ? 0 : year);
              }};
}

// The values lie within the limits of their fields, so stepping through a new record without
// typing changes none of them. The empty name sorts ahead of all others when the editor closes.
// RunEditor also adds one of these when it finds the table empty, including after the last record
// is removed.
ObjectRecord NewSatellite() {
  return {.name = "",
          .catalogue_number = 0.0,
          .epoch_year = 1990,
          .epoch_day = 1.0,
          .decay_rate = 0.0,
          .inclination_deg = 0.0,
          .right_ascension_deg = 0.0,
          .eccentricity = 0.0,
          .argument_of_perigee_deg = 0.0,
          .mean_anomaly_deg = 0.0,
          .mean_motion_rev_per_day = 1.0,
          .revolution_number = 1.0,
          .base_frequency_mhz = 0.0};
}

}  // namespace

// Edits core.objects in place, so there is no way to leave without keeping the changes: ESC is
// what sorts the table and writes the file.
void SatelliteEditor(core::Core& core) {
  // Has to come before the run, since it may read the table again from disk; returning here also
  // skips the write at the end of RunEditor, which would replace the file with a partly read
  // table.
  if (!PrepareCatalogue(core, core::kObjectFile, "SATELLITES")) return;
  using R = ObjectRecord;
  // The order of the fields is the order Enter and Down visit them in, and a field's row and
  // column have to agree with its label above it.
  const EditorScreen<ObjectRecord> screen{
      .title = "SETUP SATELLITES",
      .labels = {{10, 3, "OBJECT FILE NUMBER"},
                 {2, 4, "NAME"},
                 {24, 4, "CATALOG #"},
                 {2, 6, "EPOCH YEAR"},
                 {14, 6, "EPOCH DAY"},
                 {2, 8, "DECAY RATE"},
                 {2, 10, "INCLINATION"},
                 {20, 10, "RIGHT ASCENSION"},
                 {2, 12, "ECCENTRICITY"},
                 {2, 14, "ARG. OF PERIGEE"},
                 {20, 14, "MEAN ANOMALY"},
                 {2, 16, "MEAN MOTION"},
                 {2, 18, "REVOLUTION #"},
                 {2, 20, "BASE FREQUENCY (MHZ)"}},
      .keys_hint = "F2 = ADD OBJECT  F3 = REMOVE OBJECT",
      .pages_hint = "PGUP/PGDN = CHANGE OBJECT",
      .number_column = 30,
      .number_right_aligned = false,
      .removal_warning = "YOU ARE ABOUT TO DELETE AN OBJECT.",
      .removal_proceed = "PRESS <\xC4\xC4\xD9  TO PROCEED WITH THIS.",
      .fields =
          {
              {.column = 2,
               .row = 5,
               .shown_clear = 10,
               .edit_clear = 10,
               .edit_width = 10,
               .accepted = ui::CharRange(' ', 'z'),
               .help_topic = help::kTopicSatelliteName,
               .shown = [](const R& r, const ui::Ui&) { return r.name; },
               .edited = [](const R& r, const ui::Ui&) { return r.name; },
               .store = [](R& r, const std::string& text,
                           const ui::Ui&) { r.name = text.substr(0, 20); }},
              MakeField({24, 5, 7, 7, 0, 7, 0, help::kTopicSatelliteCatalogNumber,
                         &R::catalogue_number, 0, 0, kLargestCatalogueNumber,
                         kLargestCatalogueNumber}),
              EpochYearField(),
              MakeField({14, 7, 13, 13, 9, 13, 9, help::kTopicSatelliteEpochDay, &R::epoch_day, 0,
                         0, 366, 365.9999999}),
              MakeField({2, 9, 10, 8, 8, 11, 8, help::kTopicSatelliteDecayRate, &R::decay_rate, -10,
                         -9.9999999, 10, 9.9999999}),
              MakeField({2, 11, 9, 9, 5, 9, 5, help::kTopicSatelliteInclination,
                         &R::inclination_deg, 0, 0, 180, 180}),
              MakeField({20, 11, 10, 10, 6, 10, 6, help::kTopicSatelliteRightAscension,
                         &R::right_ascension_deg, 0, 0, 360, 360}),
              MakeField({2, 13, 10, 10, 8, 10, 8, help::kTopicSatelliteEccentricity,
                         &R::eccentricity, 0, 0, 10, 9.999999}),
              MakeField({2, 15, 10, 10, 6, 10, 6, help::kTopicSatelliteArgPerigee,
                         &R::argument_of_perigee_deg, 0, 0, 360, 360}),
              MakeField({20, 15, 10, 10, 6, 10, 6, help::kTopicSatelliteMeanAnomaly,
                         &R::mean_anomaly_deg, 0, 0, 360, 360}),
              MakeField({2, 17, 11, 11, 8, 11, 8, help::kTopicSatelliteMeanMotion,
                         &R::mean_motion_rev_per_day, 0.001, 0.001, 20, 20}),
              MakeField({2, 19, 5, 5, 0, 5, 0, help::kTopicSatelliteRevolution,
                         &R::revolution_number, 0, 0, 99999, 99999}),
              // Shown 11 wide over the 7 columns cleared for it.
              MakeField({2, 21, 7, 11, 6, 11, 6, help::kTopicSatelliteBaseFrequency,
                         &R::base_frequency_mhz, 0, 0, 9999.999999, 9999.999999}),
          },
      .blank = &NewSatellite,
      .sort_key = [](const R& r) -> const std::string& { return r.name; },
      .write = [](core::Core& c) { core::WriteObjectFile(c, c.satellite_file_name); },
  };
  // The write callback is handed only core, so the table edited here must be the one core holds.
  RunEditor(core, core.objects, screen);
}

}  // namespace orb::setup
