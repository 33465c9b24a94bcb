// Main-menu entry E: the twelve totals of the summary table with the two average balances,
// edited in memory and written only when the operator agrees on the way out.
#include <array>

#include "console/console.h"
#include "console/form.h"
#include "console/key_codes.h"
#include "console/key_table.h"
#include "doorfiles/summary_table.h"
#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "dos/numbers.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFieldCount = 12;
constexpr int16_t kFieldWidth = 8;
constexpr int32_t kLargestTotal = 99'999'999;

struct SummaryField {
  const char* label;
  int16_t column;
  int16_t row;
  SummaryTotal total;
};

constexpr SummaryField kFieldTable[kFieldCount] = {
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

std::array<FormField, kFieldCount> SummaryForm(SummaryTable::TotalArray& totals) {
  std::array<FormField, kFieldCount> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const SummaryField& f = kFieldTable[i];
    fields[i] = {{f.column, f.row, f.label, kFieldWidth, 0, kLargestTotal}, &totals[f.total]};
  }
  return fields;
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

void ShowAll(Console& console, const Form& form, const SummaryTable::TotalArray& totals) {
  ShowForm(console, form);
  ShowAverage(console, 10, "Ave Time Balance Stored: ", totals[kCurrentTimeStored],
              totals[kUsersWithTime]);
  ShowAverage(console, 17, "Ave Byte Balance Stored: ", totals[kCurrentBytesStored],
              totals[kUsersWithBytes]);
}

void RebuildTotals(Console& console, SummaryTable& table, ConfigFile& config) {
  ShowPrompt(console, "Re-Build Sumary Total(s), Please Wait!");
  console.Show();  // the scan reads the whole data bank
  table.RescanBalances(config.DoorFile(kDataBankFile));
}

// The keys that end the form and what each does; any other ending key shows the totals and
// edits them again.
constexpr KeyAction<Console, SummaryTable, ConfigFile> kSummaryKeys[] = {
    {kKeyF3, RebuildTotals},
    {kKeyPgDn, nullptr},
    {kKeyEsc, nullptr},
};

// Writes the totals, or says why not. False keeps the screen open with the edits: another
// program kept the file busy, or changed it, and then its totals are shown beside the sysop's.
bool SaveOrStay(Console& console, SummaryTable& table) {
  const std::string shown_name = table.name().DisplayText();
  switch (table.Save()) {
    case DoorFileOutcome::kDone:
      return true;
    case DoorFileOutcome::kBusy:
      ShowError(console, "(" + shown_name + ") Is Busy In Another Program, Not Saved! Try Again.");
      return false;
    case DoorFileOutcome::kChanged:
      if (table.TakeFileTotals()) {
        ShowError(console, "(" + shown_name + ") Was Changed, Its Totals Are Shown, Not Saved!");
        return false;
      }
      break;
    case DoorFileOutcome::kFailed:
      break;
  }
  ShowError(console, "Can't Write (" + shown_name + "), Changes Not Saved!");
  return true;
}

// On the way out: the save question when anything changed. False keeps the screen open.
bool Leave(Console& console, SummaryTable& table, bool unreadable) {
  if (!table.IsChanged()) return true;
  if (unreadable) {
    ShowError(console, "Can't Read (" + table.name().DisplayText() + "), Changes Not Saved!");
    return true;
  }
  ShowPrompt(console, "");
  if (!AskYesNo(console, {20, 23, "Save Changes Made During Edit (y/n)? ( )"})) return true;
  return SaveOrStay(console, table);
}

}  // namespace

void SummaryEditor(Console& console, ConfigFile& config) {
  SummaryTable table(console.host(), config.DoorFile(kSummaryTableFile));
  table.TotalsAtStart() = table.Totals();
  const std::string shown_name = table.name().DisplayText();
  // Totals that were never read stand in for the door's own: saving them would lose those.
  const bool unreadable = !table.WasRead() && FileExists(console.host().files(), table.name());
  ShowTitle(console, "Edit Hoardhouse Security Table");
  ClearWorkArea(console);
  if (unreadable) {
    ShowError(console,
              table.outcome() == DoorFileOutcome::kBusy
                  ? "(" + shown_name + ") Is Busy In Another Program, Changes Will Not Be Saved!"
                  : "Can't Read (" + shown_name + "), Changes Will Not Be Saved!");
  }
  const std::array<FormField, kFieldCount> fields = SummaryForm(table.Totals());
  const Form form{fields, Colour::kGreen};
  for (bool open = true; open;) {
    for (bool editing = true; editing;) {
      ShowAll(console, form, table.Totals());
      int16_t field = 1;
      ShowPrompt(console, "Edit Entries, (Up), (Dn), (F3) to Re-Build or Hit (PgDn) to Exit");
      editing = DoKey(kSummaryKeys, RunForm(console, form, field), console, table, config);
    }
    open = !Leave(console, table, unreadable);
  }
}

}  // namespace hord
