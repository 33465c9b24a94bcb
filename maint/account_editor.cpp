#include "maint/account_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bank/account_edit_buffer.h"
#include "bank/data_bank.h"
#include "console/console.h"
#include "console/field_editor.h"
#include "console/form.h"
#include "console/key_codes.h"
#include "console/key_table.h"
#include "dos/strings.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr char kTitle[] = "The Hoardhouse User Editor Main Menu";
constexpr char kEditPrompt[] =
    "Edit Entries, (Up, Dn, PgUp, PgDn, CTRL+PgUp, CTRL+PgDn), (ESC) to Exit";
constexpr char kAccountMoved[] =
    "The Account Has Moved Or Gone, Change Not Saved! Re-Read It And Retype.";
constexpr char kBankShrunk[] = "The DataBank Has Changed, Now At The Last Account.";
constexpr char kBankFull[] = "The DataBank Is Full (32767 Accounts), Account Not Added!";
constexpr char kRecordLocked[] =
    "Another Program Has This Account Locked, Not Saved! Try Again In A Moment.";
constexpr char kDeleteLocked[] = "Another Program Has This Account Locked, Not Deleted!";
constexpr char kDeleteMoved[] = "The Record No Longer Holds This Account, Not Deleted!";
constexpr char kAddLocked[] = "Another Program Is Adding Accounts, Not Added! Try Again.";
constexpr char kMerged[] =
    "The Door's Changes Are Shown, Not Saved Yet! Leave The Account To Save.";
// The status line between the box's borders.
constexpr size_t kStatusWidth = 78;

// Where the form shows each field of the record, in the order the operator steps through
// them. A text field takes the record's width; the numbers' widths and bounds are the form's.
struct AccountFormRow {
  AccountField field;
  FieldLayout layout;
};
constexpr std::array<AccountFormRow, kAccountFields.size()> kAccountForm = {{
    {AccountField::kName, {4, 7, "Account Name  "}},
    {AccountField::kLastOnDate, {48, 7, "Last On "}},
    {AccountField::kPassword, {4, 9, "User Password "}},
    {AccountField::kNoviceMode, {48, 9, "Novice Mode "}},
    {AccountField::kTimeBalance, {4, 11, "Time Balance ", 5, 0, 32000}},
    {AccountField::kTimeStored, {4, 13, "Last Stored  ", 5, 0, 32000}},
    {AccountField::kTimeStoredDate, {4, 15, "          on "}},
    {AccountField::kTimeUsed, {4, 17, "  Last Used  ", 5, 0, 32000}},
    {AccountField::kTimeUsedDate, {4, 19, "         on  "}},
    {AccountField::kByteBalance, {28, 11, "Byte Balance ", 9, 0, 999999999}},
    {AccountField::kBytesStored, {28, 13, "Last Stored  ", 5, 0, 32000}},
    {AccountField::kBytesStoredDate, {28, 15, "         on  "}},
    {AccountField::kBytesUsed, {28, 17, "  Last Used  ", 5, 0, 32000}},
    {AccountField::kBytesUsedDate, {28, 19, "         on  "}},
    {AccountField::kTimeCharges, {55, 11, "Time Charges     ", 5, 0, 65500}},
    {AccountField::kByteCharges, {55, 13, "Byte Charges     ", 5, 0, 65500}},
    {AccountField::kFracTimeCharge,
     {.x = 55, .y = 15, .label = "Frac/Time Charge ", .width = 6, .decimals = 3}},
    {AccountField::kFracByteCharge,
     {.x = 55, .y = 17, .label = "Frac/Byte Charge ", .width = 6, .decimals = 3}},
}};
static_assert(
    [] {
      std::array<int, kAccountFields.size()> shown{};
      for (const AccountFormRow& row : kAccountForm) ++shown[static_cast<size_t>(row.field)];
      for (int times : shown) {
        if (times != 1) return false;
      }
      return true;
    }(),
    "the form shows every field of the record once");
static_assert(
    [] {
      for (const AccountFormRow& row : kAccountForm) {
        if (!IsCounter(FieldOf(row.field).kind)) continue;
        const CounterRange range = EditorRange(row.field);
        if (row.layout.minimum != range.minimum || row.layout.maximum != range.maximum) {
          return false;
        }
      }
      return true;
    }(),
    "the form takes each counter's range, which HordEdit checks its changes against");

// The record's fields as the form edits them, by field; the record takes them back when the
// form ends. The fractional charges are edited in the unpacked values the data bank keeps
// beside the record, so they hold nothing here.
using EditedValue = std::variant<std::monostate, std::string, int16_t, int32_t, uint16_t>;
using AccountValues = std::array<EditedValue, kAccountFields.size()>;

AccountValues ValuesOf(const AccountRecord& r) {
  AccountValues values;
  for (AccountField field : kEveryAccountField) {
    EditedValue& value = values[static_cast<size_t>(field)];
    switch (FieldOf(field).kind) {
      case FieldKind::kInt16:
        value = static_cast<int16_t>(r.Number(field));
        break;
      case FieldKind::kUInt16:
        value = static_cast<uint16_t>(r.Number(field));
        break;
      case FieldKind::kInt32:
        value = r.Number(field);
        break;
      case FieldKind::kPackedReal:
        break;
      default:
        value = std::string(r.Text(field));
        break;
    }
  }
  return values;
}

void StoreValues(const AccountValues& values, AccountRecord& r) {
  for (AccountField field : kEveryAccountField) {
    const EditedValue& value = values[static_cast<size_t>(field)];
    if (const std::string* text = std::get_if<std::string>(&value)) {
      // An unchanged name keeps its stored length byte, even one past the capacity.
      if (field != AccountField::kName || *text != r.Text(field)) r.SetText(field, *text);
    } else if (const auto* number = std::get_if<int16_t>(&value)) {
      r.SetNumber(field, *number);
    } else if (const auto* word = std::get_if<uint16_t>(&value)) {
      r.SetNumber(field, *word);
    } else if (const auto* long_int = std::get_if<int32_t>(&value)) {
      r.SetNumber(field, *long_int);
    }
  }
}

// What the form edits for `field`.
FieldValue FormValueOf(AccountField field, AccountValues& values, DataBank& bank) {
  EditedValue& value = values[static_cast<size_t>(field)];
  switch (FieldOf(field).kind) {
    case FieldKind::kCounted:
      return TextValue{&std::get<std::string>(value)};
    case FieldKind::kInt16:
      return &std::get<int16_t>(value);
    case FieldKind::kUInt16:
      return &std::get<uint16_t>(value);
    case FieldKind::kInt32:
      return &std::get<int32_t>(value);
    case FieldKind::kPackedReal:
      return field == AccountField::kFracTimeCharge ? &bank.frac_time_value()
                                                    : &bank.frac_byte_value();
    default:
      return CharsValue{&std::get<std::string>(value)};
  }
}

// The form of one account.
std::array<FormField, kAccountForm.size()> AccountForm(AccountValues& values, DataBank& bank) {
  std::array<FormField, kAccountForm.size()> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const AccountFormRow& row = kAccountForm[i];
    FieldLayout layout = row.layout;
    if (layout.width == 0) layout.width = static_cast<int16_t>(TextCapacity(row.field));
    fields[i] = {layout, FormValueOf(row.field, values, bank)};
  }
  return fields;
}

// The question about a field the door changed as well, its value shown as the door left it:
// "Door Changed TimeBalance To (120): (K)eep Yours Or (T)ake Door's? ( )". A value too long
// for the status line is cut.
std::string ConflictQuestion(AccountField field, const AccountRecord& door) {
  std::string value = FieldText(door, field);
  value.erase(value.find_last_not_of(' ') + 1);
  const std::string head = "Door Changed " + std::string(FieldOf(field).label) + " To (";
  const std::string tail = "): (K)eep Yours Or (T)ake Door's? ( )";
  value.resize(std::min(value.size(), kStatusWidth - head.size() - tail.size()));
  return head + value + tail;
}

// The answers of the question about a field both changed: whether the operator's value stays.
struct ConflictAnswer {
  uint8_t key;
  bool keep_own;
};
constexpr ConflictAnswer kConflictAnswers[] = {{'K', true}, {'T', false}};

// K or T for each field both the operator and the door changed; the answers go to the edit,
// which then shows the door's values beside the operator's.
void AskAboutConflicts(Console& console, AccountEditBuffer& edit) {
  std::vector<bool> keep_own;
  for (AccountField field : edit.conflicts()) {
    const std::string question = ConflictQuestion(field, edit.door_record());
    ShowPrompt(console, "");
    const int16_t column = static_cast<int16_t>((80 - static_cast<int>(question.size())) / 2);
    keep_own.push_back(AskFor(console, {column, 23, question}, kConflictAnswers).keep_own);
  }
  edit.ResolveConflicts(keep_own);
}

// A write of the bank, or nothing when another program kept the bank to itself for the whole
// wait (it was replacing it): that is said on the status line, and nothing is lost.
template <typename Write>
std::optional<RecordWrite> UnlessBankBusy(Console& console, Write write) {
  try {
    return write();
  } catch (const FileInUse& busy) {
    ShowError(console, busy.status_text());
    return std::nullopt;
  }
}

// Asks whether to save and writes on Y. False when the account must stay on screen with the
// edits kept: another program held it locked, or the door changed a field the operator
// changed too; the operator may look and try again.
bool ConfirmSave(Console& console, AccountEditBuffer& edit) {
  ShowPrompt(console, "");
  if (!AskYesNo(console, {28, 23, "Save Change's (y/n)? ( )"})) return true;
  const std::optional<RecordWrite> saved = UnlessBankBusy(console, [&] { return edit.Save(); });
  if (!saved) return false;
  switch (*saved) {
    case RecordWrite::kWritten:
      return true;
    case RecordWrite::kMoved:
      ShowError(console, kAccountMoved);
      return true;
    case RecordWrite::kLocked:
      ShowError(console, kRecordLocked);
      return false;
    case RecordWrite::kConflict:
      AskAboutConflicts(console, edit);
      ShowError(console, kMerged);
      return false;
  }
  return true;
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
      const std::string question = "(" + name + ") Not Found, Add It (y/n)? ( )";
      if (AskYesNo(console, {column, 23, question})) {
        // The search counted the records and met no free slot: nothing can be appended.
        if (bank.first_free_slot() == 0 && bank.IsFull()) {
          ShowError(console, kBankFull);
        } else if (UnlessBankBusy(console, [&] { return bank.AddAccount(name); }) ==
                   RecordWrite::kLocked) {
          ShowError(console, kAddLocked);
        }
      }
    }
  }
}

// F5.
void ConfirmDelete(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  if (!AskYesNo(console, {12, 23, "Are You Sure You Want To 'DELETE' This Account (y/n)? ( )"})) {
    return;
  }
  const std::optional<RecordWrite> deleted =
      UnlessBankBusy(console, [&] { return bank.DeleteCurrent(); });
  if (!deleted) return;
  switch (*deleted) {
    case RecordWrite::kWritten:
      break;
    case RecordWrite::kLocked:
      ShowError(console, kDeleteLocked);
      break;
    case RecordWrite::kMoved:
    case RecordWrite::kConflict:  // a delete asks about no field
      ShowError(console, kDeleteMoved);
      break;
  }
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

// How one pass over an account ended: the key that ended the form, and whether the editor
// stays on the account with the edits kept instead of acting on the key.
struct AccountPass {
  uint8_t key;
  bool stay;
};

// Shows the account (read afresh unless the editor stays on it) and edits it from
// `resume_field`, then asks whether to save what changed. `resume_field` is where the form
// ended.
AccountPass EditCurrentAccount(Console& console, DataBank& bank, AccountEditBuffer& edit,
                               int16_t& resume_field, bool read_afresh) {
  bool shrunk = false;
  if (read_afresh) {
    BringIntoRange(bank);
    // A purge meanwhile may have cut the bank below the index the old count allowed.
    shrunk = bank.ReadCurrentWithinFile();
    edit.Restart();
  }
  ShowRecordNumber(console, 4, 5, bank.CurrentIndex(), bank.LastIndex());
  AccountValues values = ValuesOf(bank.record());
  const std::array<FormField, kAccountForm.size()> fields = AccountForm(values, bank);
  const Form form{fields, Colour::kGreen};
  ShowForm(console, form);
  if (shrunk) ShowError(console, kBankShrunk);
  ShowPrompt(console, kEditPrompt);
  edit.Begin();
  const uint8_t key = RunForm(console, form, resume_field);
  StoreValues(values, bank.record());
  edit.Settle();
  const bool stay = bank.IsChanged() && !ConfirmSave(console, edit);
  return {key, stay};
}

// The keys that end the form and what each does once the account is left (Esc leaves the
// editor); any other ending key reads and shows the same account again. The key help of row
// 25 is made of the rows' help, in this order.
constexpr KeyAction<Console, DataBank> kAccountKeys[] = {
    {kKeyF2, FindOrAddAccount, "F2 - Find/Add Acct"},
    {kKeyF5, ConfirmDelete, "F5 - Delete"},
    {kKeyF7, [](Console&, DataBank& bank) { bank.GoTo(0); }, "F7 - Go Top"},
    {kKeyF8, [](Console&, DataBank& bank) { bank.GoTo(bank.LastIndex()); }, "F8 - Bott"},
    {kKeyPgDn, [](Console&, DataBank& bank) { bank.NextRecord(); }},
    {kKeyPgUp, [](Console&, DataBank& bank) { bank.PriorRecord(); }},
    {kKeyCtrlPgDn, [](Console&, DataBank& bank) { bank.NextTen(); }},
    {kKeyCtrlPgUp, [](Console&, DataBank& bank) { bank.PriorTen(); }},
    {kKeyEsc, nullptr, "(ESC) to Exit"},
};

// "F2 - Find/Add Acct, F5 - Delete, ... or (ESC) to Exit", three spaces on either side.
std::string KeyHelp() {
  std::vector<std::string_view> parts;
  for (const auto& row : kAccountKeys) {
    if (!row.help.empty()) parts.push_back(row.help);
  }
  std::string help = "   ";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) help += i + 1 == parts.size() ? " or " : ", ";
    help += parts[i];
  }
  return help + "   ";
}

}  // namespace

void RunAccountEditor(Console& console, const FileName& data_bank) {
  {
    DataBank bank(console.host().files(), data_bank, EmptyBankPolicy::kAddEmptyRecord);
    bank.LogChangesTo(console.host().change_log());
    int16_t resume_field = 1;
    ShowTitle(console, kTitle);
    ClearWorkArea(console);
    console.GotoXY(2, 25);
    console.SetTextColour(Colour::kLightCyan);
    console.SetTextBackground(Colour::kBlue);
    console.WriteStr(KeyHelp());
    console.SetTextBackground(Colour::kBlack);
    AccountEditBuffer edit(bank);
    for (bool stay = false;;) {
      const AccountPass pass = EditCurrentAccount(console, bank, edit, resume_field, !stay);
      // Staying on the account, the key's action waits for a save that succeeds.
      stay = pass.stay;
      if (!stay && !DoKey(kAccountKeys, pass.key, console, bank)) break;
    }
  }
  console.GotoXY(1, 25);
  WriteSpaces(console, 79);
}

void AccountEditor(Console& console, ConfigFile& config) {
  RunAccountEditor(console, config.DoorFile(kDataBankFile));
}

}  // namespace hord
