/*
 * Reads and writes fixed-size records through a buffer and checks when the buffer meets the disk.
 * The tests see this from outside: they change the file or take its size between calls, and the
 * bytes of each record tell its number and version. Most streams here hold 100 records of 69
 * bytes, so 250 records make two full buffers and one of 50.
 */
#include "dos/record_stream.h"

#include <sys/stat.h>

#include "dos/dos_files.h"
#include "platform/files/new_file.h"
#include "tests/support/layer_fixture.h"

namespace hord {
namespace {

using ::hord::testing::LayerTest;
using ::hord::testing::ReadBytes;
using ::hord::testing::WriteBytes;

constexpr uint16_t kSize = 69;

// Record n of "version" v: every byte tells both, so a record read shows where it came from.
std::vector<uint8_t> Record(int n, int v) {
  std::vector<uint8_t> r(kSize, static_cast<uint8_t>(v));
  r[0] = static_cast<uint8_t>(n);
  r[1] = static_cast<uint8_t>(n >> 8);
  return r;
}

// `extra_bytes` adds a tail that is not a whole record when it is below `kSize`.
std::vector<uint8_t> FileOf(int records, int version, size_t extra_bytes = 0) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < records; ++n) {
    std::vector<uint8_t> r = Record(n, version);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  bytes.insert(bytes.end(), extra_bytes, 0xEE);
  return bytes;
}

int64_t SizeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

class RecordStreamTest : public LayerTest {};

TEST_F(RecordStreamTest, BufferIsTrimmedToWholeRecordsBelow64K) {
  WriteBytes(Path("F"), {});
  RecordStream small(files(), Host("F"), 100, 69);
  EXPECT_EQ(small.capacity(), 100);
  EXPECT_EQ(small.buffer_bytes(), 6900u);
  RecordStream large(files(), Host("F"), 1000, 121);
  // 537 * 121 = 64977. One record more would make 65098, still below 65536, so the ceiling lies
  // somewhat under 64K.
  EXPECT_EQ(large.capacity(), 537);
  EXPECT_EQ(large.buffer_bytes(), 64977u);
}

TEST_F(RecordStreamTest, ReadsInBlocksOfTheBuffer) {
  // The file changes on disk between blocks; what comes from the buffer still shows the old
  // version, so each record tells which block read brought it.
  WriteBytes(Path("F"), FileOf(250, 1));
  RecordStream stream(files(), Host("F"), 100, kSize);
  std::vector<uint8_t> r(kSize);
  std::vector<int> versions;
  for (int n = 0; !stream.AtEnd(); ++n) {
    ASSERT_TRUE(stream.Read(r.data()));
    EXPECT_EQ(r[0] | r[1] << 8, n);
    versions.push_back(r[2]);
    // Written before the loop asks `AtEnd` again, so a refill sees it whether `AtEnd` or `Read`
    // does the refilling. After record 99 the file holds version 101, which the second block then
    // shows.
    WriteBytes(Path("F"), FileOf(250, n + 2));  // a new version after every record
  }
  ASSERT_EQ(versions.size(), 250u);
  EXPECT_EQ(versions[0], 1);
  EXPECT_EQ(versions[99], 1);
  EXPECT_EQ(versions[100], 101);  // read after record 99 was taken
  EXPECT_EQ(versions[199], 101);
  EXPECT_EQ(versions[200], 201);
  EXPECT_EQ(versions[249], 201);
  EXPECT_TRUE(stream.AtEnd());  // asked again at the end: still no record
  // A `Read` that finds no record must leave the caller's bytes alone.
  std::vector<uint8_t> untouched(kSize, 0x77);
  EXPECT_FALSE(stream.Read(untouched.data()));
  EXPECT_EQ(untouched, std::vector<uint8_t>(kSize, 0x77));
}

// The 30 bytes after the last record are less than one record, so they must neither count as one
// nor be copied out, even when they are all the file has.
TEST_F(RecordStreamTest, EmptyFileAndPartialTailDeliverNoExtraRecord) {
  for (size_t records : {0, 1, 250}) {
    WriteBytes(Path("F"), FileOf(static_cast<int>(records), 1, 30));
    RecordStream stream(files(), Host("F"), 100, kSize);
    std::vector<uint8_t> r(kSize, 0x77);
    size_t read = 0;
    while (!stream.AtEnd()) read += stream.Read(r.data());
    EXPECT_EQ(read, records);
    if (records == 0) {
      EXPECT_EQ(r, std::vector<uint8_t>(kSize, 0x77));
    }
    EXPECT_FALSE(stream.Read(r.data()));
  }
  EXPECT_TRUE(NothingWritten());
}

TEST_F(RecordStreamTest, WritesReachTheFileBufferByBuffer) {
  // The stream does not create a missing file, so it has to be there first.
  MakeEmptyFile(files(), Host("F"), kPrivateMode);
  RecordStream stream(files(), Host("F"), 100, kSize);
  for (int n = 0; n < 250; ++n) {
    stream.Write(Record(n, 1).data());
    // A full buffer waits for the next write: after record 99 the file is still empty, and record
    // 100 brings it to 6900 bytes.
    int64_t expected = n < 100 ? 0 : n < 200 ? 100 * kSize : 200 * kSize;
    ASSERT_EQ(SizeOf(Path("F")), expected) << n;
  }
  stream.Close();  // writes the last 50
  EXPECT_EQ(ReadBytes(Path("F")), FileOf(250, 1));
  EXPECT_FALSE(stream.had_short_write());
}

TEST_F(RecordStreamTest, WriteAfterReadingReplacesTheNextRecordOnly) {
  WriteBytes(Path("F"), FileOf(250, 1));
  std::vector<uint8_t> r(kSize);
  {
    RecordStream stream(files(), Host("F"), 100, kSize);
    for (int n = 0; n < 150; ++n) ASSERT_TRUE(stream.Read(r.data()));
    // The buffer was filled with records 100 to 199, so the file position is already past record
    // 150. The write has to land where the next read would have been, and reading then goes on
    // with 151.
    stream.Write(Record(150, 9).data());
    ASSERT_TRUE(stream.Read(r.data()));
    EXPECT_EQ(r, Record(151, 1));
  }
  // `Close` was not called: the changed record must be in the file once the stream has gone out of
  // scope.
  std::vector<uint8_t> expected = FileOf(250, 1);
  std::vector<uint8_t> replaced = Record(150, 9);
  std::copy(replaced.begin(), replaced.end(), expected.begin() + 150 * kSize);
  EXPECT_EQ(ReadBytes(Path("F")), expected);
}

// `AtEnd` is true at once, so a read loop over a file that did not open simply ends.
TEST_F(RecordStreamTest, StreamWhoseOpenFailedDoesNothing) {
  RecordStream stream(files(), Host("NONE"), 100, kSize);
  EXPECT_FALSE(stream.is_open());
  EXPECT_TRUE(stream.AtEnd());
  std::vector<uint8_t> r(kSize, 0x77);
  EXPECT_FALSE(stream.Read(r.data()));
  stream.Write(r.data());
  stream.Close();
  // The write must not have created the file either.
  EXPECT_FALSE(::hord::testing::PathExists(Path("NONE")));
  EXPECT_EQ(r, std::vector<uint8_t>(kSize, 0x77));
}

TEST_F(RecordStreamTest, MakeEmptyFileEmptiesAnExistingFile) {
  WriteBytes(Path("F"), FileOf(3, 1));
  MakeEmptyFile(files(), Host("F"), kPrivateMode);
  EXPECT_EQ(SizeOf(Path("F")), 0);
}

}  // namespace
}  // namespace hord
