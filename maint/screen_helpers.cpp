#include "maint/screen_helpers.h"

#include <string>

#include "console/console.h"
#include "dos/line_output.h"
#include "dos/strings.h"
#include "dos/timing.h"

namespace hord {
namespace {

constexpr int kStatusRow = 23;
constexpr size_t kStatusWidth = 78;  // columns 2 to 79
constexpr int32_t kErrorPauseMs = 3000;

void ClearStatusLine() {
  GotoXY(2, kStatusRow);
  WriteSpaces(static_cast<int16_t>(kStatusWidth));
}

// Writes a status message from the column the centring gives (`centre_width` less its length,
// halved), kept inside the box.
void WriteStatus(std::string_view message, int centre_width, Colour colour) {
  ClearStatusLine();
  std::string_view shown = message.substr(0, kStatusWidth);
  int column = message.size() > kStatusWidth
                   ? 2
                   : std::max(2, (centre_width - static_cast<int>(message.size())) / 2);
  GotoXY(column, kStatusRow);
  SetTextColour(colour);
  WriteStr(shown);
}

}  // namespace

void WriteSpaces(int16_t count) {
  for (int16_t i = 0; i < std::max<int16_t>(count, 1); ++i) WriteStr(" ");
}

void ClearWorkArea() {
  for (int row = 4; row <= 21; ++row) {
    GotoXY(1, row);
    ClearToEndOfLine();
  }
}

void ShowTitle(std::string_view title) {
  std::string text(title);
  TrimRight(text);
  GotoXY(20, 2);
  WriteSpaces(40);
  GotoXY((40 - static_cast<int>(text.size())) / 2 + 20, 2);
  SetTextColour(Colour::kLightMagenta);
  WriteStr(text);
}

void ShowPrompt(std::string_view message) {
  WriteStatus(message, 82, Colour::kYellow);
  SetTextColour(Colour::kWhite);
}

void ShowError(std::string_view message) {
  WriteStatus(message, 80, Colour::kLightRed);
  Beep();
  WaitMs(kErrorPauseMs);
  ShowPrompt("");
}

void StrikeAnyKey(std::string_view message) {
  constexpr std::string_view kStrike = "Strike Any Key To Continue!";
  ShowPrompt(message.empty() ? std::string(kStrike)
                             : std::string(message) + ", " + std::string(kStrike));
  WaitForKeyPress();
  ShowPrompt("");
}

void AskChoice(int16_t column, int16_t row, std::string_view prompt, std::string_view letters,
               uint8_t& result) {
  GotoXY(column, row);
  SetTextColour(Colour::kLightGreen);
  WriteStr(prompt);
  SetTextColour(Colour::kYellow);
  SetTextBackground(Colour::kRed);
  const int answer_column = column + static_cast<int>(prompt.size()) - 2;
  GotoXY(answer_column, row);
  WriteStr(" ");
  GotoXY(answer_column, row);
  uint8_t answer;
  do {
    result = GetKey();
    answer = result >= 'a' && result <= 'z' ? static_cast<uint8_t>(result - 'a' + 'A') : result;
  } while (letters.find(static_cast<char>(answer)) == std::string_view::npos);
  result = answer;
  WriteStr(std::string(1, static_cast<char>(answer)));
  SetTextColour(Colour::kWhite);
  SetTextBackground(Colour::kBlack);
}

void ShowRecordNumber(int16_t column, int16_t row, int32_t current_index, int32_t last_index) {
  GotoXY(column, row);
  SetTextColour(Colour::kLightCyan);
  WriteStr("Record #");
  SetTextColour(Colour::kLightGreen);
  WriteStr(std::to_string(int64_t{current_index} + 1));
  SetTextColour(Colour::kYellow);
  WriteStr("/");
  SetTextColour(Colour::kLightGreen);
  WriteStr(std::to_string(int64_t{last_index} + 1));
  WriteSpaces(10);
}

}  // namespace hord
