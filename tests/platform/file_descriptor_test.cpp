/*
 * Checks descriptor ownership, the loops that carry on until the requested bytes have moved,
 * piecewise comparison, and folder helpers on real pipes and temporary files. Results carry both
 * the bytes moved and an error, so a short read at the end of a file can be told from a failure.
 * The last test keeps interrupting a blocked read and a blocked write with signals and expects
 * neither to lose bytes or fail.
 */
#include "platform/files/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/real_file_system.h"
#include "platform/files/standard_streams.h"
#include "platform/text_sink.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

struct Pipe {
  Pipe() {
    int fds[2];
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(::pipe(fds), 0);
    read_end = FileDescriptor(files, fds[0]);
    write_end = FileDescriptor(files, fds[1]);
  }
  // Declared first so that it is destroyed last, after both descriptors that were built with it.
  RealFileSystem files;
  FileDescriptor read_end;
  FileDescriptor write_end;
};

TEST(FileDescriptorTest, ClosesOnceWhereverItIsMovedTo) {
  Pipe pipe;
  const int fd = pipe.write_end.get();
  FileDescriptor moved = std::move(pipe.write_end);
  EXPECT_FALSE(pipe.write_end.is_open());
  EXPECT_EQ(moved.get(), fd);
  FileDescriptor assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.get(), fd);
  EXPECT_TRUE(assigned.Close().ok());
  EXPECT_TRUE(assigned.Close().ok());  // closing what is not open is no failure
  char byte;
  // A pipe reports its end only when no write end is open, so a descriptor left open by a move
  // would make this read block.
  EXPECT_EQ(pipe.read_end.ReadFully(&byte, 1).moved, 0);  // every writer has gone
}

TEST(FileDescriptorTest, LoopsMoveEverythingAndReportWhatStoppedThem) {
  testing::TempDir dir;
  RealFileSystem files;
  FileDescriptor file;
  ASSERT_TRUE(files.Open(dir.File("f"), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600, file).ok());
  EXPECT_TRUE(file.WriteAll("abcdef", 6).complete(6));
  // Two bytes at offset 1 replace "bc", giving "aXYdef".
  EXPECT_TRUE(file.WriteAllAt("XY", 2, 1).complete(2));
  char bytes[8] = {};
  // Eight bytes are asked of a six-byte file: reaching the end gives moved == 6 without an error.
  FileResult got = file.ReadFullyAt(bytes, sizeof bytes, 0);
  EXPECT_FALSE(got.failed());
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(got.moved)), "aXYdef");  // short at the end

  FileResult refused = FileDescriptor().WriteAll("x", 1);
  EXPECT_EQ(refused.error, EBADF);
  EXPECT_FALSE(refused.complete(1));
  EXPECT_EQ(WriteAll(-1, "x", 1).error, EBADF);
  FileDescriptor none;
  EXPECT_EQ(files.Open(dir.File("none"), O_RDONLY, none).error, ENOENT);
  EXPECT_FALSE(none.is_open());
}

// A whole data bank is compared a piece at a time: every piece counts, wherever it starts.
TEST(FileDescriptorTest, CompareAtLooksAtEveryPieceFromTheOffset) {
  testing::TempDir dir;
  RealFileSystem files;
  std::vector<uint8_t> bytes(200'000);
  // i * 7 alone would repeat every 256 bytes; adding i / 251 shifts the pattern, so a piece read
  // 256 bytes off does not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  FileDescriptor file;
  ASSERT_TRUE(files.Open(dir.File("f"), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600, file).ok());
  ASSERT_TRUE(file.WriteAll(bytes.data(), bytes.size()).complete(bytes.size()));

  auto changed = [&](size_t at) {
    std::vector<uint8_t> other = bytes;
    // Flipping one bit leaves the size and the other bytes equal, so only a look at this very byte
    // finds the change.
    other[at] ^= 1;
    return other;
  };
  struct Case {
    const char* what;
    off_t offset;
    std::vector<uint8_t> expected;  // compared from `offset` on
    Comparison result;
  };
  const std::vector<uint8_t> tail(bytes.begin() + 70'001, bytes.end());
  const Case cases[] = {
      {"the whole file", 0, bytes, Comparison::kSame},
      {"its tail, from an odd offset", 70'001, tail, Comparison::kSame},
      {"nothing", 5, {}, Comparison::kSame},
      {"a byte in the first piece", 0, changed(3), Comparison::kDifferent},
      {"a byte in a later piece", 0, changed(140'000), Comparison::kDifferent},
      {"the last byte", 0, changed(bytes.size() - 1), Comparison::kDifferent},
      {"more than the file holds", 1, bytes, Comparison::kDifferent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareAt(file, c.offset, c.expected.data(), c.expected.size()), c.result) << c.what;
  }
  FileDescriptor write_only;
  ASSERT_TRUE(files.Open(dir.File("f"), O_WRONLY | O_CLOEXEC, write_only).ok());
  // The file holds the same bytes, but this descriptor may not read them: a failed read has its
  // own result and is not taken for a difference.
  EXPECT_EQ(CompareAt(write_only, 0, bytes.data(), bytes.size()), Comparison::kUnread);
}

TEST(FileDescriptorTest, FolderOfAndIsFolder) {
  EXPECT_EQ(FolderOf("HORD.DAT"), ".");
  EXPECT_EQ(FolderOf("/HORD.DAT"), "/");
  EXPECT_EQ(FolderOf("bbs/door/HORD.DAT"), "bbs/door");
  testing::TempDir dir;
  RealFileSystem files;
  testing::WriteText(dir.File("f"), "x");
  EXPECT_TRUE(IsFolder(files, dir.path()));
  EXPECT_FALSE(IsFolder(files, dir.File("f")));
  EXPECT_FALSE(IsFolder(files, dir.File("none")));
}

// Does nothing, but must be installed: the default action of SIGUSR1 would end the test program.
void Interrupted(int) {}

// Runs `blocked` on a thread that keeps being hit by a signal whose handler does not restart
// calls, so a read or write blocked on a pipe comes back with EINTR, until `unblock` has run.
void UnderSignals(const std::function<void()>& blocked, const std::function<void()>& unblock) {
  struct sigaction action {};
  action.sa_handler = Interrupted;  // no SA_RESTART
  struct sigaction previous;
  ::sigaction(SIGUSR1, &action, &previous);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    blocked();
    done = true;
  });
  // About 40 ms of signals while the call has nothing to go on with, so it is interrupted while
  // blocked.
  for (int i = 0; i < 20; ++i) {
    ::pthread_kill(worker.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  unblock();
  // Signals go on after the unblocking too, so they can also land while bytes are moving. The
  // thread is joined only later, which keeps its handle valid here.
  while (!done) {
    ::pthread_kill(worker.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joined before the previous handler is put back, so that no signal meets the worker under the
  // default action.
  worker.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
}

TEST(FileDescriptorTest, ReadsAndWritesCutShortBySignalsGoOn) {
  {
    Pipe pipe;
    char bytes[4] = {};
    FileResult got;
    UnderSignals([&] { got = pipe.read_end.ReadFully(bytes, 4); },
                 [&] { EXPECT_TRUE(pipe.write_end.WriteAll("door", 4).complete(4)); });
    EXPECT_TRUE(got.complete(4));
    EXPECT_EQ(std::string(bytes, 4), "door");
  }
  {
    // Standard output that is a full pipe: the sink waits for room instead of failing.
    Pipe pipe;
    ::fcntl(pipe.write_end.get(), F_SETFL, O_NONBLOCK);
    // On Linux a pipe write of up to 4096 bytes goes in whole or not at all, so filled counts
    // exactly what the pipe holds when the nonblocking writes stop.
    std::string filler(4096, 'f');
    size_t filled = 0;
    while (::write(pipe.write_end.get(), filler.data(), filler.size()) > 0) filled += filler.size();
    ::fcntl(pipe.write_end.get(), F_SETFL, 0);
    bool failed = false;
    UnderSignals(
        [&] {
          // An exception leaving the thread's function would end the program, so it is caught and
          // noted for the test's own thread.
          try {
            StdoutSink(pipe.write_end.get(), false, StreamEncoding::kUtf8).Write("line\r\n");
          } catch (...) {
            failed = true;
          }
        },
        [&] {
          // Takes out exactly the filler, so what is read afterwards is the sink's line alone.
          std::string drained(filled, '\0');
          EXPECT_TRUE(pipe.read_end.ReadFully(drained.data(), drained.size()).ok());
        });
    // Stops here on failure: with the write end still open, reading a line that never came would
    // block.
    ASSERT_FALSE(failed);
    char bytes[5] = {};
    EXPECT_TRUE(pipe.read_end.ReadFully(bytes, 5).complete(5));
    // The sink was given "\r\n" and writes "\n", so the line is five bytes long.
    EXPECT_EQ(std::string(bytes, 5), "line\n");
  }
}

}  // namespace
}  // namespace hord
