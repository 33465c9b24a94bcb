/*
 * Loads ten configuration values from a text file, tidies them in memory and writes them back only
 * over the bytes that were loaded. Two records of the file are kept side by side: the raw bytes,
 * which guard the save against another program's changes, and the values before tidying, which the
 * change log compares with. Both move forward only after a load or a completed write, so a save
 * that was turned away can be tried again against the same baseline.
 */
#include "doorfiles/config_file.h"

#include <array>
#include <string_view>

#include "dos/file_exists.h"
#include "dos/replacing_save.h"
#include "dos/strings.h"
#include "platform/files/file_ops.h"
#include "platform/files/whole_write.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// The values of lines 1 to 10 when the file is made.
constexpr std::array<std::string_view, ConfigLines::kCount> kDefaultValues = {
    "HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC", "HORDHLP", "Y", "Y", "Y", "HORD.SUM"};

// The lines by the names the door gives them.
constexpr std::array<std::string_view, ConfigLines::kCount> kLineLabels = {
    "CommDriver", "DataBankFile", "SecurityTableFile", "WelcomeFile", "ClosingFile",
    "HelpFile",   "TimePenalty",  "BytePenalty",       "CallersLog",  "SummaryTableFile"};

ConfigLines Defaults() {
  ConfigLines d;
  for (int line = 1; line <= ConfigLines::kCount; ++line) {
    d[line] = std::string(kDefaultValues[static_cast<size_t>(line - 1)]);
  }
  return d;
}

}  // namespace

ConfigFile::ConfigFile(DosFiles& files, FileName name)
    : name_(std::move(name)),
      files_(files),
      text_(files, name_),
      change_log_(files.host().change_log()) {
  // This must come before the load, which raises a run-time error when the open fails. Nothing is
  // known of the file yet, so the log gets the "written anew" note instead of a list of changes.
  if (!FileExists(files.file_system(), name_)) WriteDefaults();
  Load();
}

void ConfigFile::Check(int code, const char* operation) const {
  if (code != 0) RaiseRunTimeError(code, operation, name_.DisplayText());
}

void ConfigFile::Load() {
  Check(text_.Reset(), "open");
  for (int line = 1; line <= ConfigLines::kCount; ++line) {
    Check(text_.ReadLine(lines_[line], kMaxLineLength), "read");
  }
  Check(text_.Close(), "close");
  // Copied before the values are tidied, so the next save also logs what tidying changed: a file
  // holding "hordw" gives WelcomeFile "hordw" -> "HORDW".
  on_file_ = lines_;
  file_known_ = true;
  NormaliseLines();
  // What the save must still find there; a file the door keeps busy even now is taken as
  // unknown, and the save then writes nothing.
  ::hord::DoorFile door(files_.file_system(), files_.host().clock(), name_, kScreenWaitMs);
  if (door.Read(loaded_) != DoorFileOutcome::kDone || door.missing()) loaded_.clear();
}

void ConfigFile::NormaliseLines() {
  for (int line : {kCommDriver, kDataBankFile, kSecurityTableFile, kSummaryTableFile, kWelcomeFile,
                   kClosingFile, kHelpFile, kTimePenalty}) {
    lines_[line] = TrimBoth(UpperString(lines_[line]));
  }
  // These two keep their spaces: " y" becomes " Y", not "Y".
  for (int line : {kBytePenalty, kCallersLog}) lines_[line] = UpperString(lines_[line]);
}

void ConfigFile::ChooseDriverKeyword() {
  std::string& driver = lines_[kCommDriver];
  char first = driver.empty() ? '\0' : driver[0];
  // Relies on NormaliseLines having run: " pcb" arrives here as "PCB" and matches, while a small
  // or indented letter would fall through to HANDSHAKE, as an empty value does.
  if (first == 'I') {
    driver = "INTERUPT";
  } else if (first == 'P') {
    driver = "PCBTRAP";
  } else {
    driver = "HANDSHAKE";
  }
}

DoorFileOutcome ConfigFile::Save(int32_t wait_ms) {
  NormaliseLines();
  ChooseDriverKeyword();
  const std::string text = TextOf(lines_);
  if (!loaded_.empty() && text == loaded_) {
    // Nothing to change; what a save stopped half-way left beside the file still goes.
    RemoveLeftovers(files_.file_system(), name_.HostPath(files_.file_system()));
    return DoorFileOutcome::kDone;
  }
  ::hord::DoorFile door(files_.file_system(), files_.host().clock(), name_, wait_ms);
  const DoorFileOutcome outcome = door.Replace(loaded_, text);
  // Tested before the plain failure below, whose error would not say that the file may be part
  // old, part new.
  if (outcome == DoorFileOutcome::kFailed && door.torn()) {
    RaiseRunTimeError(door.code(), "write", name_.DisplayText(), kMayBePartOldPartNew);
  }
  if (outcome == DoorFileOutcome::kFailed) Check(door.code(), "write");
  if (outcome == DoorFileOutcome::kDone) {
    const std::string changes = ChangesFrom(lines_);
    if (!changes.empty()) change_log_.Note(name_, changes);
    on_file_ = lines_;
    loaded_ = text;
  }
  return outcome;
}

std::string ConfigFile::TextOf(const ConfigLines& values) {
  std::string text;
  // Each line end counts towards the comparison with the loaded bytes. The defaults make 53
  // characters and 17 line ends of two bytes, 87 bytes in all.
  for (int line = 1; line <= ConfigLines::kCount; ++line) text += values[line] + "\r\n";
  for (int line = ConfigLines::kCount + 1; line <= kFileLines; ++line) text += "\r\n";
  return text;
}

void ConfigFile::WriteDefaults() { WriteFile(Defaults()); }

void ConfigFile::WriteFile(const ConfigLines& values) {
  Check(text_.RewriteReplacing(), "create");
  for (int line = 1; line <= ConfigLines::kCount; ++line) text_.WriteLine(values[line]);
  for (int line = ConfigLines::kCount + 1; line <= kFileLines; ++line) text_.WriteLine("");
  Check(text_.Close(), "write");
  const std::string changes = ChangesFrom(values);
  if (!changes.empty()) change_log_.Note(name_, changes);
  // Only the log's baseline is set here; lines_ and loaded_ stay as they were until a Load.
  on_file_ = values;
  file_known_ = true;
}

std::string ConfigFile::ChangesFrom(const ConfigLines& values) const {
  if (!file_known_) return "configuration written anew";
  std::string changes;
  for (int line = 1; line <= ConfigLines::kCount; ++line) {
    if (values[line] == on_file_[line]) continue;
    // The first difference brings the heading and later ones a comma: configuration saved:
    // TimePenalty "Y" -> "N", CallersLog "Y" -> "N".
    changes += changes.empty() ? "configuration saved: " : ", ";
    changes += std::string(kLineLabels[static_cast<size_t>(line - 1)]) + " \"" + on_file_[line] +
               "\" -> \"" + values[line] + "\"";
  }
  return changes;
}

}  // namespace hord
