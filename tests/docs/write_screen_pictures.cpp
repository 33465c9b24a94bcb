// Writes the screen pictures of the documentation: `write_screen_pictures DOCS_FOLDER`.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/docs/demo_screens.h"
#include "tests/support/screen_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: write_screen_pictures DOCS_FOLDER\n");
    return 2;
  }
  for (const hord::testing::DemoScreen& demo : hord::testing::DemoScreens()) {
    const std::string path = std::string(argv[1]) + "/" + demo.file;
    // Binary mode keeps the bytes as generated, since the pictures test compares the text exactly.
    std::ofstream out(path, std::ios::binary);
    out << hord::testing::ScreenPictureSvg(demo.screen);
    // A failed open leaves the stream in its failed state, so this one check after flushing
    // catches both opening and writing errors. Pictures written earlier in the loop stay.
    if (!out.flush()) {
      std::fprintf(stderr, "Cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("Wrote %s\n", path.c_str());
  }
  return 0;
}
