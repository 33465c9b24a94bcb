// What every fuzz target needs: a clock that never sleeps for real, output that goes nowhere,
// and the input as a file on disk.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/text_sink.h"

namespace hord::fuzz {

class QuietHost {
 public:
  Host& host() { return host_; }

 private:
  struct Discard : TextSink {
    void Write(std::string_view) override {}
  };
  FakeClock clock_;
  Discard sink_;
  RealFileSystem files_;
  Host host_{clock_, sink_, sink_, files_};
};

// A path of this process's own, filled with the input (any previous companions removed).
inline std::string InputFile(const char* tag, const uint8_t* data, size_t size) {
  std::string path = "/tmp/hord-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path;
}

// The input cut at zero bytes, for targets that take several texts.
inline std::vector<std::string> Fields(const uint8_t* data, size_t size) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  return fields;
}

}  // namespace hord::fuzz
