#include "console/console.h"

#include <cstdlib>
#include <cstring>

#include "console/key_codes.h"
#include "platform/screen/screen.h"

namespace hord {

uint8_t LastKey = kKeySpace;

namespace {

OutputPath output_path = OutputPath::kDirectVideo;

}  // namespace

uint8_t GetKey() { return KeyCodeOf(CurrentScreen().ReadKey()); }
bool KeyPressed() { return CurrentScreen().KeyPressed(); }
void WaitForKeyPress() { CurrentScreen().WaitForKey(); }

void WriteData(std::string_view bytes) { CurrentScreen().buffer().PutGlyphs(bytes); }

void ClearScreen() { CurrentScreen().Clear(); }
void ClearToEndOfLine() { CurrentScreen().ClearToEndOfLine(); }
void GotoXY(int x, int y) { CurrentScreen().MoveCursor(x, y); }
int WhereX() { return CurrentScreen().buffer().cursor_column(); }
int WhereY() { return CurrentScreen().buffer().cursor_row(); }

void SetTextColour(Colour colour) { CurrentScreen().SetTextColour(colour); }
void SetTextBackground(Colour colour) { CurrentScreen().SetTextBackground(colour); }
void HighVideo() { CurrentScreen().HighVideo(); }
void LowVideo() { CurrentScreen().LowVideo(); }

void InitConsole() {
  const char* pcb = std::getenv("PCB");
  output_path = pcb != nullptr && std::strstr(pcb, "/BIO") != nullptr ? OutputPath::kBios
                                                                      : OutputPath::kDirectVideo;
}

OutputPath ConsoleOutputPath() { return output_path; }

}  // namespace hord
