// A terminal for tests: keys come from a queue the test fills, what would be shown is kept for
// the test to read, and bells are counted. Reading past the last queued key throws
// ScriptExhausted, so a test that expects more keys than it gave fails instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/screen/terminal.h"

namespace hord {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the program read a key after the last scripted one") {}
};

class ScriptedTerminal : public Terminal {
 public:
  void Push(KeyStroke key) { keys_.push_back(key); }
  // Each byte as an ordinary key.
  void PushText(std::string_view cp437);
  void PushExtended(uint8_t scan) { Push(ExtendedKey(scan)); }
  // Runs `action` just before the key pushed next is read: another program changing a file
  // while the operator types.
  void BeforeNextKey(std::function<void()> action) {
    actions_[reads_ + keys_.size()] = std::move(action);
  }

  size_t keys_left() const { return keys_.size(); }
  int bells() const { return bells_; }
  // Every distinct state shown, oldest first (a Show that changes nothing adds none).
  const std::vector<ScreenBuffer>& frames() const { return frames_; }
  // True when some frame shown had `text` at (column, row).
  bool Showed(int column, int row, std::string_view text) const;

  void Show(const ScreenBuffer& screen) override;
  KeyStroke ReadKey() override;
  bool KeyPressed() override { return !keys_.empty(); }
  void WaitForKey() override;
  void Bell() override { ++bells_; }

 private:
  std::deque<KeyStroke> keys_;
  std::map<size_t, std::function<void()>> actions_;  // by the number of the key they precede
  size_t reads_ = 0;
  std::vector<ScreenBuffer> frames_;
  int bells_ = 0;
};

}  // namespace hord
