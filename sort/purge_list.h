// The /LIST lines of a run: one line per purged account, in record order, with its record
// number (from 1, as the account editor shows it), its name, its last-on date as stored and
// why it goes; and with a keep list, the accounts it kept and why they would have gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bank/keep_list.h"
#include "bank/purge_rules.h"
#include "platform/text_sink.h"

namespace hord {

struct PurgedAccount {
  int32_t record_number = 0;
  std::string name;
  std::string last_on_date;
  RecordFate fate = RecordFate::kDeleted;
  int32_t last_on_day = kInvalidDay;  // as the age test read it
};

// "deleted", "idle for 400 days", "blank date", "invalid date" or "no time and no bytes".
std::string PurgeReason(const PurgedAccount& account, int32_t today);

// The change log's words for why an account went: "idle since 2023-01-01 (439 days)", "zero
// balances", "blank date" or "invalid date".
std::string TrailReason(const PurgedAccount& account, int32_t today);

// The change log's line of one purged account, which went to record `purged_as` of `purged_shown`.
std::string PurgeTrailLine(const PurgedAccount& account, int32_t today, int64_t purged_as,
                           std::string_view purged_shown);

// The heading and the lines; names and dates shown byte by byte as glyphs.
void WritePurgeList(TextSink& out, const std::vector<PurgedAccount>& accounts, int32_t today);

// An account the keep list holds, by its record number (from 1) and stored name.
struct KeptAccount {
  int32_t record_number = 0;
  std::string name;
};

// The accounts the keep list kept from a purge; the list's names that are in no account of the
// bank, so that a name typed wrong shows; and the accounts a line found only with case ignored,
// so that a line that keeps an account not meant shows too.
void WriteKeptList(TextSink& out, const KeepList& keep, const std::vector<PurgedAccount>& kept,
                   const std::vector<std::string>& not_met,
                   const std::vector<KeptAccount>& found_ignoring_case, int32_t today);

}  // namespace hord
