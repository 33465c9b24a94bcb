#include "sort/restore_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bank/account_changes.h"
#include "bank/account_record.h"
#include "bank/data_bank.h"
#include "bank/name_match.h"
#include "platform/files/file_name.h"
#include "platform/files/open_checks.h"
#include "platform/files/record_appender.h"
#include "platform/files/typed_file.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kScanBytes = 64 * 1024;

std::string Shown(const std::string& host_path) {
  return FileName::FromHost(host_path).DisplayText();
}

// What /RESTORE: names: an account by its name, or a record of the source by its number.
struct RestoreTarget {
  std::optional<TypedName> name;
  int64_t record_number = 0;  // from 1, as HordList numbers the records; 0 for a name
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

// "#12" is record 12; a name that begins with "#" is written with the "#" doubled.
RestoreTarget TargetOf(std::string_view typed, bool typed_in_cp437) {
  RestoreTarget target;
  if (typed.starts_with('#') && !typed.starts_with("##")) {
    const std::string_view digits = typed.substr(1);
    if (!AllDigits(digits) || digits.size() > 9 || std::stol(std::string(digits)) == 0) {
      throw Refusal(std::vector<std::string>{
          "Refused: /RESTORE:", std::string(typed),
          " is neither a name nor a record number: a record is named as # and its number "
          "(/RESTORE:#12), and a name that begins with # is written with the # doubled "
          "(/RESTORE:##1 FAN for #1 FAN). Nothing was changed."});
    }
    target.record_number = std::stol(std::string(digits));
    return target;
  }
  if (typed.starts_with("##")) typed.remove_prefix(1);
  target.name.emplace(typed, typed_in_cp437);
  return target;
}

// The latest copy of the one account the name finds. A trailing partial record is not read.
AccountRecord SearchSource(TypedFile& source, const TypedName& name,
                           const std::string& source_shown) {
  NameLookup lookup(name);
  std::map<int64_t, AccountRecord> found;  // the records the name finds, by index
  source.Reset(FileAccess::kRead);
  source.SetReadAhead(kScanBytes);
  AccountRecord record;
  for (int64_t i = 0, count = source.Size(); i < count; ++i) {
    source.Read(record.bytes().data());
    if (name.Match(record.NameView()) == NameStep::kNone) continue;
    lookup.Offer(record.NameView(), i);
    found.emplace(i, record);
  }
  source.Close();
  switch (lookup.outcome()) {
    case NameLookup::Outcome::kFound:
      return found.at(lookup.found().records.back());
    case NameLookup::Outcome::kNone:
      throw Refusal(std::vector<std::string>{"Refused: ", name.cp437(), " is not in ", source_shown,
                                             ". Nothing was changed."});
    case NameLookup::Outcome::kAmbiguous:
      break;
  }
  // Each account with the record number of its copy a restore would take.
  std::vector<std::string> pieces = {"Refused: ", name.cp437(), " finds different accounts of ",
                                     source_shown, ": "};
  const auto& candidates = lookup.candidates();
  for (size_t i = 0; i < candidates.size(); ++i) {
    pieces.push_back(candidates[i].stored_name);
    pieces.push_back(" (record " + std::to_string(candidates[i].records.back() + 1) + ")" +
                     (i + 2 < candidates.size()   ? ", "
                      : i + 1 < candidates.size() ? " and "
                                                  : ""));
  }
  pieces.back() += ". Name one as it is stored, or by its record number (/RESTORE:#" +
                   std::to_string(candidates.front().records.back() + 1) +
                   "). Nothing was changed.";
  throw Refusal(std::move(pieces));
}

// Record N of the source, counted from 1.
AccountRecord ReadSourceRecord(TypedFile& source, int64_t record_number,
                               const std::string& source_shown) {
  source.Reset(FileAccess::kRead);
  const int64_t count = source.Size();
  if (record_number > count) {
    source.Close();
    throw Refusal("Refused: ", source_shown,
                  " holds " + std::to_string(count) + " records, so there is no record " +
                      std::to_string(record_number) + ". Nothing was changed.");
  }
  AccountRecord record;
  source.Seek(record_number - 1);
  source.Read(record.bytes().data());
  source.Close();
  if (record.NameView() == "*") {
    throw Refusal("Refused: record " + std::to_string(record_number) + " of ", source_shown,
                  " is a deleted record, no account. Nothing was changed.");
  }
  return record;
}

// An account of the bank whose name is `name` in other letters: the door may take the two for
// one caller, so the sysop is told. The first such record's index and name.
std::optional<std::pair<int64_t, std::string>> SameNameInOtherLetters(FileSystem& files,
                                                                      const std::string& bank,
                                                                      std::string_view name) {
  const TypedName restored(name, true);
  TypedFile file(files, FileName::FromHost(bank), AccountRecord::kSize);
  file.Reset(FileAccess::kRead);
  file.SetReadAhead(kScanBytes);
  AccountRecord record;
  std::optional<std::pair<int64_t, std::string>> other;
  for (int64_t i = 0, count = file.Size(); i < count && !other; ++i) {
    file.Read(record.bytes().data());
    const NameStep step = restored.Match(record.NameView());
    if (step != NameStep::kNone && step != NameStep::kExact) {
      other.emplace(i, std::string(record.NameView()));
    }
  }
  file.Close();
  return other;
}

// One line of text and names in turn (every second piece a name, shown as glyphs).
void SayLine(TextSink& out, std::initializer_list<std::string_view> pieces) {
  // The flag flips after every piece, so two texts in a row must be joined into one, as the
  // callers do around `record_text`. A separate piece would send the following names through Write
  // and the texts through WriteGlyphs.
  bool is_name = false;
  for (std::string_view piece : pieces) {
    if (is_name) {
      out.WriteGlyphs(piece);
    } else {
      out.Write(piece);
    }
    is_name = !is_name;
  }
  out.Write(kLineEnd);
}

// HordSort keeps the purge record as the data bank's owner's. One of another user (made first in
// a folder open to all) could offer any record under the name asked for.
void RefuseStrangersPurgeRecord(FileSystem& file_system, const SortFiles& files,
                                const std::string& shown, const std::string& bank_shown) {
  struct stat purged;
  struct stat bank;
  if (file_system.PathStatus(files.purged, purged).failed() ||
      file_system.PathStatus(files.bank, bank).failed()) {
    return;  // the read that follows says what is wrong
  }
  // Two owners are accepted: the bank's, and the user this process is acting as.
  if (purged.st_uid == bank.st_uid || purged.st_uid == ::geteuid()) return;
  throw UnsafeFile(shown,
                   "belongs to " + UserName(purged.st_uid) + ", not to the owner of " + bank_shown +
                       " (" + UserName(bank.st_uid) + ")",
                   "Name it with /FROM: to restore from it all the same.");
}

}  // namespace

void RequireRestoreAlone(const SortSettings& settings) {
  if (settings.restore_name.empty()) {
    if (!settings.restore_from.empty()) {
      throw Refusal(
          "Refused: /FROM names the file of a /RESTORE, and no /RESTORE was given. "
          "Nothing was changed.");
    }
    return;
  }
  SortSettings alone;
  alone.restore_name = settings.restore_name;
  alone.restore_from = settings.restore_from;
  alone.dry_run = settings.dry_run;
  alone.wait_seconds = settings.wait_seconds;  // how long it waits for a door adding a caller
  if (!(settings == alone)) {
    throw Refusal(
        "Refused: a run with /RESTORE does nothing else; give /RESTORE with /FROM, /TEST or "
        "/WAIT alone. Nothing was changed.");
  }
}

void RestoreAccount(Host& host, const SortFiles& files, const SortSettings& settings,
                    DoorWait& wait) {
  const RestoreTarget target = TargetOf(settings.restore_name, host.settings().cp437());
  const std::string bank_shown = Shown(files.bank);
  if (target.name && target.name->cp437().size() > AccountRecord::kNameCapacity) {
    throw Refusal("Refused: ", target.name->cp437(),
                  " is longer than the 25 characters of an account name, so no account has "
                  "it. Nothing was changed.");
  }

  TypedFile source(host.files(),
                   settings.restore_from.empty() ? FileName::FromHost(files.purged)
                                                 : FileName::FromHost(settings.restore_from),
                   AccountRecord::kSize);
  const std::string source_shown = source.name().DisplayText();
  if (!source.Exists()) {
    throw Refusal("Refused: there is no ", source_shown,
                  settings.restore_from.empty()
                      ? " to restore from: no run has purged an account of this data bank "
                        "yet. Nothing was changed."
                      : " to restore from. Nothing was changed.");
  }
  if (settings.restore_from.empty()) {
    RefuseStrangersPurgeRecord(host.files(), files, source_shown, bank_shown);
  }
  const AccountRecord copy = target.name
                                 ? SearchSource(source, *target.name, source_shown)
                                 : ReadSourceRecord(source, target.record_number, source_shown);
  const std::string name(copy.NameView());

  // The stored name is looked for in the whole bank, byte for byte, for a second copy would be
  // two accounts of one name; what the door appends meanwhile is looked at again under the lock.
  DataBank bank(host.files(), FileName::FromHost(files.bank));
  auto refuse_present = [&](int64_t index) {
    throw Refusal(std::vector<std::string>{
        "Refused: ", name, " is already in ", bank_shown,
        " as record " + std::to_string(index + 1) + ". Nothing was changed."});
  };
  if (bank.FindByName(name)) refuse_present(bank.CurrentIndex());
  const int64_t searched = bank.LastIndex() + 1;
  // Looked at before the end is locked, so that the lock is held no longer than it must be.
  const auto other_letters = SameNameInOtherLetters(host.files(), files.bank, name);

  RecordAppender appender(host.files(), files.bank, AccountRecord::kSize);
  const int64_t index = appender.LockEnd([&](const ByteRange& held) {
    wait.Pause(BankObstacle{BankObstacle::Kind::kRecordLock, held, {}});
  });
  if (index < 0) {
    throw Refusal("Refused: ", bank_shown,
                  " ends in part of a record: something is writing to it, or a write was cut "
                  "short. Run the restore again later. Nothing was changed.");
  }
  for (int64_t i = searched; i < index; ++i) {
    AccountRecord added;
    appender.Read(i, added.bytes().data());
    if (added.NameView() == name) refuse_present(i);
  }
  if (index >= DataBank::kMaxRecords) {
    throw BankFull("Refused: ", bank_shown, " Nothing was changed.");
  }
  const std::string record_text = "record " + std::to_string(index + 1);
  if (other_letters) {
    SayLine(host.out(), {"Note: ", bank_shown, " holds ", other_letters->second,
                         " as record " + std::to_string(other_letters->first + 1) +
                             ", the same name in other letters."});
  }
  if (settings.dry_run) {
    SayLine(host.out(),
            {"Test run (/TEST): ", name, " from ", source_shown,
             " would become " + record_text + " of ", bank_shown, ". Nothing was changed."});
    return;
  }
  appender.WriteAtEnd(copy.bytes().data());
  host.change_log().Note(
      FileName::FromHost(files.bank),
      "account " + QuotedName(name) + " (" + record_text + ") restored from " + source_shown);
  SayLine(host.out(), {"Restored ", name, " from ", source_shown, " as " + record_text + " of ",
                       bank_shown, "."});
}

}  // namespace hord
