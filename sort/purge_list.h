// The /LIST lines of a run: one line per purged account, in record order, with its record
// number (from 1, as the account editor shows it), its name, its last-on date as stored and
// why it goes; and with a keep list, the accounts it kept and why they would have gone.
#pragma once

#include <cstdint>
#include <set>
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

// The heading and the lines; names and dates shown byte by byte as glyphs.
void WritePurgeList(TextSink& out, const std::vector<PurgedAccount>& accounts, int32_t today);

// The accounts the keep list kept from a purge, then the list's names that are in no account
// of the bank (`met` holds those that are), so that a name typed wrong shows.
void WriteKeptList(TextSink& out, const KeepList& keep, const std::vector<PurgedAccount>& kept,
                   const std::set<std::string, std::less<>>& met, int32_t today);

}  // namespace hord
