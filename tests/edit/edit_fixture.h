// A data bank in a folder of its own, its exports made by HordList's code, and HordEdit run on
// them with a fake clock, capturing what it says and what it logs.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "edit/edit_run.h"
#include "platform/change_log.h"
#include "platform/files/file_system.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/output_closed.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord::testing {

// What a sink gets, UTF-8 writes kept as they are. To play a reader that goes away: `gone`
// from the start, or from the write that begins with `gone_from` on, which still reaches the
// pipe's buffer; every write after it fails as a write to the pipe would.
struct Collected : TextSink {
  std::string text;
  std::string gone_from;
  bool gone = false;
  void Write(std::string_view cp437) override { Take(cp437); }
  void WriteUtf8(std::string_view utf8) override { Take(utf8); }
  bool ReaderGone() const override { return gone; }

 private:
  void Take(std::string_view written) {
    if (gone) throw OutputClosed();
    text += written;
    if (!gone_from.empty() && written.starts_with(gone_from)) gone = true;
  }
};

class EditFixture {
 public:
  EditFixture();

  std::string bank() const { return dir_.File("HORD.DAT"); }
  std::string file(const std::string& name) const { return dir_.File(name); }

  void Store(const std::vector<AccountRecord>& records) { WriteRecords(bank(), records); }
  std::vector<AccountRecord> Stored() const { return ReadRecords<AccountRecord>(bank()); }
  // Changes one record as the door would, in place.
  void DoorWrites(int32_t index, const AccountRecord& record);

  // HordList --csv (--with-passwords too if asked) of the bank as it is now, into `name`; its
  // text.
  std::string Export(const std::string& name, bool with_passwords = false);
  void WriteText(const std::string& name, const std::string& text);
  std::string ReadText(const std::string& name) const;
  // The export's lines with `edit` made to each one but the header: (line number from 1,
  // the cells) -> the cells.
  using RowEdit = std::function<void(int line, std::vector<std::string>& cells)>;
  std::string Edited(const std::string& csv, const RowEdit& edit) const;

  // `Edit`: HordEdit with these arguments on `files` (this host's unless given).
  int Edit(const std::vector<std::string>& arguments);
  int Edit(const std::vector<std::string>& arguments, FileSystem& files);

  const std::string& out() const { return out_.text; }
  const std::string& err() const { return err_.text; }
  const std::vector<std::string>& syslog() const { return system_log_.lines; }
  std::vector<std::string> LogFileLines() const;
  int64_t slept_ms() const { return clock_.slept_ms(); }
  Collected& out_sink() { return out_; }

 protected:
  TempDir dir_;
  FakeClock clock_{LocalTime{2026, 12, 20, 12, 0, 0, 0}};
  RealFileSystem files_;
  Collected out_;
  Collected err_;
  CapturingSystemLog system_log_;
  std::unique_ptr<ChangeLog> change_log_;
};

std::vector<std::string> SplitCells(const std::string& line);
std::string JoinCells(const std::vector<std::string>& cells);
// The index of a column in an export's header.
size_t ColumnOf(const std::string& csv, const std::string& key);

}  // namespace hord::testing
