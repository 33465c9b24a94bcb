// Main-menu entry D: the security table, one entry per screen, edited in place in the table's
// `Entry`; every change the operator agrees to is in the file at once.
#include <utility>

#include "console/console.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "doorfiles/security_table.h"
#include "dos/line_output.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFields = 9;
constexpr int16_t kFieldColumn = 4;
constexpr int16_t kTextColumn = 45;
constexpr int16_t kKeyBarRow = 25;
constexpr int32_t kHighestIndex = 110;  // a table of 111 entries takes no more

void DrawFixedTexts() {
  static constexpr struct {
    int16_t row;
    const char* text;
  } kTexts[] = {
      {7, "Security Level Range (0-110)"},        {9, "If a users level does not exist in"},
      {10, "Table and you have a record with"},   {11, "level set to (0) then that level(s)"},
      {12, "values will become users defaults."}, {18, "New Account Starting Time Value."},
      {19, "New Account Starting Byte Value."},
  };
  SetTextColour(Colour::kLightCyan);
  for (const auto& t : kTexts) {
    GotoXY(kTextColumn, t.row);
    WriteStr(t.text);
  }
}

void DrawKeyBar() {
  SetTextBackground(Colour::kBlue);
  SetTextColour(Colour::kLightCyan);
  GotoXY(2, kKeyBarRow);
  WriteStr("F1-    F2-     F3-     F4-     F5-     F6-     F7-     F8-     F9-     F0-    ");
  SetTextColour(Colour::kYellow);
  for (auto [column, name] : {std::pair{20, "Add"}, {28, "Sort"}, {36, "Del"}}) {
    GotoXY(column, kKeyBarRow);
    WriteStr(name);
  }
  SetTextColour(Colour::kWhite);
  SetTextBackground(Colour::kBlack);
}

// Field `field` of the entry shown or edited, then the field to go to next.
void SecurityFields(FieldMode mode, int16_t& field, SecurityTable& table) {
  const int16_t x = kFieldColumn;
  SecurityEntry& entry = table.Entry();
  switch (field) {
    case 1:
      EditInteger(mode, x, 7, "Users Security Level . . . ", entry.level, 3, 0, 110, LastKey);
      break;
    case 2:
      EditInteger(mode, x, 9, "Maximum Time Balance . . . ", entry.max_time_balance, 5, 0, 32000,
                  LastKey);
      break;
    case 3:
      EditInteger(mode, x, 10, "Maximum Time Used Per Day. ", entry.max_time_per_day, 5, 0, 32000,
                  LastKey);
      break;
    case 4:
      EditLongInt(mode, x, 12, "Maximum Byte Balance . . . ", entry.max_byte_balance, 8, 0,
                  99'999'999, LastKey);
      break;
    case 5: {
      // A stored maximum too large for the entry shows as stored and stays unless it is edited.
      const int32_t shown = table.MaxBytesPerDayShown();
      int32_t per_day = shown;
      EditLongInt(mode, x, 13, "Maximum Bytes Used Per Day ", per_day, 8, 0, 32767, LastKey);
      if (per_day != shown) table.SetMaxBytesPerDay(static_cast<int16_t>(per_day));
      break;
    }
    case 6:
      EditReal(mode, x, 15, "Annual Charge For Storing Time  ", entry.annual_time_charge, 8, 3,
               LastKey);
      break;
    case 7:
      EditReal(mode, x, 16, "Annual Charge For Storing Bytes ", entry.annual_byte_charge, 8, 3,
               LastKey);
      break;
    case 8:
      EditInteger(mode, x, 18, "Default New User TIME Level. .  ", entry.new_user_time, 5, 0, 32767,
                  LastKey);
      break;
    case 9:
      EditInteger(mode, x, 19, "Default New User BYTE Level. .  ", entry.new_user_bytes, 5, 0,
                  32767, LastKey);
      break;
  }
  StepField(mode, field, kFields, LastKey);
}

void SortTable(SecurityTable& table) {
  ShowPrompt("Sorting Table, Please Wait ...");
  table.SortByLevel();
}

}  // namespace

void SecurityEditor(ConfigFile& config) {
  SecurityTable table(config.DoorFile(kSecurityTableFile));
  ShowTitle("The Hoardhouse Security Table Editor");
  ClearWorkArea();
  DrawFixedTexts();
  DrawKeyBar();
  int16_t resume_field = 1;
  uint8_t key;
  do {
    if (table.CurrentIndex() < 0) {
      table.SetCurrentIndex(table.LastIndex());
    } else if (table.CurrentIndex() > table.LastIndex()) {
      table.SetCurrentIndex(0);
    }
    table.ReadCurrent();
    ShowRecordNumber(4, 5, table.CurrentIndex(), table.LastIndex());
    SetTextColour(Colour::kGreen);
    for (int16_t field = 1; field <= kFields; ++field) {
      int16_t shown = field;
      SecurityFields(FieldMode::kShow, shown, table);
    }
    int16_t field = resume_field;
    LastKey = kKeyDown;
    ShowPrompt("Edit Entries, (Up, Dn, PgUp, PgDn), (ESC) to Exit");
    SetTextColour(Colour::kGreen);
    while (LastKey == kKeyUp || LastKey == kKeyDown) {
      SecurityFields(FieldMode::kEdit, field, table);
    }
    resume_field = field;
    key = LastKey;
    if (table.IsChanged()) {
      ShowPrompt("");
      AskChoice(28, 23, "Save Change's (y/n)? ( )", "YN", LastKey);
      if (LastKey == 'Y') table.WriteCurrent();
    }
    switch (key) {
      case kKeyPgUp:
        table.SetCurrentIndex(table.CurrentIndex() - 1);
        break;
      case kKeyPgDn:
        table.SetCurrentIndex(table.CurrentIndex() + 1);
        break;
      case kKeyF3:
        if (table.LastIndex() >= kHighestIndex) {
          StrikeAnyKey("Maximum Records Possible Is (110)");
        } else {
          table.AddEntry();
        }
        break;
      case kKeyF4:
        SortTable(table);
        break;
      case kKeyF5:
        // The table keeps at least one entry: the door needs one to read.
        if (!table.DeleteEntry()) ShowError("The Only Entry In The Table Can't Be Deleted!");
        break;
      default:
        break;
    }
  } while (key != kKeyEsc);
  if (table.Modified()) SortTable(table);
  GotoXY(1, kKeyBarRow);
  WriteSpaces(79);
  LastKey = kKeySpace;
}

}  // namespace hord
