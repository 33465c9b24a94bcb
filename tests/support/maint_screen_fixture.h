// A HordSM screen on the scripted terminal, run in a fresh folder that is the current one, so
// that the door's file names of the configuration (HORD.DAT, HORD.TBL, HORD.SUM) and names
// typed into forms lead there.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace hord::testing {

class MaintScreenTest : public ScreenTest {
 protected:
  MaintScreenTest();
  ~MaintScreenTest() override;

  std::string Path(const std::string& name) const { return dir_.File(name); }
  ConfigFile& config() { return *config_; }
  // The retrying layer on the test's host, whose sinks and clock the screen stands in for.
  DosFiles& files() { return files_; }

  TempDir dir_;

 private:
  std::string previous_directory_;
  DosFiles files_{host_};
  std::unique_ptr<ConfigFile> config_;
};

}  // namespace hord::testing
