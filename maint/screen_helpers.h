// The small helpers every screen of HordSM uses: its title, the status line of row 23, the
// yes/no and letter prompts, and the record counter.
//
// A status message is centred on row 23 between the box's borders; one longer than 78
// characters starts at column 2 and is cut at column 79, so it never leaves the box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_table.h"

namespace hord {

// `count` spaces at the cursor; at least one.
void WriteSpaces(Console& console, int16_t count);
// Rows 4 to 21 blank.
void ClearWorkArea(Console& console);
// The title centred in columns 20 to 59 of row 2, light magenta (left so).
void ShowTitle(Console& console, std::string_view title);
// The message on the status line in yellow; the colour is left white.
void ShowPrompt(Console& console, std::string_view message);
// The message on the status line in light red, one column left of where a prompt would start,
// with a beep and a three-second pause; then the status line is cleared.
void ShowError(Console& console, std::string_view message);
// The message and "Strike Any Key To Continue!" on the status line until a key is waiting,
// then the status line is cleared. The key is not taken: the next prompt or field gets it.
void StrikeAnyKey(Console& console, std::string_view message);

// Lines written to it are shown with `ShowError`, each once it is complete: warnings that must
// not land in the middle of the screen.
class StatusLineSink : public TextSink {
 public:
  explicit StatusLineSink(Console& console) : console_(console) {}
  void Write(std::string_view cp437) override;

 private:
  Console& console_;
  std::string line_;
};
// A question on the screen: its text, ending in "( )", from (column, row).
struct Question {
  int16_t column;
  int16_t row;
  std::string_view text;
};
// The question in light green; then waits for a key that, upper-cased, is one of `letters`,
// ignoring every other key without a sound, and shows it in the answer cell, yellow on red.
// Answers it upper-cased; the colours are left white on black.
uint8_t AskChoice(Console& console, const Question& question, std::string_view letters);

// The question with the answers of a table (rows of `key`, an upper-case letter, and what it
// means); answers the row of the key typed.
template <class Answers>
const auto& AskFor(Console& console, const Question& question, const Answers& answers) {
  return *FindKey(answers, AskChoice(console, question, KeysOf(answers)));
}

// The answers of every yes/no question.
struct YesNo {
  uint8_t key;
  bool yes;
};
inline constexpr YesNo kYesNo[] = {{'Y', true}, {'N', false}};
inline bool AskYesNo(Console& console, const Question& question) {
  return AskFor(console, question, kYesNo).yes;
}
// "Record #" current/last, counted from 1, then ten spaces to wipe a longer number.
void ShowRecordNumber(Console& console, int16_t column, int16_t row, int32_t current_index,
                      int32_t last_index);

}  // namespace hord
