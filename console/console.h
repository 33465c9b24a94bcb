// The console of HordSM: key reading, clearing, cursor and colours on the full screen, and the
// console's start-up step. Text goes out with WriteStr, WriteLine and Beep (dos/line_output.h),
// which write at the cursor and so land on the screen while it is up.
//
// Every call here but InitConsole needs the full screen up (see platform/screen/screen.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/colour.h"

namespace hord {

// The code of the key that ended the last field edit or prompt; screens put a space into it
// when they are left.
extern uint8_t LastKey;

// Waits for one key and returns its code; no echo.
uint8_t GetKey();
// True when a key is waiting; it stays waiting.
bool KeyPressed();
// Waits, without using the processor, until a key is waiting; it stays waiting.
void WaitForKeyPress();

// Writes the bytes at the cursor as their glyphs, in the current attribute: unlike WriteStr,
// CR, LF, BS and BEL are drawn, not acted on. For data (names, passwords, dates, file names),
// so that no byte a file holds can move the cursor or break a form.
void WriteData(std::string_view bytes);

// The whole screen blank in the current attribute, cursor at (1, 1).
void ClearScreen();
// From the cursor to the end of the row blank in the current attribute.
void ClearToEndOfLine();
// Column and row from 1; a position off the screen is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

void SetTextColour(Colour colour);
void SetTextBackground(Colour colour);
void HighVideo();  // intensity bit of the text attribute on (bright)
void LowVideo();   // and off (dim)

// How screen text reaches the display: straight into screen memory, or through the BIOS when
// PCB says "/BIO". On this host both paths draw the same; the setting is read all the same.
enum class OutputPath : uint8_t { kDirectVideo, kBios };

// The console's start-up step: reads PCB ("/BIO" anywhere, case-sensitive, selects the BIOS
// path). Runs once at start-up, before any screen output.
void InitConsole();
OutputPath ConsoleOutputPath();

}  // namespace hord
