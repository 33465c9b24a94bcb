// Main-menu entry C: the conversion menu and the screens of its four conversions.
#include <array>
#include <string>

#include "console/console.h"
#include "console/form.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "dos/numbers.h"
#include "maint/conversion/record_conversion.h"
#include "maint/menu.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {
namespace {

constexpr int16_t kFieldColumn = 5;
constexpr int16_t kFieldWidth = 30;
constexpr const char* kHordLabel = "Please Enter Hord 2.2 File Name? ";

struct FieldPlace {
  const char* label;
  int16_t row;
  bool is_foreign;  // the Vaultex or Hord 2.a name, else the Hord 2.2 name
};

// What tells one conversion's screen from another's.
struct ConversionScreen {
  ConversionKind kind;
  const char* title;
  std::array<const char*, 2> warning;  // none for the imports
  std::array<FieldPlace, 2> fields;    // in editing order
  int16_t ask_row;
  const char* progress_label;
  int16_t progress_row;
  int16_t count_column;
  bool keeps_status_line;
  const char* completed;
};

constexpr ConversionScreen kScreens[] = {
    {ConversionKind::kImportVaultex,
     "Convert Vaultex 1.6 to Hord 2.2",
     {nullptr, nullptr},
     {{{"Please Enter Vaultex File Name?  ", 6, true}, {kHordLabel, 8, false}}},
     10,
     "Converting Vaultex to Hord 2.2, Record #",
     12,
     45,
     false,
     "Conversion Completed!"},
    {ConversionKind::kExportVaultex,
     "Convert Hord 2.2 to Vaultex 1.6",
     {"Warning!  Vaultex's data file will not hold all the data contained in",
      "Hord 2.2's data file.  Data WILL BE LOST in the conversion!"},
     {{{kHordLabel, 8, false}, {"Please Enter Vaultex File Name?  ", 10, true}}},
     12,
     "Converting Hord 2.2 to Vaultex, Record #",
     14,
     45,
     false,
     "Conversion Completed"},
    {ConversionKind::kImportHord2a,
     "Convert Hord 2.a to Hord 2.2",
     {nullptr, nullptr},
     {{{"Please Enter Hord 2.a File Name? ", 6, true}, {kHordLabel, 8, false}}},
     10,
     "Converting Hord 2.a to Hord 2.1, Record #",
     12,
     46,
     false,
     "Conversion Completed"},
    {ConversionKind::kExportHord2a,
     "Convert Hord 2.2 to Hord 2.a",
     {"Warning!  Hord 2.a's data file will not hold all the data contained in",
      "Hord 2.2's data file.  Data WILL BE LOST in the conversion!"},
     {{{kHordLabel, 8, false}, {"Please Enter Hord 2.a File Name? ", 10, true}}},
     12,
     "Converting Hord 2.2 to Hord 2.a, Record #",
     14,
     46,
     true,
     "Conversion Completed"},
};

// The running count at its place on the screen, sent to the terminal as it moves.
class CountOnScreen : public ConversionProgress {
 public:
  CountOnScreen(Console& console, const ConversionScreen& screen)
      : console_(console), screen_(screen) {}

  // DOS error lines are written at the cursor, so it is kept below the progress line: not in
  // the answer of the question just asked, after the count or on the status line.
  void PlaceErrorLines() const {
    console_.GotoXY(1, static_cast<int16_t>(screen_.progress_row + 2));
  }

  void Started() override {
    console_.GotoXY(kFieldColumn, screen_.progress_row);
    console_.SetTextColour(Colour::kLightCyan);
    console_.WriteStr(screen_.progress_label);
    if (!screen_.keeps_status_line) ShowPrompt(console_, "");
    console_.SetTextColour(Colour::kLightGreen);
    PlaceErrorLines();
    console_.Show();
  }

  void Count(int32_t converted) override {
    console_.GotoXY(screen_.count_column, screen_.progress_row);
    console_.WriteStr(LongToText(converted));
    PlaceErrorLines();
    console_.ShowProgress();
  }

  // Shown before the first pause, so the sysop sees what the screen waits for.
  void WaitingForRecord(int32_t index) override {
    ShowPrompt(console_, "Record #" + std::to_string(index + 1) + " Is Locked, Waiting Up To " +
                             std::to_string(kLockedRecordWaitMs / 1000) + " Seconds...");
    PlaceErrorLines();
    console_.Show();
  }

  void WaitOver() override {
    ShowPrompt(console_, "");  // only imports wait, and their status line is blank meanwhile
    PlaceErrorLines();
    console_.Show();
  }

 private:
  Console& console_;
  const ConversionScreen& screen_;
};

class ConversionForm {
 public:
  ConversionForm(Console& console, const ConversionScreen& screen, const ConfigFile& config,
                 DosFiles& files)
      : console_(console),
        screen_(screen),
        files_(files),
        hord_name_(config.lines()[kDataBankFile]) {}

  void Run() {
    ShowTitle(console_, screen_.title);
    ClearWorkArea(console_);
    if (screen_.warning[0] != nullptr) {
      console_.SetTextColour(Colour::kLightRed);
      for (int i = 0; i < 2; ++i) {
        console_.GotoXY(kFieldColumn, static_cast<int16_t>(5 + i));
        console_.WriteStr(screen_.warning[i]);
      }
    }
    // Two edits in a row, whatever keys end them: only a blank name cancels.
    const std::array<FormField, 2> fields = {FormFieldOf(screen_.fields[0]),
                                             FormFieldOf(screen_.fields[1])};
    const Form form{.fields = fields, .colour = Colour::kGreen, .edits = 2};
    ShowForm(console_, form);
    ShowPrompt(console_, "Please Enter File Names, BLANK to Cancel!");
    int16_t field = 1;
    RunForm(console_, form, field);
    if (!Confirmed()) return;

    CountOnScreen progress(console_, screen_);
    progress.PlaceErrorLines();
    ConversionResult result = ConvertRecords(files_, screen_.kind, FileName::FromDos(hord_name_),
                                             FileName::FromDos(foreign_name_), progress);
    if (result.locked_record >= 0) {
      StrikeAnyKey(console_, "Record #" + std::to_string(result.locked_record + 1) +
                                 " Is Locked, Import Stopped!");
    } else if (result.bank_full) {
      StrikeAnyKey(console_, "Data Bank Full (32767 Records), Import Stopped!");
    } else if (result.foreign_file_failed) {
      StrikeAnyKey(console_, "Conversion NOT Completed, File Error!");
    } else {
      StrikeAnyKey(console_, screen_.completed);
    }
  }

 private:
  std::string& NameOf(const FieldPlace& place) {
    return place.is_foreign ? foreign_name_ : hord_name_;
  }

  FormField FormFieldOf(const FieldPlace& place) {
    return {{.x = kFieldColumn,
             .y = place.row,
             .label = place.label,
             .width = kFieldWidth,
             .long_value = LongValue::kKeep},
            PathValue{&NameOf(place)}};
  }

  // The checks, in order: a blank source (always the first field) cancels, a missing one is
  // said, a blank target cancels, and the operator must agree. The source must be a file: a
  // folder or a wildcard pattern would pass a plain existence test and then fail half-way.
  bool Confirmed() {
    const std::string& source = NameOf(screen_.fields[0]);
    if (source.empty()) return false;
    if (!FileExists(console_.host().files(), FileName::FromDos(source))) {
      StrikeAnyKey(console_, "Can't find (" + source + ") datafile!");
      return false;
    }
    if (NameOf(screen_.fields[1]).empty()) return false;
    return AskYesNo(console_, {kFieldColumn, screen_.ask_row, "Continue (y/n)? ( )"});
  }

  Console& console_;
  const ConversionScreen& screen_;
  DosFiles& files_;
  std::string foreign_name_;
  std::string hord_name_;
};

template <ConversionKind kKind>
void RunConversion(Console& console, ConfigFile& config, DosFiles& files) {
  for (const ConversionScreen& screen : kScreens) {
    if (screen.kind == kKind) ConversionForm(console, screen, config, files).Run();
  }
}

constexpr MenuEntry kEntries[] = {
    {'A', "(A) - Vaultex 1.6 to Hord 2.2 Conversion.",
     RunConversion<ConversionKind::kImportVaultex>},
    {'B', "(B) - Hord 2.2 To Vaultex 1.6 Conversion.",
     RunConversion<ConversionKind::kExportVaultex>},
    {'C', "(C) - Hord 2.a To Hord 2.2 Conversion.", RunConversion<ConversionKind::kImportHord2a>},
    {'D', "(D) - Hord 2.2 To Hord 2.a Conversion.", RunConversion<ConversionKind::kExportHord2a>},
    {'Q', "(Q) - Quit, Return To Calling Program.", nullptr},
};

constexpr Menu kConversionMenu = {
    .title = "The Hoardhouse Conversion Menu",
    .entries = kEntries,
    .column = 23,
    .prompt = "Please Make A Selection (A,B,C,D, Q=Quit)",
    .choice_column = 33,
    .choice_row = 13,
};

}  // namespace

void ConversionMenu(Console& console, ConfigFile& config, DosFiles& files) {
  for (;;) {
    const MenuEntry& chosen = AskMenu(console, kConversionMenu);
    if (chosen.open == nullptr) return;
    chosen.open(console, config, files);
  }
}

}  // namespace hord
