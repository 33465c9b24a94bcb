// The /LIST lines of a run: one line per purged account, in record order, with its record
// number (from 1, as the account editor shows it), its name, its last-on date as stored and
// why it goes; and with a keep list, the accounts it kept and why they would have gone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/account_record.h"
#include "bank/keep_list.h"
#include "bank/purge_rules.h"
#include "platform/change_log.h"
#include "platform/text_sink.h"

namespace hord {

// The name and date are held in place, as stored: a purge of most of a full bank lists tens of
// thousands, and the run lets go of the bank's image before it writes their lines.
class PurgedAccount {
 public:
  PurgedAccount(int32_t record_number, std::string_view name, std::string_view last_on_date,
                RecordFate fate, int32_t last_on_day);

  std::string_view name() const { return {name_.data(), name_size_}; }
  std::string_view last_on_date() const { return {last_on_.data(), last_on_.size()}; }

  int32_t record_number;
  RecordFate fate;
  int32_t last_on_day;  // as the age test read it

 private:
  std::array<char, AccountRecord::kNameCapacity> name_{};
  uint8_t name_size_ = 0;
  std::array<char, AccountRecord::kDateLength> last_on_{};
};

// "deleted", "idle for 400 days", "blank date", "invalid date" or "no time and no bytes".
std::string PurgeReason(const PurgedAccount& account, int32_t today);

// The change log's words for why an account went, appended to `out`: "idle since 2023-01-01
// (439 days)", "zero balances", "blank date" or "invalid date".
void AppendTrailReason(std::string& out, const PurgedAccount& account, int32_t today);

// The change log's line of each account of `accounts` purged into the purge record
// `purged_shown`, whose first record number for them is `first_added`; an empty slot is counted,
// not named. Each line is made as it is handed out.
class PurgeTrail : public ChangeDetails {
 public:
  PurgeTrail(const std::vector<PurgedAccount>& accounts, int32_t today, int64_t first_added,
             std::string purged_shown)
      : accounts_(accounts),
        today_(today),
        first_added_(first_added),
        purged_shown_(std::move(purged_shown)) {}
  void ForEach(const std::function<void(std::string_view line)>& take) const override;

 private:
  const std::vector<PurgedAccount>& accounts_;
  int32_t today_;
  int64_t first_added_;
  std::string purged_shown_;
};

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
