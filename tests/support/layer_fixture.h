// What the tests of the retrying layer and the door files share: a fresh folder, a fake clock
// (pauses cost nothing and are measured), the lines written through the host's two sinks, and the
// retrying layer on a host made of those, as a RETRY_COUNT read at start-up sets it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "platform/clock.h"
#include "platform/files/file_name.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord::testing {

class LayerTest : public ::testing::Test {
 protected:
  LayerTest();

  // Sets RETRY_COUNT in the host's start-up settings (nullptr: unset) and makes the layer anew,
  // which takes it from there. The layer's current name starts empty again.
  void SetRetryCountVariable(const char* value);
  DosFiles& files() { return *files_; }
  // An open through the layer: the handle, and what the layer answered.
  struct Opened {
    FileDescriptor handle;
    FileResult result;
  };
  Opened RetryOpen(const FileName& name, FileAccess access);
  Opened DosCreate(const FileName& name, mode_t new_file_mode);
  std::string Path(const std::string& name) const { return dir_.File(name); }
  FileName Host(const std::string& name) const { return FileName::FromHost(Path(name)); }
  // The lines written to the host's out sink (reports) and to its err sink (errors).
  std::vector<std::string> Lines() const { return sink_.Lines(); }
  std::vector<std::string> ErrLines() const { return err_sink_.Lines(); }
  bool NothingWritten() const { return sink_.text.empty() && err_sink_.text.empty(); }
  // The DOS error lines written so far, and how long the pauses took in all.
  int ErrorLines() const;
  int64_t PausedMs() const { return clock_.slept_ms(); }

  TempDir dir_;
  FakeClock clock_{LocalTime{1991, 1, 7, 12, 0, 0, 0}};
  CapturingSink sink_;
  CapturingSink err_sink_;
  RealFileSystem real_files_;
  StartupSettings settings_;
  ::hord::Host host_{clock_, sink_, err_sink_, real_files_, settings_};
  // The host's change log; `LoggedChanges` gives what each line says past the file's name.
  CapturingSystemLog system_log_;
  ChangeLog change_log_{{"HordSM", "sysop", ""}, clock_, system_log_, err_sink_, real_files_};
  std::vector<std::string> LoggedChanges() const;

 private:
  std::optional<DosFiles> files_;
};

// The lines that `ReportDosError` writes.
std::string DosErrorLine(const std::string& error, const std::string& file,
                         const std::string& operation);

}  // namespace hord::testing
