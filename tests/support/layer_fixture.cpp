/*
 * Builds the retrying layer on a fake host, and turns what the host's sinks and logs captured into
 * values that tests can compare.
 */
#include "tests/support/layer_fixture.h"

#include "dos/dos_files.h"

namespace hord::testing {

LayerTest::LayerTest() {
  host_.SetChangeLog(change_log_);
  // Makes the first layer: without it files_ is empty and `files()` has nothing to refer to.
  SetRetryCountVariable(nullptr);
}

std::vector<std::string> LayerTest::LoggedChanges() const {
  std::vector<std::string> changes;
  for (const std::string& line : system_log_.lines) {
    changes.push_back(line.substr(line.find(": ") + 2));
  }
  return changes;
}

void LayerTest::SetRetryCountVariable(const char* value) {
  settings_.retry_count.reset();
  if (value != nullptr) settings_.retry_count = value;
  // Comes after the setting is changed, as the new layer takes its retry count from there; emplace
  // destroys the old layer first.
  files_.emplace(host_);
}

int LayerTest::ErrorLines() const {
  int count = 0;
  // rfind from position 0 matches only at the start of the line, and each match adds 1.
  for (const std::string& line : ErrLines()) count += line.rfind(" DOS error [", 0) == 0;
  return count;
}

LayerTest::Opened LayerTest::RetryOpen(const FileName& name, FileAccess access) {
  Opened opened;
  opened.result = files().RetryOpen(name, access, opened.handle);
  return opened;
}

LayerTest::Opened LayerTest::DosCreate(const FileName& name, mode_t new_file_mode) {
  Opened created;
  created.result = files().DosCreate(name, new_file_mode, created.handle);
  return created;
}

std::string DosErrorLine(const std::string& error, const std::string& file,
                         const std::string& operation) {
  return " DOS error [" + error + "] on file [" + file + "] during [" + operation + "]";
}

}  // namespace hord::testing
