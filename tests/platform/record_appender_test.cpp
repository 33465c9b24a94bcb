#include "platform/files/record_appender.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "platform/runtime_error.h"
#include "tests/support/real_files.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr size_t kSize = 4;

// Another program's open of the file holding the lock of the record it appends, as the door's
// add does.
struct OtherAppender {
  explicit OtherAppender(const std::string& path) : fd(::open(path.c_str(), O_RDWR)) {}
  ~OtherAppender() { ::close(fd); }
  bool Lock(short type, off_t start) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = kSize;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
  }
  int fd;
};

// The door adds its record while the appender waits at its first pause.
TEST(RecordAppenderTest, WaitsForAnAppendUnderWayAndGoesBehindIt) {
  TempDir dir;
  const std::string path = dir.File("RECORDS");
  WriteBytes(path, {'a', 'a', 'a', 'a'});
  OtherAppender door(path);
  ASSERT_TRUE(door.Lock(F_WRLCK, kSize));
  RecordAppender appender(testing::RealFiles(), path, kSize);
  std::vector<ByteRange> pauses;
  const int64_t index = appender.LockEnd([&](const ByteRange& held) {
    pauses.push_back(held);
    ASSERT_EQ(::pwrite(door.fd, "bbbb", kSize, kSize), static_cast<ssize_t>(kSize));
    door.Lock(F_UNLCK, kSize);
  });
  EXPECT_EQ(pauses, (std::vector<ByteRange>{{kSize, kSize}}));
  EXPECT_EQ(index, 2);
  char record[kSize];
  appender.Read(1, record);
  EXPECT_EQ(std::string(record, kSize), "bbbb");
  appender.WriteAtEnd("cccc");
  const std::vector<uint8_t> all = ReadBytes(path);
  EXPECT_EQ(std::string(all.begin(), all.end()), "aaaabbbbcccc");
  // The lock went with the write: the door can take the next record's range at once.
  EXPECT_TRUE(door.Lock(F_WRLCK, 2 * kSize));
}

// A wait that gives up (its time is up) leaves nothing locked or written.
TEST(RecordAppenderTest, AWaitThatEndsLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("RECORDS");
  WriteBytes(path, {'a', 'a', 'a', 'a'});
  OtherAppender door(path);
  ASSERT_TRUE(door.Lock(F_WRLCK, kSize));  // a door adding a record, and never done
  {
    RecordAppender appender(testing::RealFiles(), path, kSize);
    int pauses = 0;
    EXPECT_THROW(appender.LockEnd([&](const ByteRange&) {
      if (++pauses == 3) throw std::runtime_error("time is up");
    }),
                 std::runtime_error);
    EXPECT_EQ(pauses, 3);
  }
  const std::vector<uint8_t> all = ReadBytes(path);
  EXPECT_EQ(std::string(all.begin(), all.end()), "aaaa");
  OtherAppender next(path);
  EXPECT_TRUE(next.Lock(F_WRLCK, 2 * kSize));  // nothing of the appender's is left
}

TEST(RecordAppenderTest, PartialRecordAtTheEndIsNoPlaceForOne) {
  TempDir dir;
  const std::string path = dir.File("RECORDS");
  WriteBytes(path, {'a', 'a', 'a', 'a', 'b'});
  RecordAppender appender(testing::RealFiles(), path, kSize);
  EXPECT_EQ(appender.LockEnd([](const ByteRange&) { FAIL() << "waited"; }), -1);
  EXPECT_THROW(RecordAppender(testing::RealFiles(), dir.File("MISSING"), kSize), RunTimeError);
}

}  // namespace
}  // namespace hord
