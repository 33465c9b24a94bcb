#include "list/bank_diff.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "account_text/diff_writer.h"
#include "bank/data_bank.h"
#include "list/prefault.h"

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
      files, bank,
      [&](int32_t count) {
        accounts.records.reserve(static_cast<size_t>(count));
        // A full bank is megabytes, filled at once: a page fault each would cost more than
        // the compare.
        PrefaultForWriting(accounts.records.data(),
                           static_cast<size_t>(count) * sizeof(AccountRecord));
      },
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
// through the records rather than a list per name, since most names are stored once. The names
// sit in one open-addressed table of (hash bits, first record, next to take) slots, at least
// twice the records, so a lookup is mostly one cache line and reads a stored name only when
// the hash bits match.
class NameChains {
 public:
  explicit NameChains(const std::vector<AccountRecord>& records)
      : records_(records), next_(records.size(), kEnd) {
    size_t room = 16;
    while (room < 2 * records.size()) room *= 2;
    slots_.resize(room);
    mask_ = room - 1;
    for (size_t i = records.size(); i-- > 0;) {
      Slot& slot = SlotOf(records[i].NameView());
      if (slot.owner == kEnd) slot.owner = static_cast<uint32_t>(i);
      next_[i] = slot.head;
      slot.head = static_cast<uint32_t>(i);
    }
  }

  // The first record of the name not yet taken, or none.
  std::optional<size_t> Take(std::string_view name) {
    Slot& slot = SlotOf(name);
    if (slot.head == kEnd) return std::nullopt;
    const uint32_t at = slot.head;
    slot.head = next_[at];
    return at;
  }

 private:
  static constexpr uint32_t kEnd = UINT32_MAX;
  struct Slot {
    uint32_t hash = 0;
    uint32_t owner = kEnd;  // a record of the name; kEnd while the slot is free
    uint32_t head = kEnd;   // the next record of the name to take
  };

  // The name's slot, or the free slot where it belongs.
  Slot& SlotOf(std::string_view name) {
    const size_t hash = std::hash<std::string_view>()(name);
    const uint32_t bits = static_cast<uint32_t>(hash >> 32);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.owner == kEnd) {
        slot.hash = bits;
        return slot;
      }
      if (slot.hash == bits && records_[slot.owner].NameView() == name) return slot;
    }
  }

  const std::vector<AccountRecord>& records_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::vector<uint32_t> next_;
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
