// What the screen asks of the device that shows it and reads its keys: the real terminal
// (CursesTerminal) or a script for tests (ScriptedTerminal).
#pragma once

#include "platform/screen/key_stroke.h"
#include "platform/screen/screen_buffer.h"

namespace hord {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the device up to date with the buffer: its cells and its cursor.
  virtual void Show(const ScreenBuffer& screen) = 0;
  // Waits for the next key and takes it.
  virtual KeyStroke ReadKey() = 0;
  // True when a key is waiting; the key stays waiting.
  virtual bool KeyPressed() = 0;
  // Waits, without using the processor, until a key is waiting; the key stays waiting.
  virtual void WaitForKey() = 0;
  virtual void Bell() = 0;
};

}  // namespace hord
