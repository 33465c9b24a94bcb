// Main-menu entry D: the security table, one entry per screen, edited in place in the table's
// `Entry`; every change the operator agrees to is in the file at once.
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/form.h"
#include "console/key_codes.h"
#include "console/key_table.h"
#include "doorfiles/security_table.h"
#include "dos/line_output.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr int16_t kFieldCount = 9;
constexpr int16_t kFieldColumn = 4;
constexpr int16_t kTextColumn = 45;
constexpr int16_t kKeyBarRow = 25;
constexpr int32_t kHighestIndex = 110;  // a table of 111 entries takes no more

void DrawFixedTexts(Console& console) {
  static constexpr struct {
    int16_t row;
    const char* text;
  } kTexts[] = {
      {7, "Security Level Range (0-110)"},        {9, "If a users level does not exist in"},
      {10, "Table and you have a record with"},   {11, "level set to (0) then that level(s)"},
      {12, "values will become users defaults."}, {18, "New Account Starting Time Value."},
      {19, "New Account Starting Byte Value."},
  };
  console.SetTextColour(Colour::kLightCyan);
  for (const auto& t : kTexts) {
    console.GotoXY(kTextColumn, t.row);
    console.WriteStr(t.text);
  }
}

// The form of one entry, edited in the table's `Entry` but for the maximum bytes per day,
// which is edited as `bytes_per_day` (see EditCurrentEntry).
std::array<FormField, kFieldCount> SecurityForm(SecurityEntry& entry, int32_t& bytes_per_day) {
  constexpr int16_t x = kFieldColumn;
  return {{
      {{x, 7, "Users Security Level . . . ", 3, 0, 110}, &entry.level},
      {{x, 9, "Maximum Time Balance . . . ", 5, 0, 32000}, &entry.max_time_balance},
      {{x, 10, "Maximum Time Used Per Day. ", 5, 0, 32000}, &entry.max_time_per_day},
      {{x, 12, "Maximum Byte Balance . . . ", 8, 0, 99'999'999}, &entry.max_byte_balance},
      {{x, 13, "Maximum Bytes Used Per Day ", 8, 0, 32767}, &bytes_per_day},
      {{.x = x, .y = 15, .label = "Annual Charge For Storing Time  ", .width = 8, .decimals = 3},
       &entry.annual_time_charge},
      {{.x = x, .y = 16, .label = "Annual Charge For Storing Bytes ", .width = 8, .decimals = 3},
       &entry.annual_byte_charge},
      {{x, 18, "Default New User TIME Level. .  ", 5, 0, 32767}, &entry.new_user_time},
      {{x, 19, "Default New User BYTE Level. .  ", 5, 0, 32767}, &entry.new_user_bytes},
  }};
}

// Reads the current entry, shows it and edits it from `resume_field`, then asks whether to
// save what changed. Answers the key that ended the form; `resume_field` is where it ended.
uint8_t EditCurrentEntry(Console& console, SecurityTable& table, int16_t& resume_field) {
  if (table.CurrentIndex() < 0) {
    table.SetCurrentIndex(table.LastIndex());
  } else if (table.CurrentIndex() > table.LastIndex()) {
    table.SetCurrentIndex(0);
  }
  table.ReadCurrent();
  ShowRecordNumber(console, 4, 5, table.CurrentIndex(), table.LastIndex());
  // A stored maximum too large for the entry shows as stored and stays unless it is edited.
  const int32_t bytes_per_day_shown = table.MaxBytesPerDayShown();
  int32_t bytes_per_day = bytes_per_day_shown;
  const std::array<FormField, kFieldCount> fields = SecurityForm(table.Entry(), bytes_per_day);
  const Form form{fields, Colour::kGreen};
  ShowForm(console, form);
  ShowPrompt(console, "Edit Entries, (Up, Dn, PgUp, PgDn), (ESC) to Exit");
  const uint8_t key = RunForm(console, form, resume_field);
  if (bytes_per_day != bytes_per_day_shown) {
    table.SetMaxBytesPerDay(static_cast<int16_t>(bytes_per_day));
  }
  if (table.IsChanged()) {
    ShowPrompt(console, "");
    if (AskYesNo(console, {28, 23, "Save Change's (y/n)? ( )"})) table.WriteCurrent();
  }
  return key;
}

// A table another program keeps open is left as it is, said on the status line.
template <typename Change>
void UnlessInUse(Console& console, Change change) {
  try {
    change();
  } catch (const FileInUse& busy) {
    ShowError(console, busy.status_text());
  }
}

void SortTable(Console& console, SecurityTable& table) {
  ShowPrompt(console, "Sorting Table, Please Wait ...");
  console.Show();  // a large table on a slow disk takes a moment
  UnlessInUse(console, [&] { table.SortByLevel(); });
}

void AddEntry(Console& console, SecurityTable& table) {
  if (table.LastIndex() >= kHighestIndex) {
    StrikeAnyKey(console, "Maximum Records Possible Is (110)");
  } else {
    table.AddEntry();
  }
}

void DeleteEntry(Console& console, SecurityTable& table) {
  // The table keeps at least one entry: the door needs one to read.
  UnlessInUse(console, [&] {
    if (!table.DeleteEntry()) ShowError(console, "The Only Entry In The Table Can't Be Deleted!");
  });
}

// The keys that end the form and what each does once the entry is left (Esc leaves the
// editor); any other ending key reads and shows the same entry again. A function key's help
// is shown on the key bar.
constexpr KeyAction<Console, SecurityTable> kSecurityKeys[] = {
    {kKeyPgUp,
     [](Console&, SecurityTable& table) { table.SetCurrentIndex(table.CurrentIndex() - 1); }},
    {kKeyPgDn,
     [](Console&, SecurityTable& table) { table.SetCurrentIndex(table.CurrentIndex() + 1); }},
    {kKeyF3, AddEntry, "Add"},
    {kKeyF4, SortTable, "Sort"},
    {kKeyF5, DeleteEntry, "Del"},
    {kKeyEsc, nullptr},
};

// The bar of the ten function keys on row 25, each key's help from the table after its name.
void DrawKeyBar(Console& console) {
  constexpr std::string_view kBar =
      "F1-    F2-     F3-     F4-     F5-     F6-     F7-     F8-     F9-     F0-    ";
  console.SetTextBackground(Colour::kBlue);
  console.SetTextColour(Colour::kLightCyan);
  console.GotoXY(2, kKeyBarRow);
  console.WriteStr(kBar);
  console.SetTextColour(Colour::kYellow);
  for (const auto& row : kSecurityKeys) {
    if (row.help.empty()) continue;
    const int number = row.key - kKeyF1 + 1;  // F10 is "F0" on the bar
    const char name[] = {'F', static_cast<char>('0' + number % 10), '-'};
    console.GotoXY(2 + static_cast<int>(kBar.find(std::string_view(name, 3)) + 3), kKeyBarRow);
    console.WriteStr(row.help);
  }
  console.SetTextColour(Colour::kWhite);
  console.SetTextBackground(Colour::kBlack);
}

// The table, or none when another run is converting it: said on the status line.
std::unique_ptr<SecurityTable> OpenTable(Console& console, ConfigFile& config) {
  try {
    return std::make_unique<SecurityTable>(console.host(), config.DoorFile(kSecurityTableFile));
  } catch (const FileInUse& busy) {
    ShowError(console, busy.status_text().empty()
                           ? "Security Table Is Being Converted By Another Run, Try Again Later!"
                           : busy.status_text());
    return nullptr;
  }
}

}  // namespace

void SecurityEditor(Console& console, ConfigFile& config) {
  std::unique_ptr<SecurityTable> opened = OpenTable(console, config);
  if (opened == nullptr) return;
  SecurityTable& table = *opened;
  ShowTitle(console, "The Hoardhouse Security Table Editor");
  ClearWorkArea(console);
  DrawFixedTexts(console);
  DrawKeyBar(console);
  int16_t resume_field = 1;
  while (DoKey(kSecurityKeys, EditCurrentEntry(console, table, resume_field), console, table)) {
  }
  if (table.Modified()) SortTable(console, table);
  console.GotoXY(1, kKeyBarRow);
  WriteSpaces(console, 79);
}

}  // namespace hord
