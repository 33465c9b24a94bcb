// Menu entry A: the account editor. One account of the data bank at a time, as a form of 18
// fields; PgDn, PgUp, Ctrl+PgDn, Ctrl+PgUp, F7 and F8 move between accounts, F2 finds an
// account by name (offering to add it), F5 deletes the one shown, Esc goes back to the menu.
//
// The operator's changes live in the data bank's record buffer until the account is left;
// then, when anything changed, "Save Change's (y/n)? ( )" decides whether it is written. A
// change not saved is dropped: the next account shown is read afresh from the file.
#pragma once

#include "console/console.h"
#include "platform/files/file_name.h"

namespace hord {

// The editor on the data bank `data_bank` (AccountEditor passes the configuration's
// DataBankFile). A missing or empty file gets the empty record first.
void RunAccountEditor(Console& console, const FileName& data_bank);

}  // namespace hord
