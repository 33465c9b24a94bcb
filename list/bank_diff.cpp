#include "list/bank_diff.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "account_text/diff_writer.h"
#include "bank/data_bank.h"

namespace hord {
namespace {

struct Accounts {
  std::vector<AccountRecord> records;  // as the programs read them, empty records left out
  int32_t empty = 0;
  BankScan scan;
};

Accounts ReadAccounts(FileSystem& files, const std::string& bank) {
  Accounts accounts;
  accounts.scan = ScanBank(files, bank, [&](int32_t, const AccountRecord& stored) {
    if (stored.NameView() == "*") {
      ++accounts.empty;
    } else {
      accounts.records.push_back(DataBank::AsShown(stored));
    }
  });
  return accounts;
}

}  // namespace

BankDiff WriteBankDiff(FileSystem& files, const std::string& old_bank, const std::string& new_bank,
                       bool json, bool with_passwords, TextSink& out) {
  const Accounts old_accounts = ReadAccounts(files, old_bank);
  const Accounts new_accounts = ReadAccounts(files, new_bank);
  // Each name's records in BANK, in file order; pairing takes them from the front.
  std::unordered_map<std::string_view, std::deque<size_t>> in_new;
  for (size_t i = 0; i < new_accounts.records.size(); ++i) {
    in_new[new_accounts.records[i].NameView()].push_back(i);
  }
  std::vector<bool> paired(new_accounts.records.size(), false);
  DiffWriter diff(json, with_passwords, out);
  for (const AccountRecord& before : old_accounts.records) {
    auto found = in_new.find(before.NameView());
    if (found == in_new.end() || found->second.empty()) {
      diff.Removed(before);
      continue;
    }
    const size_t at = found->second.front();
    found->second.pop_front();
    paired[at] = true;
    diff.Changed(before, new_accounts.records[at]);
  }
  for (size_t i = 0; i < new_accounts.records.size(); ++i) {
    if (!paired[i]) diff.Added(new_accounts.records[i]);
  }
  diff.EmptyRecords(old_accounts.empty, new_accounts.empty);
  diff.Flush();
  return {diff.differences(), old_accounts.scan, new_accounts.scan};
}

}  // namespace hord
