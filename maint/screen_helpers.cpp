/*
 * Places text in the frame by absolute cursor positions. Prompts and errors share one routine that
 * blanks the status row and centres the message, and an error ends as an empty prompt. The sink
 * turns each finished line into such an error. Colours stay set on the console from one call to
 * the next, so the colour a helper leaves behind is part of what its callers rely on.
 */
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

void ClearStatusLine(Console& console) {
  console.GotoXY(2, kStatusRow);
  WriteSpaces(console, static_cast<int16_t>(kStatusWidth));
}

// Writes a status message from the column the centring gives (`centre_width` less its length,
// halved), kept inside the box.
void WriteStatus(Console& console, std::string_view message, int centre_width, Colour colour) {
  ClearStatusLine(console);
  std::string_view shown = message.substr(0, kStatusWidth);
  // A 20-character prompt starts at (82 - 20) / 2 = 31, an error of that length at 30. An error of
  // 78 characters would come to column 1, on the border, so the result is raised to 2.
  int column = message.size() > kStatusWidth
                   ? 2
                   : std::max(2, (centre_width - static_cast<int>(message.size())) / 2);
  console.GotoXY(column, kStatusRow);
  console.SetTextColour(colour);
  console.WriteData(shown);  // a name in a message is drawn, never acted on
}

}  // namespace

void WriteSpaces(Console& console, int16_t count) {
  // A count of zero or less still writes one space.
  for (int16_t i = 0; i < std::max<int16_t>(count, 1); ++i) console.WriteStr(" ");
}

void ClearWorkArea(Console& console) {
  for (int row = 4; row <= 21; ++row) {
    console.GotoXY(1, row);
    console.ClearToEndOfLine();
  }
}

void ShowTitle(Console& console, std::string_view title) {
  std::string text(title);
  TrimRight(text);
  console.GotoXY(20, 2);
  WriteSpaces(console, 40);
  // Trailing blanks are trimmed first so that they don't shift the centring: 36 characters start
  // at (40 - 36) / 2 + 20 = 22.
  console.GotoXY((40 - static_cast<int>(text.size())) / 2 + 20, 2);
  console.SetTextColour(Colour::kLightMagenta);
  console.WriteStr(text);
}

void ShowPrompt(Console& console, std::string_view message) {
  WriteStatus(console, message, 82, Colour::kYellow);
  console.SetTextColour(Colour::kWhite);
}

// Holds up the caller for the whole pause.
void ShowError(Console& console, std::string_view message) {
  WriteStatus(console, message, 80, Colour::kLightRed);
  console.Beep();
  WaitMs(console.host().clock(), kErrorPauseMs);
  ShowPrompt(console, "");
}

// Carriage returns are dropped and a line feed ends the line; text without one waits in `line_`
// for a later call. Several lines in one call are shown one after another, each with its own
// pause.
void StatusLineSink::Write(std::string_view cp437) {
  for (char c : cp437) {
    if (c != '\n') {
      if (c != '\r') line_ += c;
      continue;
    }
    ShowError(console_, line_);
    line_.clear();
  }
}

void StrikeAnyKey(Console& console, std::string_view message) {
  constexpr std::string_view kStrike = "Strike Any Key To Continue!";
  ShowPrompt(console, message.empty() ? std::string(kStrike)
                                      : std::string(message) + ", " + std::string(kStrike));
  console.WaitForKeyPress();
  ShowPrompt(console, "");
}

uint8_t AskChoice(Console& console, const Question& question, std::string_view letters) {
  console.GotoXY(question.column, question.row);
  console.SetTextColour(Colour::kLightGreen);
  console.WriteStr(question.text);
  console.SetTextColour(Colour::kYellow);
  console.SetTextBackground(Colour::kRed);
  // The blank between the parentheses: "Choice? ( )" has 11 characters, so from column 35 the
  // answer goes to 35 + 11 - 2 = 44.
  const int answer_column = question.column + static_cast<int>(question.text.size()) - 2;
  console.GotoXY(answer_column, question.row);
  console.WriteStr(" ");
  console.GotoXY(answer_column, question.row);
  uint8_t answer;
  do {
    const uint8_t key = console.GetKey();
    // Only a to z are folded, so `letters` must hold its letters in upper case to be matched.
    answer = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
  } while (letters.find(static_cast<char>(answer)) == std::string_view::npos);
  console.WriteStr(std::string(1, static_cast<char>(answer)));
  console.SetTextColour(Colour::kWhite);
  console.SetTextBackground(Colour::kBlack);
  return answer;
}

void ShowRecordNumber(Console& console, int16_t column, int16_t row, int32_t current_index,
                      int32_t last_index) {
  console.GotoXY(column, row);
  console.SetTextColour(Colour::kLightCyan);
  console.WriteStr("Record #");
  console.SetTextColour(Colour::kLightGreen);
  // Widened before the 1 is added, so the largest index cannot overflow; a last index of -1 shows
  // as 0.
  console.WriteStr(std::to_string(int64_t{current_index} + 1));
  console.SetTextColour(Colour::kYellow);
  console.WriteStr("/");
  console.SetTextColour(Colour::kLightGreen);
  console.WriteStr(std::to_string(int64_t{last_index} + 1));
  WriteSpaces(console, 10);
}

}  // namespace hord
