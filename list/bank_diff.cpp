#include "list/bank_diff.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "account_text/diff_writer.h"
#include "bank/data_bank.h"

namespace hord {
namespace {

struct Accounts {
  std::vector<AccountRecord> records;  // as stored, empty records left out
  int32_t empty = 0;
  BankScan scan;
};

Accounts ReadAccounts(FileSystem& files, const std::string& bank) {
  Accounts accounts;
  accounts.scan = ScanBankBlocks(
      files, bank, [&](int32_t count) { accounts.records.reserve(static_cast<size_t>(count)); },
      [&](int32_t, const AccountRecord* records, size_t count) {
        for (const AccountRecord& stored : std::span(records, count)) {
          if (stored.NameView() == "*") {
            ++accounts.empty;
          } else {
            accounts.records.push_back(stored);
          }
        }
      });
  return accounts;
}

// The records of each name in file order, taken from the front as they are paired: a chain
// through the records rather than a list per name, since most names are stored once.
class NameChains {
 public:
  explicit NameChains(const std::vector<AccountRecord>& records) : next_(records.size(), kEnd) {
    first_.reserve(records.size());
    for (size_t i = records.size(); i-- > 0;) {
      auto [found, added] = first_.try_emplace(records[i].NameView(), i);
      if (!added) {
        next_[i] = found->second;
        found->second = i;
      }
    }
  }

  // The first record of the name not yet taken, or none.
  std::optional<size_t> Take(std::string_view name) {
    auto found = first_.find(name);
    if (found == first_.end() || found->second == kEnd) return std::nullopt;
    const size_t at = found->second;
    found->second = next_[at];
    return at;
  }

 private:
  static constexpr size_t kEnd = SIZE_MAX;
  std::unordered_map<std::string_view, size_t> first_;
  std::vector<size_t> next_;
};

}  // namespace

BankDiff WriteBankDiff(FileSystem& files, const std::string& old_bank, const std::string& new_bank,
                       bool json, bool with_passwords, TextSink& out) {
  const Accounts old_accounts = ReadAccounts(files, old_bank);
  const Accounts new_accounts = ReadAccounts(files, new_bank);
  NameChains in_new(new_accounts.records);
  std::vector<bool> paired(new_accounts.records.size(), false);
  DiffWriter diff(json, with_passwords, out);
  for (const AccountRecord& before : old_accounts.records) {
    const std::optional<size_t> at = in_new.Take(before.NameView());
    if (!at) {
      diff.Removed(before);
      continue;
    }
    paired[*at] = true;
    const AccountRecord& after = new_accounts.records[*at];
    // Records stored alike read alike: only the others are read as the programs read them.
    if (before != after) diff.Changed(DataBank::AsShown(before), DataBank::AsShown(after));
  }
  for (size_t i = 0; i < new_accounts.records.size(); ++i) {
    if (!paired[i]) diff.Added(new_accounts.records[i]);
  }
  diff.EmptyRecords(old_accounts.empty, new_accounts.empty);
  diff.Flush();
  return {diff.differences(), old_accounts.scan, new_accounts.scan};
}

}  // namespace hord
