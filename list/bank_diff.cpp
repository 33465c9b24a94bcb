/*
 * Compares two data banks and writes one line, as text or JSON, for each difference. Both banks
 * are scanned into memory first, so one that cannot be read raises before anything is written. The
 * second bank is then indexed by name, and the accounts of the first, in file order, each take the
 * front record left under their name. What finds no partner is reported as removed or added; pairs
 * are compared field by field.
 */
#include "list/bank_diff.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "bank/account_changes.h"
#include "bank/data_bank.h"
#include "list/buffered_writer.h"
#include "list/record_text.h"

namespace hord {
namespace {

struct Accounts {
  std::vector<AccountRecord> records;  // as the programs read them, empty records left out
  int32_t empty = 0;
  BankScan scan;
};

// The "*" test looks at the stored name, before `AsShown` makes the copy that is kept.
// `scan.records` counts the empty records too, so it can exceed `records.size()`.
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

// Record bytes as a JSON string: glyphs hold no control character, so only the quote and the
// backslash need escapes.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  // One byte at a time, so that the backslash lands right before the byte it escapes: A"B is
  // written as "A\"B".
  for (char c : cp437) {
    if (c == '"' || c == '\\') out += '\\';
    AppendRecordText(out, std::string_view(&c, 1));
  }
  out += '"';
}

// A field's value in JSON: a number as it is, text as a string.
void AppendJsonValue(std::string& out, const AccountRecord& record, AccountField field) {
  const FieldKind kind = FieldOf(field).kind;
  const std::string text = FieldText(record, field);
  // These kinds go out without quotes, so their `FieldText` has to be a valid JSON number.
  if (IsCounter(kind) || kind == FieldKind::kPackedReal) {
    out += text;
  } else {
    AppendJsonText(out, text);
  }
}

class DiffWriter {
 public:
  DiffWriter(bool json, bool with_passwords, TextSink& out)
      : json_(json), with_passwords_(with_passwords), writer_(out) {}

  void Removed(const AccountRecord& account) { Presence("removed", '-', account); }
  void Added(const AccountRecord& account) { Presence("added", '+', account); }

  void Changed(const AccountRecord& before, const AccountRecord& after) {
    // The count is of fields, not accounts: a pair with three changed fields adds 3, a pair with
    // none adds nothing.
    for (const FieldChange& change : ChangedFields(before, after)) {
      std::string& out = Start();
      if (!json_) {
        out += "~ ";
        AppendRecordText(out, after.NameView());
        out += ": ";
        AppendRecordText(out, ChangeText(change, with_passwords_));
      } else {
        out += "{\"change\":\"changed\",\"name\":";
        AppendJsonText(out, after.NameView());
        out += ",\"field\":\"" + std::string(change.label) + "\"";
        // A secret change still gets its object and still counts, only without the old and new
        // values.
        if (!change.secret || with_passwords_) {
          out += ",\"old\":";
          AppendJsonValue(out, before, change.field);
          out += ",\"new\":";
          AppendJsonValue(out, after, change.field);
        }
        out += '}';
      }
      End();
    }
  }

  void EmptyRecords(int32_t before, int32_t after) {
    // One difference however far apart the counts are: 3 -> 0 adds 1.
    if (before == after) return;
    std::string& out = Start();
    const std::string old_count = std::to_string(before);
    const std::string new_count = std::to_string(after);
    out +=
        json_ ? "{\"change\":\"empty records\",\"old\":" + old_count + ",\"new\":" + new_count + "}"
              : "* empty records: " + old_count + " -> " + new_count;
    End();
  }

  int32_t differences() const { return differences_; }
  void Flush() { writer_.Flush(); }

 private:
  void Presence(const char* change, char mark, const AccountRecord& account) {
    std::string& out = Start();
    if (json_) {
      out += "{\"change\":\"" + std::string(change) + "\",\"name\":";
      AppendJsonText(out, account.NameView());
      out += '}';
    } else {
      out += mark;
      out += ' ';
      AppendRecordText(out, account.NameView());
    }
    End();
  }

  // Counts the difference as well as giving the shared buffer, so call it once per line and finish
  // with `End`.
  std::string& Start() {
    ++differences_;
    return writer_.buffer();
  }
  // Flushing only after the newline keeps each line whole within one block.
  void End() {
    writer_.buffer() += '\n';
    writer_.MaybeFlush();
  }

  bool json_;
  bool with_passwords_;
  BufferedWriter writer_;
  int32_t differences_ = 0;
};

}  // namespace

BankDiff WriteBankDiff(FileSystem& files, const std::string& old_bank, const std::string& new_bank,
                       bool json, bool with_passwords, TextSink& out) {
  const Accounts old_accounts = ReadAccounts(files, old_bank);
  const Accounts new_accounts = ReadAccounts(files, new_bank);
  // Each name's records in BANK, in file order; pairing takes them from the front.
  std::unordered_map<std::string_view, std::deque<size_t>> in_new;
  for (size_t i = 0; i < new_accounts.records.size(); ++i) {
    // The keys are views into `new_accounts.records`, which must not change while the map is in
    // use.
    in_new[new_accounts.records[i].NameView()].push_back(i);
  }
  std::vector<bool> paired(new_accounts.records.size(), false);
  DiffWriter diff(json, with_passwords, out);
  for (const AccountRecord& before : old_accounts.records) {
    auto found = in_new.find(before.NameView());
    // A name can be in the map with its queue used up: with X twice in OLD and once in BANK, the
    // second X is reported as removed.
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
  // The writer's destructor does not flush, so without this call the last lines would be lost.
  diff.Flush();
  return {diff.differences(), old_accounts.scan, new_accounts.scan};
}

}  // namespace hord
