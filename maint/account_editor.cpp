#include "maint/account_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "bank/data_bank.h"
#include "console/console.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "dos/strings.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"
#include "platform/screen/screen.h"

namespace hord {
namespace {

constexpr int16_t kFieldCount = 18;
constexpr char kTitle[] = "The Hoardhouse User Editor Main Menu";
constexpr char kKeyHelp[] =
    "   F2 - Find/Add Acct, F5 - Delete, F7 - Go Top, F8 - Bott or (ESC) to Exit   ";
constexpr char kEditPrompt[] =
    "Edit Entries, (Up, Dn, PgUp, PgDn, CTRL+PgUp, CTRL+PgDn), (ESC) to Exit";
constexpr char kBankFull[] = "The DataBank Is Full (32767 Accounts), Account Not Added!";

// The record's fixed fields of characters: space-padded, without a length byte.
enum class Chars {
  kPassword,
  kNoviceMode,
  kLastOn,
  kTimeStored,
  kTimeUsed,
  kBytesStored,
  kBytesUsed
};

AccountRecord::Date DateOf(Chars chars) {
  switch (chars) {
    case Chars::kTimeStored:
      return AccountRecord::Date::kTimeStored;
    case Chars::kTimeUsed:
      return AccountRecord::Date::kTimeUsed;
    case Chars::kBytesStored:
      return AccountRecord::Date::kBytesStored;
    case Chars::kBytesUsed:
      return AccountRecord::Date::kBytesUsed;
    default:
      return AccountRecord::Date::kLastOn;
  }
}

std::string ReadChars(const AccountRecord& record, Chars chars) {
  switch (chars) {
    case Chars::kPassword:
      return record.Password();
    case Chars::kNoviceMode:
      return std::string(1, static_cast<char>(record.NoviceMode()));
    default:
      return record.DateField(DateOf(chars));
  }
}

void WriteChars(AccountRecord& record, Chars chars, std::string_view text) {
  switch (chars) {
    case Chars::kPassword:
      record.SetPassword(text);
      break;
    case Chars::kNoviceMode:
      record.SetNoviceMode(static_cast<uint8_t>(text[0]));
      break;
    default:
      record.SetDateField(DateOf(chars), text);
  }
}

// What each field edits, and with which editor.
struct NameValue {};
struct CharsValue {
  Chars chars;
};
template <typename Whole>
struct WholeValue {
  Whole (AccountRecord::*get)() const;
  void (AccountRecord::*set)(Whole);
  Whole minimum;
  Whole maximum;
};
// The unpacked fractional charges the data bank keeps beside the record.
struct RealValue {
  Real6& (DataBank::*value)();
};
using FieldValue = std::variant<NameValue, CharsValue, WholeValue<int16_t>, WholeValue<int32_t>,
                                WholeValue<uint16_t>, RealValue>;

struct AccountField {
  std::string_view label;
  int16_t x;
  int16_t y;
  int16_t width;
  FieldValue value;
};

using R = AccountRecord;
const std::array<AccountField, kFieldCount> kFields = {{
    {"Account Name  ", 4, 7, 25, NameValue{}},
    {"Last On ", 48, 7, 6, CharsValue{Chars::kLastOn}},
    {"User Password ", 4, 9, 15, CharsValue{Chars::kPassword}},
    {"Novice Mode ", 48, 9, 1, CharsValue{Chars::kNoviceMode}},
    {"Time Balance ", 4, 11, 5, WholeValue<int16_t>{&R::TimeBalance, &R::SetTimeBalance, 0, 32000}},
    {"Last Stored  ", 4, 13, 5, WholeValue<int16_t>{&R::TimeStored, &R::SetTimeStored, 0, 32000}},
    {"          on ", 4, 15, 6, CharsValue{Chars::kTimeStored}},
    {"  Last Used  ", 4, 17, 5, WholeValue<int16_t>{&R::TimeUsed, &R::SetTimeUsed, 0, 32000}},
    {"         on  ", 4, 19, 6, CharsValue{Chars::kTimeUsed}},
    {"Byte Balance ", 28, 11, 9,
     WholeValue<int32_t>{&R::ByteBalance, &R::SetByteBalance, 0, 999999999}},
    {"Last Stored  ", 28, 13, 5,
     WholeValue<int16_t>{&R::BytesStored, &R::SetBytesStored, 0, 32000}},
    {"         on  ", 28, 15, 6, CharsValue{Chars::kBytesStored}},
    {"  Last Used  ", 28, 17, 5, WholeValue<int16_t>{&R::BytesUsed, &R::SetBytesUsed, 0, 32000}},
    {"         on  ", 28, 19, 6, CharsValue{Chars::kBytesUsed}},
    {"Time Charges     ", 55, 11, 5,
     WholeValue<uint16_t>{&R::TimeCharges, &R::SetTimeCharges, 0, 65500}},
    {"Byte Charges     ", 55, 13, 5,
     WholeValue<uint16_t>{&R::ByteCharges, &R::SetByteCharges, 0, 65500}},
    {"Frac/Time Charge ", 55, 15, 6, RealValue{&DataBank::frac_time_value}},
    {"Frac/Byte Charge ", 55, 17, 6, RealValue{&DataBank::frac_byte_value}},
}};

void EditWhole(Console& console, FieldMode mode, const AccountField& f, int16_t& value,
               int16_t minimum, int16_t maximum) {
  EditInteger(console, mode, f.x, f.y, f.label, value, f.width, minimum, maximum, console.last_key);
}
void EditWhole(Console& console, FieldMode mode, const AccountField& f, int32_t& value,
               int32_t minimum, int32_t maximum) {
  EditLongInt(console, mode, f.x, f.y, f.label, value, f.width, minimum, maximum, console.last_key);
}
void EditWhole(Console& console, FieldMode mode, const AccountField& f, uint16_t& value,
               uint16_t minimum, uint16_t maximum) {
  EditWord(console, mode, f.x, f.y, f.label, value, f.width, minimum, maximum, console.last_key);
}

// The value's cells as the editors draw them at rest: the first `length` bytes bright, then
// the "_" fill dim. The fixed fields need it: the editor drops a stored value's trailing
// control bytes from what it shows, and a value left as it was must show as it is.
void DrawStoredValue(Console& console, int x, int y, std::string_view stored, size_t length,
                     int16_t width) {
  ScreenBuffer& cells = console.buffer();
  const uint8_t bright = cells.attribute() | kIntensityBit;
  const uint8_t dim = cells.attribute() & ~kIntensityBit;
  length = std::min({length, stored.size(), static_cast<size_t>(width)});
  for (int i = 0; i < width; ++i) {
    const size_t at = static_cast<size_t>(i);
    cells.Set(x + i, y,
              at < length ? Cell{static_cast<uint8_t>(stored[at]), bright} : Cell{'_', dim});
  }
}

// A fixed field shows its bytes up to the last that is not a space.
size_t ShownLength(std::string_view chars) {
  size_t length = chars.size();
  while (length > 0 && chars[length - 1] == ' ') --length;
  return length;
}

// Shows or edits one field in the record buffer. Every editor works on a copy, and the record
// takes the copy back only from an edit that changed it: showing a field never alters the
// record, so an account that is only looked at is never reported as changed, whatever bytes
// it holds.
class FieldEdit {
 public:
  FieldEdit(Console& console, FieldMode mode, const AccountField& field, DataBank& bank)
      : console_(console), mode_(mode), field_(field), bank_(bank) {}

  void operator()(NameValue) const {
    const std::string stored = bank_.record().Name();
    std::string text = stored;
    const std::string untouched = text;
    EditText(console_, mode_, field_.x, field_.y, field_.label, text, field_.width,
             console_.last_key);
    Settle(stored, stored.size(), text, untouched, [&] { bank_.record().SetName(text); });
  }

  void operator()(CharsValue value) const {
    const std::string stored = ReadChars(bank_.record(), value.chars);
    std::string text = stored;
    // The editor hands its text back padded with spaces, the trailing control bytes dropped.
    std::string untouched = text;
    TrimRight(untouched);
    untouched = PadRight(untouched, field_.width);
    EditChars(console_, mode_, field_.x, field_.y, field_.label, text, field_.width,
              console_.last_key);
    Settle(stored, ShownLength(stored), text, untouched,
           [&] { WriteChars(bank_.record(), value.chars, text); });
  }

  template <typename Whole>
  void operator()(const WholeValue<Whole>& value) const {
    AccountRecord& record = bank_.record();
    Whole number = (record.*value.get)();
    EditWhole(console_, mode_, field_, number, value.minimum, value.maximum);
    if (Edited()) (record.*value.set)(number);
  }

  void operator()(RealValue value) const {
    Real6 number = (bank_.*value.value)();
    EditReal(console_, mode_, field_.x, field_.y, field_.label, number, field_.width, 3,
             console_.last_key);
    if (Edited()) (bank_.*value.value)() = number;
  }

 private:
  bool Edited() const { return mode_ == FieldMode::kEdit; }

  // A text the operator changed is stored; one left as shown keeps the stored bytes, which are
  // drawn as they are.
  template <typename Store>
  void Settle(const std::string& stored, size_t shown_length, const std::string& text,
              const std::string& untouched, Store store) const {
    if (text != untouched) {
      if (Edited()) store();
      return;
    }
    DrawStoredValue(console_, field_.x + static_cast<int>(field_.label.size()), field_.y, stored,
                    shown_length, field_.width);
  }

  Console& console_;
  FieldMode mode_;
  const AccountField& field_;
  DataBank& bank_;
};

// Shows or edits field `field` (1 to 18) in green, then lets the ending key move the field
// number, wrapping at both ends.
void EditAccountField(Console& console, FieldMode mode, int16_t& field, DataBank& bank) {
  console.SetTextColour(Colour::kGreen);
  const AccountField& f = kFields[static_cast<size_t>(field - 1)];
  std::visit(FieldEdit(console, mode, f, bank), f.value);
  StepField(mode, field, kFieldCount, console.last_key);
}

void ConfirmSave(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  AskChoice(console, 28, 23, "Save Change's (y/n)? ( )", "YN", console.last_key);
  if (console.last_key == 'Y') bank.WriteCurrent();
}

// F2: the name is asked on the status line, looked for in capitals, and offered for adding
// when it is missing.
void FindOrAddAccount(Console& console, DataBank& bank) {
  ShowPrompt(console, "");
  console.SetTextColour(Colour::kGreen);
  std::string name;
  EditText(console, FieldMode::kEdit, 18, 23, "Enter Users Name ", name, 25, console.last_key);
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
      BringIntoRange(bank);
      bank.ReadCurrent();
      ShowRecordNumber(console, 4, 5, bank.CurrentIndex(), bank.LastIndex());
      for (int16_t field = 1; field <= kFieldCount; ++field) {
        int16_t shown = field;
        EditAccountField(console, FieldMode::kShow, shown, bank);
      }
      int16_t field = resume_field;
      ShowPrompt(console, kEditPrompt);
      console.SetTextColour(Colour::kGreen);
      do {
        EditAccountField(console, FieldMode::kEdit, field, bank);
      } while (console.last_key == kKeyUp || console.last_key == kKeyDown);
      resume_field = field;
      key = console.last_key;
      if (bank.IsChanged()) ConfirmSave(console, bank);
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
