/*
 * Forecasts what a purge would remove from a bank. One pass over the records reduces the picked
 * live accounts to counts per Last On day, split by keep list and balances, and each setting is
 * then judged against those groups instead of reading the bank again. The table and the chart draw
 * on the same scan, so their figures agree. The chart walks its months newest first, which lets
 * the cut-off lines be placed in a single pass.
 */
#include "list/purge_forecast.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "account_text/byte_key_cache.h"
#include "account_text/record_text.h"
#include "bank/purge_rules.h"

namespace hord {
namespace {

constexpr int kBarWidth = 50;
constexpr char kBlock[] = "\u2588";

// The live accounts of one Last On day, apart by whether they are on the keep list and whether
// they hold time or bytes: the purge rules look at nothing else, so each setting is counted
// over the distinct days, not over every account.
struct DayGroup {
  int32_t day = kInvalidDay;
  int32_t accounts[2][2] = {};  // [on the keep list][neither time nor bytes]
  int32_t total() const {
    return accounts[0][0] + accounts[0][1] + accounts[1][0] + accounts[1][1];
  }
};

struct ScannedBank {
  BankScan scan;
  int32_t picked = 0;  // the records --where picks
  int32_t deleted = 0;
  std::vector<DayGroup> days;  // in the order first seen
  int32_t blank = 0;           // live accounts with a blank date, among those of kInvalidDay
  int32_t keep_lines_met = 0;
};

// Each account's facts, its date read once per distinct text.
ScannedBank Scan(FileSystem& files, const std::string& bank, const DateUnit& dates,
                 const KeepList& keep, const WhereFilter& where) {
  ScannedBank scanned;
  KeepTally tally(keep);
  ByteKeyCache<int32_t> group_of_text;                // index into `days`
  std::unordered_map<int32_t, int32_t> group_of_day;  // texts that read as one day share it
  scanned.scan = ScanBank(files, bank, [&](int32_t number, const AccountRecord& stored) {
    // The filter sees the record as stored, before Normalise works on the copy, and deleted slots
    // go through it too, so `picked` and `deleted` count just what it picks.
    if (!where.Matches(stored, number)) return;
    ++scanned.picked;
    AccountRecord record = stored;
    record.Normalise();
    if (record.NameView() == "*") {
      ++scanned.deleted;
      return;
    }
    std::string_view date = record.DateView(AccountRecord::Date::kLastOn);
    int32_t group = group_of_text.Get(date, [&](std::string_view text) {
      const int32_t day = AgeTestDayNumber(text, dates);
      // The new group's index is the size of `days` before the push, so the push must follow
      // whenever the entry is new. Texts that read as kInvalidDay share one group like those of a
      // real day, and AppendChart relies on that.
      auto [entry, added] = group_of_day.try_emplace(day, scanned.days.size());
      if (added) scanned.days.push_back({day});
      return entry->second;
    });
    // Only `no_balances` is read from these facts; the day comes from the group and the keep flag
    // from the list.
    PurgeFacts facts = FactsOf("", kInvalidDay, record.TimeBalance(), record.ByteBalance());
    const bool kept = keep.Holds(record.NameView());
    if (kept) tally.Note(record.NameView());
    // Both flags index as 0 or 1: a kept account with neither time nor bytes lands in
    // accounts[1][1].
    ++scanned.days[group].accounts[kept][facts.no_balances];
    if (IsBlankDate(date)) ++scanned.blank;
  });
  scanned.keep_lines_met = tally.met_count();
  return scanned;
}

// Judges the four kinds of each day once and adds the whole count to the total of its fate, so the
// work follows the number of distinct days, not of accounts.
PurgeCounts Count(const ScannedBank& scanned, const DateUnit& dates, int16_t days, bool zero) {
  PurgeRules rules(PurgeSettings{days, zero}, dates);
  PurgeCounts counts;
  // Deleted slots are in no day group, so their count has to start from the scan.
  counts.deleted = scanned.deleted;
  for (const DayGroup& group : scanned.days) {
    for (int kind = 0; kind < 4; ++kind) {
      // Kind 2, for instance, is on the keep list (2 / 2 == 1) and holds a balance (2 % 2 == 0).
      const bool kept = kind / 2 == 1;
      const bool no_balances = kind % 2 == 1;
      const int32_t accounts = group.accounts[kept][no_balances];
      switch (rules.Classify(PurgeFacts{false, group.day, no_balances, kept})) {
        case RecordFate::kDeleted:
          counts.deleted += accounts;
          break;
        case RecordFate::kOld:
          counts.old += accounts;
          break;
        case RecordFate::kZero:
          counts.zero += accounts;
          break;
        case RecordFate::kSorted:
        case RecordFate::kKept:
          counts.kept += accounts;
          break;
      }
    }
  }
  return counts;
}

// The first figure is the sum of the next three. The widths match the heading in WriteForecast, so
// the two must change together.
void AppendCountsRow(std::string& out, const std::string& switches, const PurgeCounts& c) {
  char text[160];
  std::snprintf(text, sizeof text, "  %-18s %7d  %7d  %7d  %7d  %7d\n", switches.c_str(),
                c.deleted + c.old + c.zero, c.deleted, c.old, c.zero, c.kept);
  out += text;
}

// Months counted from year 0, so they order as numbers.
int32_t MonthOf(int32_t day_number) {
  CalendarDate date = DateOfDayNumber(day_number);
  // March 2024 gives 2024 * 12 + 3 - 1 = 24290; MonthLabel divides that back into 2024 and
  // remainder 2, and adds 1 for "2024-03".
  return int32_t{date.year} * 12 + date.month - 1;
}

std::string MonthLabel(int32_t month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", month / 12, month % 12 + 1);
  return text;
}

void AppendBar(std::string& out, const std::string& label, int32_t count, int32_t most) {
  char text[64];
  std::snprintf(text, sizeof text, "  %-8s %7d  ", label.c_str(), count);
  out += text;
  // Rounds up so that a count above 0 shows at least one block: with a `most` of 1000, a count of
  // 1 gives (50 + 999) / 1000 = 1 and 500 gives 25. The test for 0 avoids a division by zero.
  int width = most == 0 ? 0 : static_cast<int>((int64_t{count} * kBarWidth + most - 1) / most);
  for (int i = 0; i < width; ++i) out += kBlock;
  out += '\n';
}

void AppendChart(std::string& out, const ScannedBank& scanned, int32_t today) {
  std::map<int32_t, int32_t, std::greater<>> months;
  const int32_t blank = scanned.blank;
  int32_t invalid = 0;
  for (const DayGroup& group : scanned.days) {
    const int32_t accounts = group.total();
    if (group.day != kInvalidDay) {
      months[MonthOf(group.day)] += accounts;
    } else {
      // Plain assignment is enough, since a single group holds kInvalidDay; what is not blank in
      // it is invalid.
      invalid = accounts - blank;
    }
  }
  int32_t most = std::max(blank, invalid);
  for (const auto& [month, count] : months) most = std::max(most, count);
  out += "\nLive accounts by the month of their Last On date:\n";
  size_t next_cut = 0;
  for (const auto& [month, count] : months) {
    // A cut-off line goes above the first month wholly before it.
    while (next_cut < kForecastDays.size()) {
      // The cut-offs run from latest to earliest, as the months do, so `next_cut` never goes back.
      // With today 2024-06-15, the 30-day cut is 2024-05-16: May's bar stays above the line and
      // the first earlier month goes below it. A gap in the months can print several lines at
      // once, and a cut-off with no earlier month prints none.
      int32_t cut = ShiftDayNumber(today, -kForecastDays[next_cut], 0, 0);
      if (month >= MonthOf(cut)) break;
      out += "  ---- /DAYS:" + std::to_string(kForecastDays[next_cut]) + " purges below " +
             IsoDateOfDay(cut) + " ----\n";
      ++next_cut;
    }
    AppendBar(out, MonthLabel(month), count, most);
  }
  if (blank > 0) AppendBar(out, "blank", blank, most);
  if (invalid > 0) AppendBar(out, "invalid", invalid, most);
}

}  // namespace

PurgeCounts CountPurge(FileSystem& files, const std::string& bank, const DateUnit& dates,
                       int16_t days, bool zero, const KeepList& keep, const WhereFilter& where) {
  return Count(Scan(files, bank, dates, keep, where), dates, days, zero);
}

BankScan WriteForecast(FileSystem& files, const std::string& bank, const DateUnit& dates,
                       const KeepList& keep, TextSink& out, const WhereFilter& where) {
  const ScannedBank scanned = Scan(files, bank, dates, keep, where);
  std::string picked;
  if (!where.empty()) picked = " (" + std::to_string(scanned.picked) + " picked by --where)";
  std::string text = "Purge forecast for " + scanned.scan.display_name + ", " +
                     std::to_string(scanned.scan.records) + " records" + picked + ", today " +
                     IsoDateOfDay(dates.TodayNumber()) + ":\n";
  if (!keep.empty()) {
    text += "Never purged as idle or zero, by the keep list " + keep.shown() + ": " +
            std::to_string(scanned.keep_lines_met) + " of its " +
            std::to_string(keep.names().size()) + " names are accounts here.\n";
  }
  text += "  Switches            Purged  Deleted     Idle     Zero     Kept\n";
  // Where /DAYS is not given, 0 is passed for the days.
  AppendCountsRow(text, "(none)", Count(scanned, dates, 0, false));
  AppendCountsRow(text, "/ZERO", Count(scanned, dates, 0, true));
  for (int16_t days : kForecastDays) {
    std::string switches = "/DAYS:" + std::to_string(days);
    AppendCountsRow(text, switches, Count(scanned, dates, days, false));
    AppendCountsRow(text, switches + " /ZERO", Count(scanned, dates, days, true));
  }
  AppendChart(text, scanned, dates.TodayNumber());
  out.WriteUtf8(text);
  return scanned.scan;
}

}  // namespace hord
