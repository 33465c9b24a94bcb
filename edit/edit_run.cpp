/*
 * Carries one HordEdit command from parsed arguments to an exit code. Run reads the input, opens
 * the bank, plans the changes, checks them all, then applies them and reports. Decide is asked
 * twice about a change that goes through: in CheckAll on the records read at the start, and in
 * ApplyAll on the record as it stands then. The second pass fills the counters, conflict lists and
 * log details that Report turns into output, so Report comes last. Until `applying_` is set an
 * error leaves with no report; after that the report comes first and the error follows.
 */
#include "edit/edit_run.h"

#include <optional>

#include "account_text/command_line_error.h"
#include "account_text/diff_writer.h"
#include "account_text/export_edits.h"
#include "account_text/field_assignment.h"
#include "account_text/where_filter.h"
#include "bank/account_changes.h"
#include "bank/dates.h"
#include "edit/change_decision.h"
#include "edit/edit_command.h"
#include "edit/edit_plan.h"
#include "edit/live_bank.h"
#include "platform/change_log.h"
#include "platform/cp437.h"
#include "platform/files/host_open.h"
#include "platform/output_closed.h"
#include "platform/program_answers.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// Serves two callers: ShowEditHelp writes it when help is asked for, and RunHordEdit writes it to
// the error sink after a wrong command line.
constexpr char kUsage[] =
    "Usage: HordEdit [--test] [--ours | --theirs] DATABANK BEFORE.csv AFTER.csv\n"
    "       HordEdit [--test] DATABANK set NAME FIELD=VALUE...\n"
    "       HordEdit [--test] DATABANK set --where EXPR FIELD=VALUE...\n"
    "Changes accounts of a Hoardhouse data bank while the door runs, merged as the\n"
    "account editor merges: every other field keeps what the door writes meanwhile.\n"
    "\n"
    "  BEFORE.csv AFTER.csv  makes what differs from BEFORE (HordList --csv) to\n"
    "                    AFTER (the same, changed by a spreadsheet or a script); a\n"
    "                    row with an empty record number is a new account; the two\n"
    "                    files swapped undo the change\n"
    "  set NAME          changes the account NAME, found as /RESTORE finds names\n"
    "  set --where EXPR  changes every account that matches, as HordList --where\n"
    "  FIELD=VALUE       sets the field, named as the export names it\n"
    "  FIELD+=N FIELD-=N adds to or takes from a counter the value it holds then\n"
    "  --test            shows what would change, as HordList --diff, and stops\n"
    "  --ours            a field the door changed too since BEFORE takes AFTER's\n"
    "  --theirs          such a field keeps the bank's value; without either, such\n"
    "                    conflicts are listed and nothing is changed\n"
    "  --log=FILE        a line for each account changed goes to FILE (or HORD_LOG);\n"
    "                    a line on the whole run goes to syslog\n"
    "  --cp437           code page 437 instead of UTF-8 (also HORD_CHARSET=cp437)\n"
    "  -h, --help        this text\n"
    "  -V, --version     the version\n"
    "Exit code 0 done; 1 conflicts, refusals or a record left locked; 99 usage.\n";

constexpr int kNotDoneExitCode = 1;

// The length answered by the open sizes the buffer, and the length answered by the read trims it,
// so a file that got shorter in between leaves no zero bytes at the end. A failed open keeps its
// own code, while a failed read is raised as kDiskReadError whatever its code was.
std::string ReadWholeFile(FileSystem& files, const std::string& path) {
  HostFile file(files, FileName::FromHost(path));
  FileDescriptor fd;
  const FileResult opened = file.OpenExisting(FileAccess::kRead, fd);
  if (opened.failed()) RaiseRunTimeError(opened.code, "open", file.name().DisplayText());
  std::string bytes(static_cast<size_t>(opened.moved), '\0');
  const FileResult read = fd.ReadFully(bytes.data(), bytes.size());
  if (read.failed()) RaiseRunTimeError(kDiskReadError, "read", file.name().DisplayText());
  bytes.resize(static_cast<size_t>(read.moved));
  (void)fd.Close();  // only read
  return bytes;
}

// The name an account that is to be added has in the bank already, if any.
const AccountRecord* Named(const std::vector<AccountRecord>& records, std::string_view name) {
  // The match is exact and the first one wins. The pointer leads into the caller's vector, so it
  // must not be kept across an add, which may grow that vector and move its records.
  for (const AccountRecord& record : records) {
    if (record.NameView() == name) return &record;
  }
  return nullptr;
}

// Two reasons "a" and "b" give "a; b"; no reasons give an empty text.
std::string Joined(const std::vector<std::string>& reasons) {
  std::string text;
  for (const std::string& reason : reasons) text += (text.empty() ? "" : "; ") + reason;
  return text;
}

// Only a count of exactly 1 takes the singular: 0 gives "0 changes", 1 gives "1 change".
std::string Counted(int32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One run of HordEdit on its data bank, once the command line has been read.
class EditRun {
 public:
  // Host and command are held by reference and must outlive the run. The counters and lists are
  // never reset, so an EditRun is good for one Run.
  EditRun(Host& host, const EditCommand& command)
      : host_(host), command_(command), dates_(host.clock()) {}

  int Run() {
    // Stays ahead of the bank's opening, so that an assignment, filter or export that cannot be
    // read ends the run before the bank is touched.
    ReadInput();
    int exit_code = 0;
    try {
      LiveBank bank(host_.files(), FileName::FromHost(command_.bank), host_.clock());
      // Points at a local of the try block. When an exception reaches the handler below, the bank
      // is already destroyed and this pointer is stale, so nothing called from there may use it
      // before Report clears it.
      bank_ = &bank;
      Plan();
      // Neither this return nor the next one passes through Report: CheckAll has written its own
      // messages, and the bank is closed by its destructor.
      if (!CheckAll()) return kNotDoneExitCode;
      if (command_.test) return Tested();
      // Nobody would hear what was changed, and a relative change run again for want of the
      // report would be made twice: a reader gone by now leaves the bank as it is.
      StopIfReaderGone(host_.out());
      // Set before the first write, not after it, so that a failure anywhere inside ApplyAll still
      // has the accounts written so far reported and logged.
      applying_ = true;
      exit_code = ApplyAll();
      // Closed inside the try: the sync happens here, and if it fails, the handler still reports
      // the changes before the error goes on.
      bank.Close();
    } catch (...) {
      if (!applying_) throw;
      // What was written before the failure is said, and logged, before the error is.
      Report();
      host_.err().Write(
          "HordEdit: the run stopped on the error below; the accounts above were "
          "written. Run the same command again to finish.\n");
      // Rethrows the same exception, so the caller sees the type and code it was raised with.
      throw;
    }
    // Outside the try, so that an exception raised while reporting does not lead to a second
    // report.
    Report();
    return exit_code;
  }

 private:
  // One adding or subtracting assignment among several is enough to make the whole command
  // relative, since repeating it would change that field again.
  bool relative() const {
    for (const FieldAssignment& assignment : assignments_) {
      if (assignment.op != FieldAssignment::Op::kSet) return true;
    }
    return false;
  }

  void ReadInput() {
    const bool cp437 = host_.settings().cp437();
    for (const std::string& text : command_.assignments) {
      assignments_.push_back(ParseAssignment(text, dates_, cp437));
    }
    // The rules point at `assignments_` and at the filter inside `where_`, both members of this
    // object. Neither may be replaced, nor the object copied or moved, while the rules are in use.
    rules_.resolution = command_.resolution;
    rules_.assignments = &assignments_;
    if (command_.mode == EditCommand::Mode::kSetWhere) {
      where_ = ParseWhere(command_.where, dates_, cp437);
      rules_.where = &*where_;
    }
    // The set forms stop here, with `edits_` and `after_name_` left empty; only the export form
    // goes on to read two files.
    if (command_.mode != EditCommand::Mode::kExports) return;
    // The files' bytes are needed only while they are compared.
    const std::string before = ReadWholeFile(host_.files(), command_.before);
    const std::string after = ReadWholeFile(host_.files(), command_.after);
    after_name_ = FileName::FromHost(command_.after).DisplayText();
    edits_ = CompareExports({FileName::FromHost(command_.before).DisplayText(), before},
                            {after_name_, after}, dates_);
  }

  void Plan() {
    const std::vector<AccountRecord>& records = bank_->records();
    switch (command_.mode) {
      case EditCommand::Mode::kExports:
        plan_ = PlanExportEdits(edits_, records, after_name_);
        break;
      case EditCommand::Mode::kSetNamed:
        plan_ = PlanNamed(command_.name, host_.settings().cp437(), records);
        break;
      case EditCommand::Mode::kSetWhere:
        plan_ = PlanWhere(*where_, records);
        // Has to follow the planning, because it is the number of matching accounts that decides.
        RefuseOneNameForMany();
        break;
    }
  }

  // One name given to several accounts would leave no telling which caller is which, and no
  // undoing it: a name is set for one account at a time.
  void RefuseOneNameForMany() const {
    // With no match or a single one, a name may be set through --where as well; from two on, a
    // name assignment is refused. Run calls this before `applying_` is set, so the refusal leaves
    // without a report.
    if (plan_.changes.size() < 2) return;
    for (const FieldAssignment& assignment : assignments_) {
      if (assignment.field != AccountField::kName) continue;
      throw Refusal(
          "set --where would give " + std::to_string(plan_.changes.size()) + " accounts the name ",
          QuotedName(assignment.value.NameView()),
          ". A name is set for one account: set NAME name=... or --where record=N. "
          "Nothing was changed.");
    }
  }

  // A negative index marks an account to be added. It is looked up by name, and null means that no
  // record bears the name yet. For an existing account the result is never null. Either pointer
  // holds only until the bank's records grow.
  const AccountRecord* Now(const PlannedChange& change) const {
    const std::vector<AccountRecord>& records = bank_->records();
    if (change.index < 0) return Named(records, change.name);
    return &records[static_cast<size_t>(change.index)];
  }

  EditConflict ConflictOf(const PlannedChange& change, const Decision& decision) const {
    return {WhereOf(change, after_name_), change.name, Joined(decision.reasons)};
  }

  // Every change decided on the bank as read: refusals and conflicts stop the run here, with
  // nothing written. Under --test, what would change is shown.
  bool CheckAll() {
    std::vector<EditConflict> refused;
    // A copy, so that conflicts found below are not mixed into the plan's own, which Report lists
    // separately later.
    std::vector<EditConflict> conflicts = plan_.conflicts;
    std::optional<DiffWriter> diff;
    if (command_.test) diff.emplace(false, false, host_.out());
    for (const PlannedChange& change : plan_.changes) {
      const AccountRecord* now = Now(change);
      const Decision decision = Decide(change, rules_, now);
      switch (decision.kind) {
        case Decision::Kind::kRefused:
          refused.push_back(ConflictOf(change, decision));
          break;
        case Decision::Kind::kConflict:
          conflicts.push_back(ConflictOf(change, decision));
          break;
        case Decision::Kind::kWrite:
          if (diff && change.index >= 0) diff->Changed(*now, decision.record);
          if (diff && change.index < 0) diff->Added(decision.record);
          break;
        // Not counted here: ApplyAll decides again on the current record, and only that answer
        // goes into the totals.
        case Decision::Kind::kAsAsked:
        case Decision::Kind::kPassed:
          break;
      }
    }
    if (diff) diff->Flush();
    TextSink& err = host_.err();
    // Refusals come before conflicts and stop the run under every resolution; --ours and --theirs
    // settle conflicts only. Conflicts found beside a refusal are not listed.
    for (const EditConflict& refusal : refused) WriteLine(err, "HordEdit: ", refusal.Text());
    if (!refused.empty()) {
      err.Write("HordEdit: " + Counted(static_cast<int32_t>(refused.size()), "change", "changes") +
                " cannot be made. Nothing was changed.\n");
      return false;
    }
    // With --ours or --theirs a real run says nothing here, because Report will list what was
    // overruled or left. A --test run never reaches Report, so it has to list them now.
    if (rules_.resolution == Resolution::kList || command_.test) {
      for (const EditConflict& conflict : conflicts) {
        WriteLine(err, "HordEdit: conflict: ", conflict.Text());
      }
    }
    if (!conflicts.empty() && rules_.resolution == Resolution::kList) {
      err.Write(
          "HordEdit: " + Counted(static_cast<int32_t>(conflicts.size()), "conflict", "conflicts") +
          ". Nothing was changed. --ours takes AFTER's value where the door changed a\n"
          "field too, --theirs keeps the bank's.\n");
      return false;
    }
    // Reached with conflicts only under --ours or --theirs. Those already in the plan have no
    // entry in `plan_.changes`-driven work below, so their number is kept for the exit code: one
    // of them makes it 1 even if every write succeeds.
    left_as_they_were_ = static_cast<int32_t>(plan_.conflicts.size());
    return true;
  }

  static void WriteLine(TextSink& sink, const char* start, const std::string& cp437) {
    sink.Write(start);
    sink.WriteGlyphs(cp437);
    sink.Write("\n");
  }

  int Tested() {
    host_.out().Write("HordEdit --test: nothing was changed.\n");
    return 0;
  }

  // Each account under its locks, on the record as it is now; then the adds.
  int ApplyAll() {
    diff_.emplace(false, false, host_.out());
    // The two lists run in parallel: `changes[i]` is the plan's entry for record `indexes[i]`, and
    // the bank hands the same i to both callbacks. ChangeAll needs ascending indexes, so the plan
    // must hold its existing accounts in record order. The pointers rely on `plan_.changes`
    // staying untouched until Report.
    std::vector<const PlannedChange*> changes;
    std::vector<int32_t> indexes;
    for (const PlannedChange& change : plan_.changes) {
      if (change.index < 0) continue;
      changes.push_back(&change);
      indexes.push_back(change.index);
    }
    size_t stopped = 0;
    const LiveBank::Outcome outcome = bank_->ChangeAll(
        indexes,
        [&](size_t i, const AccountRecord& now) -> std::optional<AccountRecord> {
          return Decided(*changes[i], now);
        },
        [&](size_t i, const AccountRecord& before, const AccountRecord& after) {
          Written(changes[i]->index, before, after);
        },
        stopped);
    // `stopped` is a position in `indexes`, not a record, and is translated here. Records before
    // it may have been written; the adds are not tried at all.
    if (outcome == LiveBank::Outcome::kLocked) return Stopped(indexes[stopped]);
    for (const PlannedChange& change : plan_.changes) {
      // Add passes over a locked free slot and answers kLocked only for the place past the last
      // record. That place's index equals the record count, so with 500 records the message names
      // record 501.
      if (change.index < 0 && !AddOne(change)) return Stopped(bank_->records().size());
    }
    // Accounts that held the change already, or whose conflict was settled by --ours or --theirs,
    // do not spoil the 0; accounts left unchanged by a conflict or passed over do.
    return late_conflicts_.empty() && passed_.empty() && left_as_they_were_ == 0 ? 0
                                                                                 : kNotDoneExitCode;
  }

  // The decision under the lock, noted; the record to write, if any.
  std::optional<AccountRecord> Decided(const PlannedChange& change, const AccountRecord& now) {
    Decision decision = Decide(change, rules_, &now);
    // Said as decided under the lock: --theirs may leave the account as it is, which is no
    // change it held already.
    if (decision.overruled) overruled_.push_back(ConflictOf(change, decision));
    switch (decision.kind) {
      case Decision::Kind::kWrite:
        return std::move(decision.record);
      case Decision::Kind::kConflict:
      case Decision::Kind::kRefused:
        // The door wrote since the check: this account is left as it is.
        late_conflicts_.push_back(ConflictOf(change, decision));
        break;
      case Decision::Kind::kPassed:
        passed_.push_back(ConflictOf(change, decision));
        break;
      case Decision::Kind::kAsAsked:
        if (!decision.overruled) ++as_asked_;
        break;
    }
    return std::nullopt;
  }

  // False means only that the bank stayed locked. A conflict or an add that is not needed is noted
  // and answers true, so the remaining adds still run.
  bool AddOne(const PlannedChange& change) {
    // The name is looked up afresh, as edits and adds made earlier in this run are in the records
    // by now and may have taken it.
    const Decision decision = Decide(change, rules_, Now(change));
    if (decision.kind == Decision::Kind::kConflict) {
      late_conflicts_.push_back(ConflictOf(change, decision));
      return true;
    }
    if (decision.kind != Decision::Kind::kWrite) {
      ++as_asked_;
      return true;
    }
    int32_t index = -1;
    if (bank_->Add(decision.record, index) == LiveBank::Outcome::kLocked) return false;
    diff_->Added(decision.record);
    // Compared with an empty record, so the log line lists just the fields the new account fills.
    // Indexes count from 0 and shown record numbers from 1: index 41 is logged as record 42.
    details_.push_back("account " + QuotedName(decision.record.NameView()) + " (record " +
                       std::to_string(index + 1) + ") added: " +
                       ChangeList(ChangedFields(AccountRecord::Empty(), decision.record), false));
    ++added_;
    return true;
  }

  // The bank calls this only after a write that altered the record, so `changed_` and the log
  // details hold real changes, not mere decisions to write.
  void Written(int32_t index, const AccountRecord& before, const AccountRecord& after) {
    diff_->Changed(before, after);
    details_.push_back("account " + QuotedName(after.NameView()) + " (record " +
                       std::to_string(index + 1) +
                       ") edited: " + ChangeList(ChangedFields(before, after), false));
    ++changed_;
  }

  int Stopped(size_t index) {
    stopped_at_ = static_cast<int32_t>(index);
    return kNotDoneExitCode;
  }

  // The changed count is there even when it is 0, the added count only when there is one: "0
  // accounts changed, 2 added".
  std::string Summary() const {
    std::string summary = Counted(changed_, "account changed", "accounts changed");
    if (added_ > 0) summary += ", " + Counted(added_, "added", "added");
    return summary;
  }

  // What the run wrote, on standard output and in the change log; what it left, on errors.
  // The bank is closed by now; what the plan held goes first, so that a whole bank's lines
  // for the log are made in the room it took.
  void Report() {
    bank_ = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    // `plan_.conflicts` stays, as it is listed below.
    std::vector<PlannedChange>().swap(plan_.changes);
    edits_ = ExportEdits();
    // The log first: a reader of the report that goes away while it is written leaves what was
    // changed logged all the same.
    if (!details_.empty()) {
      host_.change_log().NoteWithDetails(FileName::FromHost(command_.bank),
                                         "HordEdit " + What() + ": " + Summary(), details_);
    }
    if (diff_) diff_->Flush();
    TextSink& out = host_.out();
    TextSink& err = host_.err();
    for (const EditConflict& conflict : overruled_) {
      WriteLine(err,
                rules_.resolution == Resolution::kOurs ? "HordEdit: AFTER's value taken: "
                                                       : "HordEdit: the bank's value kept: ",
                conflict.Text());
    }
    for (const EditConflict& conflict : plan_.conflicts) {
      WriteLine(err, "HordEdit: left as it is: ", conflict.Text());
    }
    for (const EditConflict& conflict : late_conflicts_) {
      WriteLine(err, "HordEdit: conflict, left as it is: ", conflict.Text());
    }
    for (const EditConflict& passed : passed_)
      WriteLine(err, "HordEdit: passed over: ", passed.Text());
    std::string line = "HordEdit: " + Summary();
    if (as_asked_ > 0)
      line += ", " + Counted(as_asked_, "held the change already", "held the change already");
    out.Write(line + ".\n");
    // Shown only if an existing account was changed; a relative command that changed nothing has
    // nothing to repeat.
    if (relative() && changed_ > 0) {
      out.Write(
          "HordEdit: each change was made on the value the account held then; the same\n"
          "command again would make it again.\n");
    }
    if (stopped_at_ >= 0) {
      err.Write("HordEdit: record " + std::to_string(stopped_at_ + 1) +
                " stayed locked by another program; the run stopped there. Run the same\n"
                "command again to finish.\n");
    }
  }

  // Rebuilds the command for the log's heading from the arguments as typed, for example "set NAME
  // FIELD+=5", so that the entry shows the operation and not just the resulting values.
  std::string What() const {
    if (command_.mode == EditCommand::Mode::kExports) {
      return "applied " + FileName::FromHost(command_.before).DisplayText() + " -> " + after_name_;
    }
    std::string what = "set";
    what += command_.mode == EditCommand::Mode::kSetWhere ? " --where " + command_.where
                                                          : " " + command_.name;
    for (const std::string& assignment : command_.assignments) what += " " + assignment;
    return what;
  }

  Host& host_;
  const EditCommand& command_;
  DateUnit dates_;
  ChangeRules rules_;
  std::vector<FieldAssignment> assignments_;
  std::optional<WhereFilter> where_;
  ExportEdits edits_;
  std::string after_name_;
  LiveBank* bank_ = nullptr;  // while the bank is open
  bool applying_ = false;     // the first write may have been made
  EditPlan plan_;
  std::optional<DiffWriter> diff_;
  std::vector<EditConflict> overruled_;
  std::vector<EditConflict> late_conflicts_;
  std::vector<EditConflict> passed_;
  std::vector<std::string> details_;
  int32_t left_as_they_were_ = 0;
  int32_t changed_ = 0;
  int32_t added_ = 0;
  int32_t as_asked_ = 0;
  // Index of the record that stayed locked, or -1 when none did; 0 is a real record, so it cannot
  // serve as the mark.
  int32_t stopped_at_ = -1;
};

}  // namespace

void ShowEditHelp(TextSink& out) { out.Write(kUsage); }

int RunHordEdit(Host& host, const std::vector<std::string>& arguments) {
  std::optional<EditCommand> command = ParseEditCommand(arguments, host.err());
  if (!command) {
    host.err().Write(kUsage);
    return kUsageExitCode;
  }
  try {
    EditRun run(host, *command);
    // Only command line errors are turned into the usage text and exit code here; other exceptions
    // pass on to the caller.
    return run.Run();
  } catch (const CommandLineError& error) {
    host.err().Write("HordEdit: ");
    error.WriteTo(host.err());
    host.err().Write(".\n");
    host.err().Write(kUsage);
    return kUsageExitCode;
  }
}

}  // namespace hord
