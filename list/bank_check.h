// The integrity report of a data bank: one line per finding with its record number (from 1)
// and its class, then a summary line.
//
// Damage is what the door did not write and the programs cannot read as meant: a trailing
// partial record, a name length byte above 25, a date that is not a valid YYMMDD date (a purge
// takes such an account). A nightly run stops on it.
//
// A note is worth a look and harms nothing: counters holding the blank marker or a negative
// value (read as 0), Last On dates after today, names stored twice (exactly, or differing only
// in case), names the account editor's search cannot reach (it upper-cases a to z of what is
// typed, so a name with one of them is never matched, no key gives a control byte, 7F or FF, an
// empty name is never asked for, and a name that begins with "*" is taken for a free slot; the
// letters above 7F are typed as they are), and a record count near the 32,767 limit.
#pragma once

#include <cstdint>

#include "account_text/record_text.h"
#include "account_text/where_filter.h"
#include "list/bank_scan.h"
#include "platform/text_sink.h"

namespace hord {

// Records from this count on are reported as near the limit.
inline constexpr int32_t kNearFullRecords = 29'491;  // 90 % of 32,767

struct CheckFindings {
  int32_t damage = 0;
  int32_t notes = 0;
};

// The findings of a record are those of the records `where` picks; the file's own (a partial
// record, a bank near full) are always given.
CheckFindings CheckBank(FileSystem& files, const std::string& bank, DateReader& dates,
                        int32_t today, TextSink& out, const WhereFilter& where = WhereFilter());

}  // namespace hord
