// Any bytes as the data bank, shown record by record in the account editor: whatever the
// records hold, the form stays inside its work area and the frame around it stays whole.
#include "console/console.h"
#include "console/key_codes.h"
#include "fuzz/fuzz_support.h"
#include "maint/account_editor.h"
#include "maint/frame.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/scripted_terminal.h"

namespace {

bool FrameIsWhole(const hord::ScreenBuffer& cells) {
  for (int row : {1, 22}) {
    if (cells.At(1, row).glyph != 0xDA || cells.At(80, row).glyph != 0xBF) return false;
  }
  for (int row : {3, 24}) {
    if (cells.At(1, row).glyph != 0xC0 || cells.At(80, row).glyph != 0xD9) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hord::fuzz::QuietHost quiet;
  std::string path = hord::fuzz::InputFile("screen", data, size);
  hord::ScriptedTerminal terminal;
  // Each record is left with PgDn; a record whose password is stored in small letters asks
  // to be saved, and is not.
  for (int i = 0; i < 6; ++i) {
    terminal.PushExtended(hord::kKeyPgDn - 142);
    terminal.PushText("N");
  }
  terminal.Push(hord::CharacterKey(hord::kKeyEsc));
  terminal.PushText("N");
  hord::Console console(quiet.host(), terminal);
  hord::DrawFrame(console);
  try {
    hord::RunAccountEditor(console, hord::FileName::FromHost(path));
  } catch (const hord::ScriptExhausted&) {
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  if (!FrameIsWhole(console.buffer())) __builtin_trap();
  return 0;
}
