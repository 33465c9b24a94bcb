// The pictures in docs/ show what HordSM draws today.
#include <gtest/gtest.h>

#include "tests/docs/demo_screens.h"
#include "tests/support/screen_picture.h"
#include "tests/support/temp_dir.h"

namespace hord::testing {
namespace {

TEST(ScreenPicturesTest, CheckedInPicturesMatchTheScreens) {
  for (const DemoScreen& demo : DemoScreens()) {
    SCOPED_TRACE(demo.file);
    // The picture is looked up by the name carried in the demo, so a renamed screen fails as a
    // missing file.
    const std::string path = std::string(DOCS_FOLDER) + "/" + demo.file;
    // A missing picture ends the test here, while one that differs lets the loop go on to the next
    // screen.
    ASSERT_TRUE(PathExists(path)) << path;
    // Comparing inside EXPECT_TRUE keeps two whole SVG texts out of the failure message.
    EXPECT_TRUE(ReadText(path) == ScreenPictureSvg(demo.screen))
        << path << " no longer shows what HordSM draws; after checking the change, write the "
        << "pictures again with " << WRITER_PATH << " " << DOCS_FOLDER;
  }
}

TEST(ScreenPicturesTest, CellsBecomeColouredGlyphsAtTheirPlaces) {
  ScreenBuffer screen;
  screen.set_attribute(MakeAttribute(Colour::kYellow, Colour::kRed));
  screen.MoveCursor(3, 2);
  // Column 3, row 2 with cells 10 wide and 20 high starts at x = (3-1)*10 = 20, y = (2-1)*20 = 20,
  // and three cells make one rectangle 30 wide. Byte C4 becomes U+2500, and the markup characters
  // are escaped.
  screen.Put("<\xC4&");
  const std::string svg = ScreenPictureSvg(screen);
  EXPECT_NE(svg.find("<rect x=\"20\" y=\"20\" width=\"30\" height=\"20\" fill=\"#aa0000\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text x=\"20 30 40\" y=\"35\" fill=\"#ffff55\">&lt;\u2500&amp;</text>"),
            std::string::npos)
      << svg;
}

}  // namespace
}  // namespace hord::testing
