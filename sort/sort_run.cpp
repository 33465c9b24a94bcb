#include "sort/sort_run.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/account_record.h"
#include "bank/dates.h"
#include "bank/purge_rules.h"
#include "dos/strings.h"
#include "platform/files/file_ops.h"
#include "platform/files/new_file.h"
#include "platform/host.h"
#include "platform/output_closed.h"
#include "sort/bank_hold.h"
#include "sort/bank_image.h"
#include "sort/bank_replacement.h"
#include "sort/door_wait.h"
#include "sort/pictures.h"
#include "sort/purge_list.h"
#include "sort/purge_record.h"
#include "sort/sort_engine.h"
#include "sort/sort_files.h"
#include "sort/sort_keys.h"
#include "sort/sort_switches.h"
#include "sort/work_file.h"

namespace hord {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void Say(TextSink& out, std::string_view text) { out.Write(text); }

void SayLine(TextSink& out, std::string_view text) {
  Say(out, text);
  Say(out, kLineEnd);
}

std::string Count(int32_t value, std::string_view picture = "###,###") {
  return TrimBoth(FormatPictureLong(picture, value));
}

std::string_view OrderText(SortOrder order) {
  switch (order) {
    case SortOrder::kNameAscending:
      return "Name, Ascending. ";
    case SortOrder::kNameDescending:
      return "Name, Descending. ";
    case SortOrder::kDateAscending:
      return "Date, Ascending. ";
    case SortOrder::kDateDescending:
      return "Date, Descending. ";
  }
  return {};
}

// The order line stays open for the progress words; a run stopped by an error ends it, so
// that the error stands on a line of its own.
class ProgressLine {
 public:
  ProgressLine(TextSink& out, std::string_view start) : out_(out) { Say(out_, start); }
  ~ProgressLine() {
    if (!open_) return;
    try {
      Say(out_, kLineEnd);
    } catch (...) {  // standard output is gone; the error on the way out says why
    }
  }
  void End() {
    open_ = false;
    Say(out_, kLineEnd);
  }

 private:
  TextSink& out_;
  bool open_ = true;
};

// One sort of the data bank as `image` holds it: the progress line, the work file, and the
// counts to report once the work file has taken the bank's place.
class SortRun {
 public:
  SortRun(Host& host, const SortFiles& files, const SortSettings& settings, const KeepList& keep,
          const BankImage& image)
      : out_(host.out()),
        files_(files),
        settings_(settings),
        file_system_(host.files()),
        dates_(host.clock()),
        image_(image),
        keep_(keep),
        keep_tally_(keep),
        rules_(PurgeSettings{settings_.purge_days, settings_.purge_zero, &keep}, dates_) {}

  // The work file the sorted records went to, still open with the run's lock.
  const WorkFile& work_made() const { return *work_; }
  // The number of accounts purged as idle, zero or blank-dated.
  int32_t purged_count() const { return static_cast<int32_t>(purged_indexes_.size()); }
  // The `n`th of them as the bank held it: the image's own bytes, so that a purge of most of a
  // bank holds no second copy of its accounts.
  const uint8_t* PurgedRecord(size_t n) const {
    return image_.bytes().data() + static_cast<size_t>(purged_indexes_[n]) * AccountRecord::kSize;
  }

  // The change log's line of each account purged into the purge record, whose first record
  // number for them is `first_added`.
  PurgeTrail Trail(int64_t first_added) const {
    return PurgeTrail(purged_, rules_.today(), first_added,
                      FileName::FromHost(files_.purged).DisplayText());
  }

  // The change a finished run made, for the change log; `old_bank` is where the old bank is.
  std::string ChangeText(const std::string& old_bank) const {
    const std::string_view order = OrderText(settings_.sort_order);
    return "sorted (" + std::string(order.substr(0, order.size() - 2)) +
           "): " + std::to_string(image_.LastIndex() + 1) + " records read, " +
           std::to_string(written_count_) + " kept" +
           (kept_count_ > 0 ? " (" + std::to_string(kept_count_) + " of them by the keep list)"
                            : "") +
           ", " + std::to_string(deleted_count_) + " deleted, " + std::to_string(old_count_) +
           " old and " + std::to_string(zero_count_) +
           " zero-balance purged; the old data bank is now " +
           FileName::FromHost(old_bank).DisplayText();
  }

  // The progress line and the sort; true when it succeeded, else the lines that say why.
  bool Sort() {
    ProgressLine progress(
        out_, "        Sort Order Selected: " + std::string(OrderText(settings_.sort_order)));
    SortResult result = SortElementsBy(
        settings_.sort_buf, SortKey::kSize, [this](SortSession& s) { FeedRecords(s); },
        SortKeyBefore(settings_.sort_order), [this](SortSession& s) { WriteSorted(s); });
    progress.End();
    switch (result) {
      case kSortDone:
        return true;
      case kSortOutOfMemory:
        SayLine(out_, "Insufficient Memory to Perform Sort!");
        return false;
      case kSortTooMany:
        SayLine(out_, " There are too many elements to sort!");
        SayLine(out_, " Use /SORTBUF:xxxx to increase buffer size!");
        return false;
    }
    return false;
  }

  // The count lines, and with /LIST (or /TEST for the keep list) the accounts purged and kept.
  void Report() {
    ReportCounts();
    if (settings_.list_purged) WritePurgeList(out_, purged_, rules_.today());
    if (!keep_.empty() && (settings_.list_purged || settings_.dry_run)) {
      WriteKeptList(out_, keep_, kept_, keep_tally_.NotMet(), kept_ignoring_case_, rules_.today());
    }
  }

 private:
  void FeedRecords(SortSession& session) {
    Say(out_, "Reading");
    const int32_t last_index = image_.LastIndex();
    for (int32_t index = 0; index <= last_index; ++index) {
      // The record is normalised once, on its way to the work file; its balances are read
      // here as a read would leave them.
      const AccountRecord record = image_.Stored(index);
      const std::string_view name = record.NameView();
      const std::string_view last_on = record.DateView(AccountRecord::Date::kLastOn);
      const PurgeFacts facts =
          rules_.FactsOf(name, last_on, NumberAsRead(record, AccountField::kTimeBalance),
                         NumberAsRead(record, AccountField::kByteBalance));
      RecordFate fate = rules_.Classify(facts);
      if (facts.kept) NoteKept(index, name);
      if (fate == RecordFate::kKept) {
        ++kept_count_;
        kept_.push_back(Noted(index, rules_.RuleFor(facts), facts, name, last_on));
      } else if (fate == RecordFate::kOld || fate == RecordFate::kZero ||
                 (fate == RecordFate::kDeleted && settings_.list_purged)) {
        purged_.push_back(Noted(index, fate, facts, name, last_on));
      }
      if (fate == RecordFate::kOld || fate == RecordFate::kZero) purged_indexes_.push_back(index);
      switch (fate) {
        case RecordFate::kDeleted:
          ++deleted_count_;
          break;
        case RecordFate::kOld:
          ++old_count_;
          break;
        case RecordFate::kZero:
          ++zero_count_;
          break;
        case RecordFate::kSorted:
        case RecordFate::kKept: {
          const SortKey key(settings_.sort_order, name, last_on, static_cast<int16_t>(index),
                            dates_);
          if (!session.SortAdd(key.data())) return;
          break;
        }
      }
    }
    Say(out_, ", Sorting");
  }

  void NoteKept(int32_t index, std::string_view name) {
    keep_tally_.Note(name);
    if (keep_.Match(name) == NameStep::kCaseIgnored) {
      kept_ignoring_case_.push_back({index + 1, std::string(name)});
    }
  }

  // An idle account keeps the day its date gave the age test, for the words of its line.
  static PurgedAccount Noted(int32_t index, RecordFate fate, const PurgeFacts& facts,
                             std::string_view name, std::string_view last_on) {
    return PurgedAccount(index + 1, name, last_on, fate,
                         fate == RecordFate::kOld ? facts.last_on_day : kInvalidDay);
  }

  void WriteSorted(SortSession& session) {
    Say(out_, ", Writing");
    std::array<uint8_t, SortKey::kSize> element;
    if (settings_.dry_run) {  // everything decided, nothing written
      while (session.SortGet(element.data())) ++written_count_;
      return;
    }
    WorkFile& work = work_.emplace(file_system_, files_.work, files_.bank);
    while (session.SortGet(element.data())) {
      work.Append(image_.Read(SortKey::FromElement(element.data()).RecordNumber()));
      ++written_count_;
    }
    work.Finish();
  }

  void ReportCounts() {
    SayLine(out_, "   Total Record In DataBase: " + Count(image_.LastIndex() + 1));
    SayLine(out_, "       Total Records Sorted: " + Count(written_count_));
    if (deleted_count_ > 0) SayLine(out_, "  Records that were deleted: " + Count(deleted_count_));
    if (old_count_ > 0) SayLine(out_, "         Old Records Purged: " + Count(old_count_));
    if (zero_count_ > 0) SayLine(out_, "Zero Balance records Purged: " + Count(zero_count_));
    if (kept_count_ > 0) SayLine(out_, " Records kept by /KEEP list: " + Count(kept_count_));
    if (purged_count() > 0) {
      const std::string shown =
          FileName::FromHost(std::filesystem::path(files_.purged).filename().string())
              .DisplayText();
      SayLine(out_, std::string(settings_.dry_run ? "Purged records that would be added to "
                                                  : "Purged records added to ") +
                        shown + ": " + Count(purged_count()));
    }
  }

  TextSink& out_;
  const SortFiles& files_;
  const SortSettings& settings_;
  FileSystem& file_system_;
  DateUnit dates_;
  const BankImage& image_;
  const KeepList& keep_;
  KeepTally keep_tally_;
  PurgeRules rules_;
  std::vector<PurgedAccount> purged_;
  std::vector<PurgedAccount> kept_;
  std::vector<KeptAccount> kept_ignoring_case_;  // found by no line but with case ignored
  std::vector<int32_t> purged_indexes_;          // of the accounts for the purge record
  int16_t deleted_count_ = 0;
  int16_t old_count_ = 0;
  int16_t zero_count_ = 0;
  int32_t kept_count_ = 0;
  int32_t written_count_ = 0;
  std::optional<WorkFile> work_;
};

}  // namespace

// The settings lines, once for the run.
void SaySettings(TextSink& out, const SortSettings& settings) {
  SayLine(out, "Max Elements in Sort Buffer: " + Count(settings.sort_buf));
  SayLine(out, "Number of Days Old to Purge: " + (settings.purge_days == 0
                                                      ? std::string("N/A")
                                                      : Count(settings.purge_days, "##,###")));
}

int SortBesideTheDoor(Host& host, const SortFiles& files, const SortSettings& settings,
                      const KeepList& keep, BankHold& hold, DoorWait& wait) {
  const std::string shown = FileName::FromHost(files.bank).DisplayText();
  for (;;) {
    if (BankObstacle obstacle = hold.TakeDoorLocks(!settings.dry_run)) {
      wait.Pause(obstacle);
      continue;
    }
    BankImage image(hold.ReadBank(), FileName::FromHost(files.bank));
    SortRun run(host, files, settings, keep, image);
    if (!settings.dry_run) {
      EraseStaleWorkFile(host.files(), files);
      SettleLeftRotation(host.files(), files);
    }
    const bool sorted = run.Sort();
    if (settings.dry_run) {
      if (sorted) run.Report();
      SayLine(host.out(), "Test run (/TEST): nothing was changed.");
    }
    if (!sorted) return kSortFailedExitCode;
    if (settings.dry_run) return 0;
    // The purged accounts go to the purge record after the last check of the bank, and are
    // cut back again on the way out of this attempt unless the bank was replaced. A purge
    // record that cannot take them (a stranger's link at its name, a full disk) stops the run
    // with the bank as it was, and so does a standard output that lost its reader: nobody would
    // hear of the replacement.
    PurgeRecord purge_record(host.files(), files.purged, hold.info(), shown);
    Replacement replaced =
        ReplaceBank(host.files(), hold, files, run.work_made(), image.bytes(), [&] {
          StopIfReaderGone(host.out());
          purge_record.Append(static_cast<size_t>(run.purged_count()),
                              [&](size_t n) { return run.PurgedRecord(n); });
        });
    if (replaced.done) {
      purge_record.Keep();
      image.Release();  // the run's counts and lists hold all that is still to be said
      const std::string old_bank = OldBankPlace(replaced, files);
      host.change_log().NoteWithDetails(FileName::FromHost(files.bank),
                                        run.ChangeText(old_bank) + "; " +
                                            std::to_string(run.purged_count()) + " added to " +
                                            FileName::FromHost(files.purged).DisplayText(),
                                        run.Trail(purge_record.first_added()));
      if (replaced.swap.late_open) {
        SayLine(host.err(), "Another program opened " + shown +
                                " just as it was replaced: what it wrote then went to the old "
                                "data bank, now " +
                                FileName::FromHost(old_bank).DisplayText() + ".");
      }
      RequireCompleted(replaced);  // the bank is replaced: the error comes after
      run.Report();
      if (!hold.lease_possible()) {
        SayLine(host.out(), "Could not tell whether another program had " + shown +
                                " open (no write lease for this user or on this file system);"
                                " it was replaced after a byte-for-byte check alone.");
      }
      return 0;
    }
    hold.LetGoOfDoorLocks();
    EraseStaleWorkFile(host.files(), files);
    if (replaced.obstacle.kind == BankObstacle::Kind::kChanged) {
      wait.Check(replaced.obstacle);
      SayLine(host.out(), shown +
                              " changed while it was sorted (the door wrote to it): sorting "
                              "it again.");
    } else {
      wait.Pause(replaced.obstacle);
    }
  }
}

}  // namespace hord
