// The record of every change the programs make to the door's files, so that a sysop can answer
// "who gave JOHN SMITH 500 minutes, and when". One line per change:
//
//   2026-12-25T18:02:11+01:00 root (sudo by alice) HordSM /srv/bbs/hord/HORD.DAT: account
//   "JOHN SMITH" (record 2) saved: TimeBalance 100 -> 600
//
// (one line): the local time with its offset, who ran the program, the program, the file's
// absolute path and what changed. Each line goes to the system log (ident the program's name,
// facility user) and, when a log file is named (--log=FILE or HORD_LOG), is appended to it.
// The file is created 0660 with the group of the file changed (the door's group), so every
// sysop of the door can add to it, and never through a link of another user. Names and file
// names arrive as code page 437 and leave as UTF-8, control bytes as their glyphs; the user
// names (SUDO_USER included) leave as valid UTF-8 with '?' for anything that acts: nothing raw
// reaches the log or the terminal that shows it. Each line goes in one write; after a line a
// full disk cut short, the next starts on a line of its own.
//
// A log file that cannot be written is said once, on the complaints sink (standard error, or
// the status line while HordSM's screen is up), and the change it was to record stands.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/file_name.h"
#include "platform/files/file_system.h"
#include "platform/text_sink.h"

namespace hord {

class Host;

// Where every line goes first: syslog in a real run, a list in tests.
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  virtual void Send(std::string_view line) = 0;
};

// syslog(3), facility user, identified by the program's name.
class Syslog : public SystemLog {
 public:
  explicit Syslog(std::string ident);
  ~Syslog() override;
  Syslog(const Syslog&) = delete;
  Syslog& operator=(const Syslog&) = delete;
  void Send(std::string_view line) override;

 private:
  std::string ident_;  // openlog keeps the pointer
};

struct ChangeLogSetup {
  std::string program;   // "HordSM", "HordSort"
  std::string user;      // as `RunningUser` gives it
  std::string log_path;  // the log file; empty for none
};

// The lines a change adds under its summary line, handed out one at a time, so that a run over
// a whole bank needs no list of them beside its one text for the log file.
class ChangeDetails {
 public:
  virtual ~ChangeDetails() = default;
  // Hands each line (code page 437 text, no line end) to `take`, in order: the same lines on
  // every call, for the log sizes its text with one call and fills it with the next.
  virtual void ForEach(const std::function<void(std::string_view line)>& take) const = 0;
};

// The lines --help gives on the change log.
inline constexpr std::string_view kChangeLogHelp[] = {
    "Every change to a door file goes as one line to syslog (facility user);",
    "--log=FILE (with \"=\") or HORD_LOG=FILE appends it to FILE too (made 0660, the",
    "door's group).",
};

// The login name of the user this program runs as, and under sudo the one who ran sudo
// (SUDO_USER, given as `invoking_user`): "root (sudo by alice)".
std::string RunningUser(std::string_view invoking_user);

// "2026-12-25T18:02:11+01:00".
std::string IsoTimeStamp(const LocalTime& time);

class ChangeLog {
 public:
  // Records nothing: the log of a program or test that was given none.
  ChangeLog() = default;
  // The log file, and the names of the files changed, are looked at through `files`.
  ChangeLog(ChangeLogSetup setup, Clock& clock, SystemLog& system_log, TextSink& complaints,
            FileSystem& files);
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;

  // One change to `file`; `change` is code page 437 text.
  void Note(const FileName& file, std::string_view change);
  // One run's change to `file` with a line for each account it touched (code page 437 text):
  // `summary` goes to the system log and the file, each of `details` to the file alone, all in
  // one write, so that they stay together and in order, and so that a run over a whole bank
  // never meets the system log's rate limit.
  void NoteWithDetails(const FileName& file, std::string_view summary,
                       const std::vector<std::string>& details);
  void NoteWithDetails(const FileName& file, std::string_view summary,
                       const ChangeDetails& details);

  // Complaints go to `sink` for the lifetime of this object.
  class ScopedComplaints {
   public:
    ScopedComplaints(ChangeLog& log, TextSink& sink) : log_(log), kept_(log.complaints_) {
      log.complaints_ = &sink;
    }
    ~ScopedComplaints() { log_.complaints_ = kept_; }
    ScopedComplaints(const ScopedComplaints&) = delete;
    ScopedComplaints& operator=(const ScopedComplaints&) = delete;

   private:
    ChangeLog& log_;
    TextSink* kept_;
  };

 private:
  // The start of each line: time, user, program and the file's path.
  std::string LinePrefix(const FileName& file) const;
  // Opens the log file and appends, in one write, the text `lines` puts in the buffer it is
  // given (which may start with the end of a line cut short before).
  void AppendToFile(const FileName& file, const std::function<void(std::string& text)>& lines);
  void Complain(const std::string& reason);

  ChangeLogSetup setup_;
  Clock* clock_ = nullptr;
  SystemLog* system_log_ = nullptr;
  TextSink* complaints_ = nullptr;
  FileSystem* files_ = nullptr;
  bool complained_ = false;
};

// The change log of a real run: lines to syslog and to the log file of the host's start-up
// settings (--log=FILE, else HORD_LOG), who runs the program as `RunningUser` says with the
// settings' invoking user, complaints on the host's err sink. Set on the host for the lifetime
// of this object.
class SystemChangeLog {
 public:
  SystemChangeLog(const std::string& program, Host& host);
  ~SystemChangeLog();
  SystemChangeLog(const SystemChangeLog&) = delete;
  SystemChangeLog& operator=(const SystemChangeLog&) = delete;

 private:
  Host& host_;
  ChangeLog& kept_;
  Syslog syslog_;
  ChangeLog log_;
};

}  // namespace hord
