#include "list/purge_forecast.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "list/record_text.h"
#include "sort/purge_rules.h"

namespace hord {
namespace {

constexpr int kBarWidth = 50;
constexpr char kBlock[] = "\u2588";

struct ScannedAccount {
  PurgeFacts facts;
  bool blank_date = false;
};

// Each account's facts, its date read once per distinct text.
BankScan Scan(const std::string& bank, const DateUnit& dates,
              std::vector<ScannedAccount>& accounts) {
  std::unordered_map<std::string, int32_t> days;
  return ScanBank(bank, [&](int32_t, const AccountRecord& stored) {
    AccountRecord record = stored;
    record.Normalise();
    std::string date = record.DateField(AccountRecord::Date::kLastOn);
    auto [entry, added] = days.try_emplace(date, kInvalidDay);
    if (added) entry->second = AgeTestDayNumber(date, dates);
    accounts.push_back(
        {FactsOf(record.NameView(), entry->second, record.TimeBalance(), record.ByteBalance()),
         IsBlankDate(date)});
  });
}

PurgeCounts Count(const std::vector<ScannedAccount>& accounts, const DateUnit& dates, int16_t days,
                  bool zero) {
  SortSettings settings;
  settings.purge_days = days;
  settings.purge_zero = zero;
  PurgeRules rules(settings, dates);
  PurgeCounts counts;
  for (const ScannedAccount& account : accounts) {
    switch (rules.Classify(account.facts)) {
      case RecordFate::kDeleted:
        ++counts.deleted;
        break;
      case RecordFate::kOld:
        ++counts.old;
        break;
      case RecordFate::kZero:
        ++counts.zero;
        break;
      case RecordFate::kSorted:
        ++counts.kept;
        break;
    }
  }
  return counts;
}

void AppendCountsRow(std::string& out, const std::string& switches, const PurgeCounts& c) {
  char text[160];
  std::snprintf(text, sizeof text, "  %-18s %7d  %7d  %7d  %7d  %7d\n", switches.c_str(),
                c.deleted + c.old + c.zero, c.deleted, c.old, c.zero, c.kept);
  out += text;
}

// Months counted from year 0, so they order as numbers.
int32_t MonthOf(int32_t day_number) {
  CalendarDate date = DateOfDayNumber(day_number);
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
  int width = most == 0 ? 0 : static_cast<int>((int64_t{count} * kBarWidth + most - 1) / most);
  for (int i = 0; i < width; ++i) out += kBlock;
  out += '\n';
}

void AppendChart(std::string& out, const std::vector<ScannedAccount>& accounts, int32_t today) {
  std::map<int32_t, int32_t, std::greater<>> months;
  int32_t blank = 0, invalid = 0;
  for (const ScannedAccount& account : accounts) {
    if (account.facts.deleted) continue;
    if (account.facts.last_on_day != kInvalidDay) {
      ++months[MonthOf(account.facts.last_on_day)];
    } else if (account.blank_date) {
      ++blank;
    } else {
      ++invalid;
    }
  }
  int32_t most = std::max(blank, invalid);
  for (const auto& [month, count] : months) most = std::max(most, count);
  out += "\nLive accounts by the month of their Last On date:\n";
  size_t next_cut = 0;
  for (const auto& [month, count] : months) {
    // A cut-off line goes above the first month wholly before it.
    while (next_cut < kForecastDays.size()) {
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

PurgeCounts CountPurge(const std::string& bank, const DateUnit& dates, int16_t days, bool zero) {
  std::vector<ScannedAccount> accounts;
  Scan(bank, dates, accounts);
  return Count(accounts, dates, days, zero);
}

BankScan WriteForecast(const std::string& bank, const DateUnit& dates, Utf8Sink& out) {
  std::vector<ScannedAccount> accounts;
  BankScan scan = Scan(bank, dates, accounts);
  std::string text = "Purge forecast for " + scan.display_name + ", " +
                     std::to_string(scan.records) + " records, today " +
                     IsoDateOfDay(dates.TodayNumber()) + ":\n";
  text += "  Switches            Purged  Deleted     Idle     Zero     Kept\n";
  AppendCountsRow(text, "(none)", Count(accounts, dates, 0, false));
  AppendCountsRow(text, "/ZERO", Count(accounts, dates, 0, true));
  for (int16_t days : kForecastDays) {
    std::string switches = "/DAYS:" + std::to_string(days);
    AppendCountsRow(text, switches, Count(accounts, dates, days, false));
    AppendCountsRow(text, switches + " /ZERO", Count(accounts, dates, days, true));
  }
  AppendChart(text, accounts, dates.TodayNumber());
  out.Write(text);
  return scan;
}

}  // namespace hord
