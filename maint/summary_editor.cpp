// Main-menu entry E: the twelve totals of the summary table with the two average balances,
// edited in memory and written only when the operator agrees on the way out.
#include "console/console.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "doorfiles/summary_table.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "dos/numbers.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFields = 12;
constexpr int16_t kFieldWidth = 8;
constexpr int32_t kLargestTotal = 99'999'999;

struct SummaryField {
  const char* label;
  int16_t column;
  int16_t row;
  SummaryTotal total;
};

constexpr SummaryField kFieldPlaces[kFields] = {
    {"Total Time Stored. . . . ", 4, 6, kTotalTimeStored},
    {"Total Time Used: . . . . ", 43, 6, kTotalTimeUsed},
    {"Current Time Stored: . . ", 4, 8, kCurrentTimeStored},
    {"Users With Time Stored:. ", 43, 8, kUsersWithTime},
    {"Penalized Time . . . . . ", 4, 10, kPenalizedTime},
    {"Total Bytes Stored . . . ", 4, 13, kTotalBytesStored},
    {"Total Bytes Used:. . . . ", 43, 13, kTotalBytesUsed},
    {"Current Bytes stored:. . ", 4, 15, kCurrentBytesStored},
    {"Users With Bytes Stored: ", 43, 15, kUsersWithBytes},
    {"Penalized Bytes. . . . . ", 4, 17, kPenalizedBytes},
    {"Time Storage Charges . . ", 4, 19, kTimeStorageCharges},
    {"Byte Storage Charges . . ", 43, 19, kByteStorageCharges},
};

// Field `field` shown or edited, then the field to go to next.
void SummaryFields(Console& console, FieldMode mode, int16_t& field,
                   SummaryTable::TotalArray& totals) {
  const SummaryField& place = kFieldPlaces[field - 1];
  EditLongInt(console, mode, place.column, place.row, place.label, totals[place.total], kFieldWidth,
              0, kLargestTotal, console.last_key);
  StepField(mode, field, kFields, console.last_key);
}

// The average balance beside a penalty field, or the row cleared from column 43 when no
// account holds any. The rest of the row is cleared too, so that a shorter average leaves no
// digits of a longer one behind.
void ShowAverage(Console& console, int16_t row, const char* label, int32_t sum, int32_t accounts) {
  console.GotoXY(43, row);
  if (accounts > 0) {
    console.SetTextColour(Colour::kGreen);
    console.WriteStr(label);
    console.SetTextColour(Colour::kYellow);
    console.WriteStr(LongToText(sum / accounts));
  }
  console.ClearToEndOfLine();
}

void ShowAll(Console& console, SummaryTable::TotalArray& totals) {
  console.SetTextColour(Colour::kGreen);
  for (int16_t field = 1; field <= kFields; ++field) {
    int16_t shown = field;
    SummaryFields(console, FieldMode::kShow, shown, totals);
  }
  ShowAverage(console, 10, "Ave Time Balance Stored: ", totals[kCurrentTimeStored],
              totals[kUsersWithTime]);
  ShowAverage(console, 17, "Ave Byte Balance Stored: ", totals[kCurrentBytesStored],
              totals[kUsersWithBytes]);
}

}  // namespace

void SummaryEditor(Console& console, ConfigFile& config) {
  SummaryTable table(console.host(), config.DoorFile(kSummaryTableFile));
  table.TotalsAtStart() = table.Totals();
  const std::string shown_name = table.name().DisplayText();
  // Totals that were never read stand in for the door's own: saving them would lose those.
  const bool unreadable = !table.WasRead() && FileExists(table.name());
  ShowTitle(console, "Edit Hoardhouse Security Table");
  ClearWorkArea(console);
  if (unreadable) ShowError(console, "Can't Read (" + shown_name + "), Changes Will Not Be Saved!");
  for (;;) {
    ShowAll(console, table.Totals());
    int16_t field = 1;
    console.last_key = kKeyDown;
    ShowPrompt(console, "Edit Entries, (Up), (Dn), (F3) to Re-Build or Hit (PgDn) to Exit");
    console.SetTextColour(Colour::kGreen);
    while (console.last_key == kKeyUp || console.last_key == kKeyDown) {
      SummaryFields(console, FieldMode::kEdit, field, table.Totals());
    }
    if (console.last_key == kKeyF3) {
      ShowPrompt(console, "Re-Build Sumary Total(s), Please Wait!");
      console.Show();  // the scan reads the whole data bank
      table.RescanBalances(config.DoorFile(kDataBankFile));
    }
    if (console.last_key == kKeyPgDn || console.last_key == kKeyEsc) break;
  }
  if (table.IsChanged()) {
    if (unreadable) {
      ShowError(console, "Can't Read (" + shown_name + "), Changes Not Saved!");
    } else {
      ShowPrompt(console, "");
      AskChoice(console, 20, 23, "Save Changes Made During Edit (y/n)? ( )", "YN",
                console.last_key);
      if (console.last_key == 'Y' && !table.Save()) {
        ShowError(console, "Can't Write (" + shown_name + "), Changes Not Saved!");
      }
    }
  }
  console.last_key = kKeySpace;
}

}  // namespace hord
