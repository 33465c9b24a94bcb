// The door's configuration file: seventeen text lines, CR LF after each, of which the first
// ten hold the communications driver, the names of the door's files and three Y/N switches.
//
//  1 CommDriver         HANDSHAKE, INTERUPT or PCBTRAP     6 HelpFile         HORDHLP
//  2 DataBankFile       HORD.DAT                           7 TimePenalty      Y
//  3 SecurityTableFile  HORD.TBL                           8 BytePenalty      Y
//  4 WelcomeFile        HORDW                              9 CallersLog       Y
//  5 ClosingFile        HORDC                             10 SummaryTableFile HORD.SUM
// Lines 11 to 17 are empty and never read. The defaults are shown beside each name.
//
// The file is read and written through the retrying text device, so the door on other nodes
// may hold it open. A failed open or create ends the program with the numbered run-time error.
#pragma once

#include <array>
#include <string>

#include "dos/door_file.h"
#include "dos/dos_files.h"
#include "dos/retry_text.h"
#include "platform/change_log.h"
#include "platform/files/file_name.h"

namespace hord {

enum ConfigLine : int {
  kCommDriver = 1,
  kDataBankFile = 2,
  kSecurityTableFile = 3,
  kWelcomeFile = 4,
  kClosingFile = 5,
  kHelpFile = 6,
  kTimePenalty = 7,
  kBytePenalty = 8,
  kCallersLog = 9,
  kSummaryTableFile = 10,
};

// The ten values in file order, indexed by line number 1 to 10.
class ConfigLines {
 public:
  static constexpr int kCount = 10;
  std::string& operator[](int line) { return values_.at(static_cast<size_t>(line - 1)); }
  const std::string& operator[](int line) const {
    return values_.at(static_cast<size_t>(line - 1));
  }

 private:
  std::array<std::string, kCount> values_;
};

class ConfigFile {
 public:
  static constexpr int kFileLines = 17;
  static constexpr size_t kMaxLineLength = 255;

  // Open: a missing file is written with the defaults first; then the file is loaded. The file
  // goes through `files`, which must outlive this object.
  ConfigFile(DosFiles& files, FileName name);
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Lines 1 to 10 into ConfigLines, each cut to 255 characters; lines the file lacks are
  // empty. Then NormaliseLines.
  void Load();
  // Lines 1 to 7 and 10 in capitals without leading and trailing spaces; lines 8 and 9 in
  // capitals only.
  void NormaliseLines();
  // CommDriver becomes INTERUPT or PCBTRAP by its first letter, else HANDSHAKE.
  void ChooseDriverKeyword();
  // NormaliseLines, ChooseDriverKeyword, then the whole file written anew, beside the door (see
  // dos/door_file.h): only while it still holds what was loaded, waiting up to `wait_ms` for a
  // file another program keeps busy. kDone once written, or when the file holds these very bytes
  // already; else nothing was written. The old file is replaced only when every byte of the new
  // one was written; a failed create or write ends the program with its run-time error. The
  // change log gets the lines that changed.
  DoorFileOutcome Save(int32_t wait_ms = kScreenWaitMs);
  void WriteDefaults();

  ConfigLines& lines() { return lines_; }
  const ConfigLines& lines() const { return lines_; }
  // The value of a line as the DOS name of one of the door's files.
  FileName DoorFile(ConfigLine line) const { return FileName::FromDos(lines_[line]); }
  const FileName& name() const { return name_; }

 private:
  // Writes the ten values and seven empty lines.
  void WriteFile(const ConfigLines& values);
  // Ends the program with the run-time error of a failed step.
  void Check(int code, const char* operation) const;

  // The lines that differ from the file as last read or written, for the change log.
  std::string ChangesFrom(const ConfigLines& values) const;

  // The whole text of the lines and their seven empty ones, CR LF after each.
  static std::string TextOf(const ConfigLines& values);

  FileName name_;
  DosFiles& files_;
  RetryText text_;
  std::string loaded_;  // the file's bytes as loaded or last saved; empty when unknown
  ChangeLog& change_log_;
  ConfigLines lines_;
  ConfigLines on_file_;  // as last read or written
  bool file_known_ = false;
};

}  // namespace hord
