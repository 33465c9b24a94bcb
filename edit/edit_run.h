// HordEdit: changes to many accounts at once, applied to the live data bank beside the door and
// merged as the account editor merges (see edit/edit_command.h for its command line).
//
// Every row, cell and assignment is checked, and every change decided against the bank as read
// at the start, before the first write: bad input or a conflict changes nothing. Then each
// account is changed under its locks on the record as it is then, so that what the door wrote
// meanwhile is kept; a record still locked after the wait stops the run. What was written is
// reported on `host.out()` in HordList --diff's form, and in the change log with one line per
// account, in one write.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

namespace hord {

// 0 when everything asked was done (or --test found nothing to refuse); 1 when conflicts or
// refusals changed nothing, a locked record stopped the run, or accounts were left as they
// were; 99 after a wrong command line. Bad input raises `Refusal`, a failing file call
// `RunTimeError`, after what was written has been reported and logged.
int RunHordEdit(Host& host, const std::vector<std::string>& arguments);

// The usage text (within 79 columns).
void ShowEditHelp(TextSink& out);

}  // namespace hord
