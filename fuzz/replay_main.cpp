// Feeds every file of the corpus folders named on the command line to the fuzz target once, so
// that an ordinary build (GCC included) runs the seeds as a test. A crash or a sanitizer report
// fails it; libFuzzer itself is not needed.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& folder) {
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

void Replay(const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
  std::fflush(stdout);  // so a crash shows the input that caused it
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// The targets keep their input as files in /tmp named after this process.
void RemoveScratchFiles() {
  const std::string own = "-" + std::to_string(::getpid());
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/tmp", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("hord-fuzz-") && name.find(own) != std::string::npos) {
      fs::remove(entry.path(), ignored);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& input : InputsIn(argv[i])) {
      Replay(input);
      ++replayed;
    }
  }
  RemoveScratchFiles();
  if (replayed == 0) {
    std::fprintf(stderr, "No corpus files to replay.\n");
    return 1;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
