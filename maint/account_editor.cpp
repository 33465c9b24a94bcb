#include "maint/account_editor.h"

#include <array>
#include <cstdint>
#include <string>

#include "bank/data_bank.h"
#include "console/console.h"
#include "console/field_editor.h"
#include "console/form.h"
#include "console/key_codes.h"
#include "dos/strings.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFieldCount = 18;
constexpr char kTitle[] = "The Hoardhouse User Editor Main Menu";
constexpr char kKeyHelp[] =
    "   F2 - Find/Add Acct, F5 - Delete, F7 - Go Top, F8 - Bott or (ESC) to Exit   ";
constexpr char kEditPrompt[] =
    "Edit Entries, (Up, Dn, PgUp, PgDn, CTRL+PgUp, CTRL+PgDn), (ESC) to Exit";
constexpr char kAccountMoved[] =
    "The Account Has Moved Or Gone, Change Not Saved! Re-Read It And Retype.";
constexpr char kBankShrunk[] = "The DataBank Has Changed, Now At The Last Account.";
constexpr char kBankFull[] = "The DataBank Is Full (32767 Accounts), Account Not Added!";

// The record's fields as the form edits them; the record takes them back when the form ends.
struct AccountValues {
  std::string name;
  std::string last_on;
  std::string password;
  std::string novice_mode;
  int16_t time_balance = 0;
  int16_t time_stored = 0;
  std::string time_stored_on;
  int16_t time_used = 0;
  std::string time_used_on;
  int32_t byte_balance = 0;
  int16_t bytes_stored = 0;
  std::string bytes_stored_on;
  int16_t bytes_used = 0;
  std::string bytes_used_on;
  uint16_t time_charges = 0;
  uint16_t byte_charges = 0;
};

using Date = AccountRecord::Date;

AccountValues ValuesOf(const AccountRecord& r) {
  return {
      .name = r.Name(),
      .last_on = r.DateField(Date::kLastOn),
      .password = r.Password(),
      .novice_mode = std::string(1, static_cast<char>(r.NoviceMode())),
      .time_balance = r.TimeBalance(),
      .time_stored = r.TimeStored(),
      .time_stored_on = r.DateField(Date::kTimeStored),
      .time_used = r.TimeUsed(),
      .time_used_on = r.DateField(Date::kTimeUsed),
      .byte_balance = r.ByteBalance(),
      .bytes_stored = r.BytesStored(),
      .bytes_stored_on = r.DateField(Date::kBytesStored),
      .bytes_used = r.BytesUsed(),
      .bytes_used_on = r.DateField(Date::kBytesUsed),
      .time_charges = r.TimeCharges(),
      .byte_charges = r.ByteCharges(),
  };
}

void StoreValues(const AccountValues& v, AccountRecord& r) {
  // An unchanged name keeps its stored length byte, even one past the capacity.
  if (v.name != r.Name()) r.SetName(v.name);
  r.SetDateField(Date::kLastOn, v.last_on);
  r.SetPassword(v.password);
  r.SetNoviceMode(static_cast<uint8_t>(v.novice_mode[0]));
  r.SetTimeBalance(v.time_balance);
  r.SetTimeStored(v.time_stored);
  r.SetDateField(Date::kTimeStored, v.time_stored_on);
  r.SetTimeUsed(v.time_used);
  r.SetDateField(Date::kTimeUsed, v.time_used_on);
  r.SetByteBalance(v.byte_balance);
  r.SetBytesStored(v.bytes_stored);
  r.SetDateField(Date::kBytesStored, v.bytes_stored_on);
  r.SetBytesUsed(v.bytes_used);
  r.SetDateField(Date::kBytesUsed, v.bytes_used_on);
  r.SetTimeCharges(v.time_charges);
  r.SetByteCharges(v.byte_charges);
}

// The form of one account. The fractional charges are edited in the unpacked values the data
// bank keeps beside the record.
std::array<FormField, kFieldCount> AccountForm(AccountValues& v, DataBank& bank) {
  return {{
      {{4, 7, "Account Name  ", 25}, TextValue{&v.name}},
      {{48, 7, "Last On ", 6}, CharsValue{&v.last_on}},
      {{4, 9, "User Password ", 15}, CharsValue{&v.password}},
      {{48, 9, "Novice Mode ", 1}, CharsValue{&v.novice_mode}},
      {{4, 11, "Time Balance ", 5, 0, 32000}, &v.time_balance},
      {{4, 13, "Last Stored  ", 5, 0, 32000}, &v.time_stored},
      {{4, 15, "          on ", 6}, CharsValue{&v.time_stored_on}},
      {{4, 17, "  Last Used  ", 5, 0, 32000}, &v.time_used},
      {{4, 19, "         on  ", 6}, CharsValue{&v.time_used_on}},
      {{28, 11, "Byte Balance ", 9, 0, 999999999}, &v.byte_balance},
      {{28, 13, "Last Stored  ", 5, 0, 32000}, &v.bytes_stored},
      {{28, 15, "         on  ", 6}, CharsValue{&v.bytes_stored_on}},
      {{28, 17, "  Last Used  ", 5, 0, 32000}, &v.bytes_used},
      {{28, 19, "         on  ", 6}, CharsValue{&v.bytes_used_on}},
      {{55, 11, "Time Charges     ", 5, 0, 65500}, &v.time_charges},
      {{55, 13, "Byte Charges     ", 5, 0, 65500}, &v.byte_charges},
      {{.x = 55, .y = 15, .label = "Frac/Time Charge ", .width = 6, .decimals = 3},
       &bank.frac_time_value()},
      {{.x = 55, .y = 17, .label = "Frac/Byte Charge ", .width = 6, .decimals = 3},
       &bank.frac_byte_value()},
  }};
}

void ConfirmSave(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  AskChoice(console, 28, 23, "Save Change's (y/n)? ( )", "YN", console.last_key);
  if (console.last_key == 'Y' && !bank.WriteCurrentIfUnmoved()) ShowError(console, kAccountMoved);
}

// F2: the name is asked on the status line, looked for in capitals, and offered for adding
// when it is missing.
void FindOrAddAccount(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  console.SetTextColour(Colour::kGreen);
  std::string name;
  EditText(console, FieldMode::kEdit, {18, 23, "Enter Users Name ", 25}, name);
  UpperCase(name);
  if (!name.empty()) {
    ShowPrompt(console, "Scanning for (" + name + "'s" + ") account, Please Wait!");
    // A scan of a large bank on a slow disk takes a moment: let the operator see why.
    console.Show();
    if (!bank.FindByName(name)) {
      ShowPrompt(console, "");
      const int16_t column = static_cast<int16_t>((80 - (static_cast<int>(name.size()) + 31)) / 2);
      AskChoice(console, column, 23, "(" + name + ") Not Found, Add It (y/n)? ( )", "YN",
                console.last_key);
      if (console.last_key == 'Y') {
        // The search counted the records and met no free slot: nothing can be appended.
        if (bank.first_free_slot() == 0 && bank.IsFull()) {
          ShowError(console, kBankFull);
        } else {
          bank.AddAccount(name);
        }
      }
    }
  }
  console.last_key = kKeySpace;
}

// F5.
void ConfirmDelete(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  AskChoice(console, 12, 23, "Are You Sure You Want To 'DELETE' This Account (y/n)? ( )", "YN",
            console.last_key);
  if (console.last_key == 'Y') bank.DeleteCurrent();
}

// The moves that may leave the range are brought back before the next read: before the first
// record comes the last, after the last the first.
void BringIntoRange(DataBank& bank) {
  if (bank.CurrentIndex() < 0) {
    bank.GoTo(bank.LastIndex());
  } else if (bank.CurrentIndex() > bank.LastIndex()) {
    bank.GoTo(0);
  }
}

// Reads the current account, shows it and edits it from `resume_field`, then asks whether to
// save what changed. Answers the key that ended the form; `resume_field` is where it ended.
uint8_t EditCurrentAccount(Console& console, DataBank& bank, int16_t& resume_field) {
  BringIntoRange(bank);
  // A purge meanwhile may have cut the bank below the index the old count allowed.
  const bool shrunk = bank.ReadCurrentWithinFile();
  ShowRecordNumber(console, 4, 5, bank.CurrentIndex(), bank.LastIndex());
  AccountValues values = ValuesOf(bank.record());
  const std::array<FormField, kFieldCount> fields = AccountForm(values, bank);
  const Form form{fields, Colour::kGreen};
  ShowForm(console, form);
  if (shrunk) ShowError(console, kBankShrunk);
  ShowPrompt(console, kEditPrompt);
  const uint8_t key = RunForm(console, form, resume_field);
  StoreValues(values, bank.record());
  bank.SettleEdits();
  if (bank.IsChanged()) ConfirmSave(console, bank);
  return key;
}

void ActOnKey(Console& console, uint8_t key, DataBank& bank) {
  switch (key) {
    case kKeyPgDn:
      bank.NextRecord();
      break;
    case kKeyPgUp:
      bank.PriorRecord();
      break;
    case kKeyCtrlPgDn:
      bank.NextTen();
      break;
    case kKeyCtrlPgUp:
      bank.PriorTen();
      break;
    case kKeyF7:
      bank.GoTo(0);
      break;
    case kKeyF8:
      bank.GoTo(bank.LastIndex());
      break;
    case kKeyF2:
      FindOrAddAccount(console, bank);
      break;
    case kKeyF5:
      ConfirmDelete(console, bank);
      break;
    default:
      break;  // the same account is read and shown again
  }
}

}  // namespace

void RunAccountEditor(Console& console, const FileName& data_bank) {
  {
    DataBank bank(data_bank, EmptyBankPolicy::kAddEmptyRecord);
    bank.LogChangesTo(console.host().change_log());
    int16_t resume_field = 1;
    ShowTitle(console, kTitle);
    ClearWorkArea(console);
    console.GotoXY(2, 25);
    console.SetTextColour(Colour::kLightCyan);
    console.SetTextBackground(Colour::kBlue);
    console.WriteStr(kKeyHelp);
    console.SetTextBackground(Colour::kBlack);
    uint8_t key = kKeySpace;
    while (key != kKeyEsc) {
      key = EditCurrentAccount(console, bank, resume_field);
      console.last_key = key;
      ActOnKey(console, key, bank);
    }
  }
  console.GotoXY(1, 25);
  WriteSpaces(console, 79);
  console.last_key = kKeySpace;
}

void AccountEditor(Console& console, ConfigFile& config) {
  RunAccountEditor(console, config.DoorFile(kDataBankFile));
}

}  // namespace hord
