/*
 * Draws a menu from its table and answers a row of that same table, so the reference lives only as
 * long as the caller's entries.
 */
#include "maint/menu.h"

#include "maint/screen_helpers.h"

namespace hord {

const MenuEntry& AskMenu(Console& console, const Menu& menu) {
  ClearWorkArea(console);
  ShowTitle(console, menu.title);
  console.SetTextColour(Colour::kLightCyan);
  int16_t row = 7;
  for (const MenuEntry& entry : menu.entries) {
    console.GotoXY(menu.column, row++);
    console.WriteStr(entry.text);
  }
  ShowPrompt(console, menu.prompt);
  // The entries serve as the answer table too, so the keys accepted are those of the rows drawn.
  return AskFor(console, {menu.choice_column, menu.choice_row, "Choice? ( )"}, menu.entries);
}

}  // namespace hord
