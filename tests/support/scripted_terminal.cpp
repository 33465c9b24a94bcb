/*
 * Feeds queued keys to the program under test and keeps the screens it shows, for the test to
 * search later.
 */
#include "tests/support/scripted_terminal.h"

namespace hord {

void ScriptedTerminal::PushText(std::string_view cp437) {
  for (char c : cp437) Push(CharacterKey(static_cast<uint8_t>(c)));
}

bool ScriptedTerminal::Showed(int column, int row, std::string_view text) const {
  for (const ScreenBuffer& frame : frames_) {
    if (frame.Text(column, row, static_cast<int>(text.size())) == text) return true;
  }
  return false;
}

void ScriptedTerminal::Show(const ScreenBuffer& screen) {
  // Compared with the last frame only: showing A, B, A keeps three frames.
  if (frames_.empty() || !(frames_.back() == screen)) frames_.push_back(screen);
}

KeyStroke ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  // After 2 reads with 3 keys queued, BeforeNextKey files under 5, matched here once five keys are
  // read.
  if (auto action = actions_.find(reads_); action != actions_.end()) {
    std::function<void()> run = std::move(action->second);
    actions_.erase(action);
    run();
  }
  ++reads_;
  KeyStroke key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::WaitForKey() {
  if (keys_.empty()) throw ScriptExhausted();
}

}  // namespace hord
