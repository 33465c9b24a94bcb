// The cells of an export as values: a cell read back as the export wrote it, whatever value
// its field holds, and the spellings of one value that tools leave when they save a file (see
// account_text/export_edits.h). Cells are code page 437.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bank/account_record.h"
#include "bank/dates.h"

namespace hord {

// A date cell with the leading zeros a spreadsheet dropped from a date it took for a number
// put back (50115 for 050115).
std::string DateCell(std::string_view text);

// A stored field's cell into `record`; the reason when the field cannot hold it.
std::optional<std::string> ReadExportedCell(AccountRecord& record, AccountField field,
                                            std::string_view text);

// Two spellings of one value of a stored field: as read, or as a tool that trims a cell's
// spaces or takes digits for a number left it.
bool SameFieldValue(AccountField field, std::string_view before, std::string_view after);

// A text field's value that a spreadsheet takes for a formula (it begins with = + - or @), so
// that what it saves in its place may be what the formula made: a name "-=DarkStar=-" comes
// back "#NAME?". A change to it cannot be told from that and is not taken.
bool TakenForFormula(AccountField field, std::string_view text);

// `true` or `false` in any case, or as a spreadsheet in another language saves them (WAHR,
// FAUX...); false for anything else.
bool ReadTrueFalse(std::string_view text, bool& value);

// The reserved bytes' hex in either case, or the number a spreadsheet made of hex that is all
// digits (2.02020202020202E+45, its leading zeros dropped): the same when it is the hex's
// value rounded to the digits it shows. Either may be the spreadsheet's, as in an undo.
bool SameHex(std::string_view before, std::string_view after);

// Two ISO date cells, either as the export wrote it (empty for a blank or invalid date) or
// as a spreadsheet saved it: the same when a reading of one is a reading of the other.
bool SameIsoDate(std::string_view before, std::string_view after);

// Whether an ISO cell agrees with the stored date `record` holds in `date`.
bool IsoAgreesWith(std::string_view iso, const AccountRecord& record, AccountField date,
                   const DateUnit& dates);

}  // namespace hord
