#include "maint/config_editor.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/form.h"
#include "console/key_codes.h"
#include "dos/dos_files.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFieldCount = 10;
constexpr int16_t kColumn = 4;
constexpr int16_t kNameWidth = 30;
constexpr char kEditPrompt[] = "Edit Entries, (Up), (Dn) or Hit (PgDn) to Exit";
constexpr std::string_view kLongNamePrompt =
    "Replace The Longer Name With The Name Shown (y/n)? ( )";

struct ConfigField {
  std::string_view label;
  int16_t row;
  int16_t width;
  ConfigLine line;
};

// In screen order, which is not the file's: the summary table's name comes fourth.
constexpr std::array<ConfigField, kFieldCount> kFieldTable = {{
    {"Use (H)and, (I)nt or (P)cbtrap. . . . . ", 5, 1, kCommDriver},
    {"Hoardhouse DataBank File Name . . . . . ", 7, kNameWidth, kDataBankFile},
    {"Hord Security Table File Name . . . . . ", 8, kNameWidth, kSecurityTableFile},
    {"Hord Summary Table File Name  . . . . . ", 9, kNameWidth, kSummaryTableFile},
    {"Hord Welcome File Name  . . . . . . . . ", 11, kNameWidth, kWelcomeFile},
    {"Hord Closing File Name  . . . . . . . . ", 12, kNameWidth, kClosingFile},
    {"Hord Help File Name . . . . . . . . . . ", 13, kNameWidth, kHelpFile},
    {"Turn On Time Penalty Flag . . . . . . . ", 15, 1, kTimePenalty},
    {"Turn On Byte Penalty Flag . . . . . . . ", 16, 1, kBytePenalty},
    {"Make Entries In Callers Log . . . . . . ", 17, 1, kCallersLog},
}};

int16_t FieldOf(ConfigLine line) {
  for (int16_t field = 1; field <= kFieldCount; ++field) {
    if (kFieldTable[static_cast<size_t>(field - 1)].line == line) return field;
  }
  return 1;
}

// The one-character fields are cut to their width in place; the file names keep what lies
// beyond theirs.
FieldLayout LayoutOf(const ConfigField& f) {
  return {.x = kColumn,
          .y = f.row,
          .label = f.label,
          .width = f.width,
          .long_value = f.width == 1 ? LongValue::kCut : LongValue::kKeep};
}

std::array<FormField, kFieldCount> ConfigForm(ConfigLines& lines) {
  std::array<FormField, kFieldCount> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i] = {LayoutOf(kFieldTable[i]), TextValue{&lines[kFieldTable[i].line]}};
  }
  return fields;
}

// A file name longer than its field would lose its tail if the cut text were stored, so the
// cut applies only to what is shown and edited, and an edit of such a name replaces it only
// when the operator says so.
void KeepLongName(Console& console, const ConfigField& f, const std::string& before,
                  std::string& value) {
  if (before.size() <= static_cast<size_t>(f.width) || value == before) return;
  ShowPrompt(console, "");
  const int16_t column = static_cast<int16_t>((80 - static_cast<int>(kLongNamePrompt.size())) / 2);
  if (!AskYesNo(console, {column, 23, kLongNamePrompt})) value = before;
  ShowPrompt(console, kEditPrompt);
  console.SetTextColour(Colour::kGreen);
  EditText(console, FieldMode::kShow, LayoutOf(f), value);
}

// The edit of field `field`, followed by the question for a long file name it shortened;
// answers the key that ended the edit.
uint8_t EditKeepingLongNames(Console& console, ConfigLines& lines, int16_t field,
                             const std::function<uint8_t()>& edit) {
  const ConfigField& f = kFieldTable[static_cast<size_t>(field - 1)];
  std::string& value = lines[f.line];
  const std::string before = value;
  const uint8_t key = edit();
  if (LayoutOf(f).long_value == LongValue::kKeep) KeepLongName(console, f, before, value);
  return key;
}

bool Fault(Console& console, std::string_view message, ConfigLine line, int16_t& field) {
  ShowError(console, message);
  field = FieldOf(line);
  return false;
}

// A value passes when it is empty or occurs within `allowed`; a one-character field therefore
// holds one of its letters.
bool WithinOrEmpty(const std::string& value, std::string_view allowed) {
  return value.empty() || allowed.find(value) != std::string_view::npos;
}

}  // namespace

bool CheckConfiguration(Console& console, ConfigFile& config, DosFiles& files, int16_t& field) {
  config.NormaliseLines();
  ConfigLines& lines = config.lines();
  if (!WithinOrEmpty(lines[kCommDriver], "IPH")) {
    lines[kCommDriver] = "H";
    return Fault(console, "Valid Communications Driver(s) are (HankShake, Interupt, PCBTrap)!",
                 kCommDriver, field);
  }
  for (ConfigLine line : {kSecurityTableFile, kWelcomeFile, kClosingFile, kHelpFile}) {
    const std::string& name = lines[line];
    if (name.empty() || !files.DosExists(config.DoorFile(line))) {
      return Fault(console, "(" + name + "), Not Found, Please Check!", line, field);
    }
  }
  for (ConfigLine line : {kTimePenalty, kBytePenalty, kCallersLog}) {
    if (!WithinOrEmpty(lines[line], "YN")) {
      lines[line] = "Y";
      return Fault(console, "Valid Response's are (Yes or No) Only!", line, field);
    }
  }
  return true;
}

void ConfigEditor(Console& console, ConfigFile& config, DosFiles& files) {
  ConfigLines& lines = config.lines();
  const std::array<FormField, kFieldCount> fields = ConfigForm(lines);
  const Form form{fields, Colour::kGreen, [&](int16_t field, const std::function<uint8_t()>& edit) {
                    return EditKeepingLongNames(console, lines, field, edit);
                  }};
  ShowTitle(console, "Edit Hoardhouse Configuration");
  ClearWorkArea(console);
  ShowForm(console, form);
  int16_t field = 1;
  // Every key that ends the form leaves the editor; PgDn only once the configuration passes.
  uint8_t key;
  do {
    ShowPrompt(console, kEditPrompt);
    key = RunForm(console, form, field);
  } while (key == kKeyPgDn && !CheckConfiguration(console, config, files, field));
}

}  // namespace hord
