#include "platform/change_log.h"

#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/files/open_checks.h"
#include "platform/files/shared_log_file.h"
#include "platform/host.h"
#include "platform/tamed_text.h"

namespace hord {
namespace {

// Every sysop in the door's group adds to the one log.
constexpr mode_t kLogMode = 0660;

// Why the log file could not be opened, in the sysop's words where the host's are obscure.
std::string OpenFailure(int error_number) {
  switch (error_number) {
    case ENXIO:   // a FIFO no one reads
    case EINVAL:  // anything else that is not a plain file
      return "not a regular file";
    case ELOOP:
      return "a symbolic link that leads to no file";
    default:
      return std::strerror(error_number);
  }
}

}  // namespace

Syslog::Syslog(std::string ident) : ident_(std::move(ident)) {
  ::openlog(ident_.c_str(), LOG_PID, LOG_USER);
}

Syslog::~Syslog() { ::closelog(); }

void Syslog::Send(std::string_view line) {
  ::syslog(LOG_USER | LOG_NOTICE, "%.*s", static_cast<int>(line.size()), line.data());
}

std::string RunningUser(std::string_view invoking_user) {
  std::string user = TamedUtf8(UserName(::getuid()));
  if (!invoking_user.empty() && invoking_user != user) {
    user += " (sudo by " + TamedUtf8(invoking_user) + ")";
  }
  return user;
}

std::string IsoTimeStamp(const LocalTime& time) {
  const int offset = time.utc_offset_minutes;
  const int away = offset < 0 ? -offset : offset;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year,
                time.month, time.day, time.hour, time.minute, time.second, offset < 0 ? '-' : '+',
                away / 60 % 100, away % 60);
  return text;
}

ChangeLog::ChangeLog(ChangeLogSetup setup, Clock& clock, SystemLog& system_log,
                     TextSink& complaints, FileSystem& files)
    : setup_(std::move(setup)),
      clock_(&clock),
      system_log_(&system_log),
      complaints_(&complaints),
      files_(&files) {}

std::string ChangeLog::LinePrefix(const FileName& file) const {
  return IsoTimeStamp(clock_->Now()) + " " + setup_.user + " " + setup_.program + " " +
         Cp437ToUtf8(AbsoluteDisplayText(*files_, file)) + ": ";
}

void ChangeLog::Note(const FileName& file, std::string_view change) {
  NoteWithDetails(file, change, std::vector<std::string>{});
}

void ChangeLog::NoteWithDetails(const FileName& file, std::string_view summary,
                                const std::vector<std::string>& details) {
  class Listed : public ChangeDetails {
   public:
    explicit Listed(const std::vector<std::string>& lines) : lines_(lines) {}
    void ForEach(const std::function<void(std::string_view)>& take) const override {
      for (const std::string& line : lines_) take(line);
    }

   private:
    const std::vector<std::string>& lines_;
  };
  NoteWithDetails(file, summary, Listed(details));
}

void ChangeLog::NoteWithDetails(const FileName& file, std::string_view summary,
                                const ChangeDetails& details) {
  if (system_log_ == nullptr) return;
  const std::string prefix = LinePrefix(file);
  const std::string summary_line = prefix + Cp437ToUtf8(summary);
  system_log_->Send(summary_line);
  if (setup_.log_path.empty()) return;
  AppendToFile(file, [&](std::string& text) {
    // Sized once: the lines of a purge of most of a bank are megabytes, and a text grown by
    // doubling would hold up to twice that, and both copies while it grows.
    size_t size = text.size() + summary_line.size() + 1;
    details.ForEach(
        [&](std::string_view detail) { size += prefix.size() + Utf8SizeOfCp437(detail) + 1; });
    text.reserve(size);
    text += summary_line;
    text += '\n';
    details.ForEach([&](std::string_view detail) {
      text += prefix;
      AppendCp437AsUtf8(text, detail);
      text += '\n';
    });
  });
}

void ChangeLog::AppendToFile(const FileName& file,
                             const std::function<void(std::string& text)>& lines) {
  try {
    FileDescriptor fd;
    const gid_t group = GroupOf(*files_, file.HostPath(*files_));
    if (FileResult opened = OpenSharedLog(*files_, setup_.log_path, kLogMode, group, fd);
        opened.failed()) {
      return Complain(OpenFailure(opened.error));
    }
    // One write: appends of other programs never land inside the lines. A line cut short
    // before (a full disk) is ended first, so that this one stands on its own.
    std::string whole = EndsALine(fd) ? "" : "\n";
    lines(whole);
    const FileResult put = fd.WriteAll(whole.data(), whole.size());
    if (!put.complete(whole.size())) {
      return Complain(put.failed() ? std::strerror(put.error) : "the disk is full");
    }
    if (FileResult closed = fd.Close(); closed.failed()) Complain(std::strerror(closed.error));
  } catch (const UnsafeFile& refused) {
    Complain(refused.StatusText());
  }
}

void ChangeLog::Complain(const std::string& reason) {
  if (complained_ || complaints_ == nullptr) return;
  complained_ = true;
  // What matters most first: a status line cuts what does not fit.
  complaints_->Write(setup_.program + ": change made, not logged to ");
  complaints_->WriteGlyphs(Utf8ToCp437(setup_.log_path));
  complaints_->Write(" (");
  complaints_->WriteGlyphs(Utf8ToCp437(reason));
  complaints_->Write(").\n");
}

SystemChangeLog::SystemChangeLog(const std::string& program, Host& host)
    : host_(host),
      kept_(host.change_log()),
      syslog_(program),
      log_({program, RunningUser(host.settings().invoking_user), host.settings().log_path},
           host.clock(), syslog_, host.err(), host.files()) {
  host.SetChangeLog(log_);
}

SystemChangeLog::~SystemChangeLog() { host_.SetChangeLog(kept_); }

}  // namespace hord
