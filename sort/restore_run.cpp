/*
 * Puts one account's record back into the data bank. RequireRestoreAlone checks the switches;
 * RestoreAccount reads the source file, searches the bank without the lock, then locks the bank's
 * end and looks only at records that arrived since. Every check comes before the single write, so
 * a refusal leaves the bank as it was. The change log and the closing line follow that write.
 */
#include "sort/restore_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "bank/account_changes.h"
#include "bank/account_names.h"
#include "bank/account_record.h"
#include "bank/data_bank.h"
#include "dos/strings.h"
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

struct SourceSearch {
  std::optional<AccountRecord> copy;  // the last record with exactly the name
  std::string in_small_letters;       // else a stored name that only its small letters keep apart
};

// A trailing partial record is not read.
SourceSearch SearchSource(TypedFile& source, std::string_view name) {
  SourceSearch found;
  source.Reset(FileAccess::kRead);
  source.SetReadAhead(kScanBytes);
  AccountRecord record;
  // The scan has no early exit: a later match replaces an earlier one, so with the name in records
  // 3 and 9 the copy from record 9 is returned.
  for (int64_t i = 0, count = source.Size(); i < count; ++i) {
    source.Read(record.bytes().data());
    if (record.NameView() == name) {
      found.copy = record;
      continue;
    }
    // With "BOB" asked for, a stored "Bob" fails the exact test and matches only here. It is kept
    // for the refusal message and is never restored.
    std::string upper(record.NameView());
    UpperCase(upper);
    if (upper == name) found.in_small_letters = record.NameView();
  }
  source.Close();
  return found;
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
  // A default SortSettings with just the three permitted switches copied in must equal what was
  // given, so any other switch that differs from its default is refused. A field added to
  // SortSettings is covered here as long as its comparison includes it.
  SortSettings alone;
  alone.restore_name = settings.restore_name;
  alone.restore_from = settings.restore_from;
  alone.dry_run = settings.dry_run;
  if (!(settings == alone)) {
    throw Refusal(
        "Refused: a run with /RESTORE does nothing else; give /RESTORE with /FROM or "
        "/TEST alone. Nothing was changed.");
  }
}

void RestoreAccount(Host& host, const SortFiles& files, const SortSettings& settings) {
  const std::string name = SearchName(settings.restore_name, host.settings().cp437());
  const std::string bank_shown = Shown(files.bank);
  // No stored name can be this long, so the run refuses before it opens any file.
  if (name.size() > AccountRecord::kNameCapacity) {
    throw Refusal("Refused: ", name,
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
  // Only the default source is checked for its owner. Naming the file with /FROM skips the check,
  // which is the way out that the refusal offers.
  if (settings.restore_from.empty()) {
    RefuseStrangersPurgeRecord(host.files(), files, source_shown, bank_shown);
  }
  const SourceSearch found = SearchSource(source, name);
  // An exact copy wins: the small-letters name matters only when the whole source held no exact
  // match.
  if (!found.copy && !found.in_small_letters.empty()) {
    // The sysop sees the account listed and wonders why it is not found.
    throw Refusal(std::vector<std::string>{
        "Refused: ", name, " is not in ", source_shown, "; ", found.in_small_letters,
        " is, a name in small letters, which a typed name never finds (nor does the account "
        "editor's F2). Nothing was changed."});
  }
  if (!found.copy) {
    throw Refusal(std::vector<std::string>{"Refused: ", name, " is not in ", source_shown,
                                           ". Nothing was changed."});
  }
  const std::optional<AccountRecord>& copy = found.copy;

  // The whole bank is searched as the account editor searches it; what the door appends
  // meanwhile is looked at again under the lock.
  DataBank bank(host.files(), FileName::FromHost(files.bank));
  // Indexes count from 0 and the message from 1, so index 0 is reported as record 1. Used both for
  // the search without the lock and for the recheck under it.
  auto refuse_present = [&](int64_t index) {
    throw Refusal(std::vector<std::string>{
        "Refused: ", name, " is already in ", bank_shown,
        " as record " + std::to_string(index + 1) + ". Nothing was changed."});
  };
  if (bank.FindByName(name)) refuse_present(bank.CurrentIndex());
  // The first index the recheck has to read. With 120 records in the bank this is 120, one past
  // the last index.
  const int64_t searched = bank.LastIndex() + 1;

  RecordAppender appender(host.files(), files.bank, AccountRecord::kSize);
  // The index the new record will take, which is also the number of whole records before it;
  // negative when the file ends in part of a record.
  const int64_t index = appender.LockEnd();
  if (index < 0) {
    throw Refusal("Refused: ", bank_shown,
                  " ends in part of a record: something is writing to it, or a write was cut "
                  "short. Run the restore again later. Nothing was changed.");
  }
  // If the bank grew from 120 to 122 records, indexes 120 and 121 are read here. Without this, a
  // name appended after the search would end up in the bank twice.
  for (int64_t i = searched; i < index; ++i) {
    AccountRecord added;
    appender.Read(i, added.bytes().data());
    if (added.NameView() == name) refuse_present(i);
  }
  // `index` equals the count of records already there, so reaching the maximum means there is no
  // room left.
  if (index >= DataBank::kMaxRecords) {
    throw Refusal("Refused: ", bank_shown,
                  " is full: it holds the 32767 records that can be indexed. Nothing was "
                  "changed.");
  }
  const std::string record_text = "record " + std::to_string(index + 1);
  // The test run leaves only after the lock and all the checks, so it meets the same refusals as a
  // real restore and names the record number found under the lock.
  if (settings.dry_run) {
    // The joined strings are temporaries that live until the end of the full call, so the views in
    // the list stay valid while SayLine writes them.
    SayLine(host.out(),
            {"Test run (/TEST): ", name, " from ", source_shown,
             " would become " + record_text + " of ", bank_shown, ". Nothing was changed."});
    return;
  }
  appender.WriteAtEnd(copy->bytes().data());
  // Noted after the write, so a write that raises an error leaves no entry for a restore that did
  // not happen.
  host.change_log().Note(
      FileName::FromHost(files.bank),
      "account " + QuotedName(name) + " (" + record_text + ") restored from " + source_shown);
  SayLine(host.out(), {"Restored ", name, " from ", source_shown, " as " + record_text + " of ",
                       bank_shown, "."});
}

}  // namespace hord
