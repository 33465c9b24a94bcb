/*
 * Checks the descriptor owner, the read and write loops, the path helpers and the standard-output
 * sink against real pipes and temporary files. The loops answer with an IoResult that holds the
 * bytes moved and the error that stopped them, so a short count without an error means the input
 * ended. The interruption tests block a worker thread on a pipe while signals keep hitting it,
 * then serve the other end and check that no byte was lost.
 */
#include "platform/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/text_sink.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = FileDescriptor(fds[0]);
    write_end = FileDescriptor(fds[1]);
  }
  FileDescriptor read_end;
  FileDescriptor write_end;
};

// A read on the pipe gives 0 bytes only once no write end is open; had a move left a duplicate
// open, it would block instead.
TEST(FileDescriptorTest, ClosesOnceWhereverItIsMovedTo) {
  Pipe pipe;
  const int fd = pipe.write_end.get();
  FileDescriptor moved = std::move(pipe.write_end);
  // A source that still held the number would close it a second time when destroyed.
  EXPECT_FALSE(pipe.write_end.is_open());
  EXPECT_EQ(moved.get(), fd);
  FileDescriptor assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.get(), fd);
  EXPECT_TRUE(assigned.Close());
  EXPECT_TRUE(assigned.Close());  // closing what is not open is no failure
  char byte;
  EXPECT_EQ(ReadFully(pipe.read_end.get(), &byte, 1).bytes, 0u);  // every writer has gone
}

TEST(PosixIoTest, LoopsMoveEverythingAndReportWhatStoppedThem) {
  testing::TempDir dir;
  FileDescriptor file =
      FileDescriptor::Open(dir.File("f"), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_TRUE(file.is_open());
  EXPECT_TRUE(WriteAll(file.get(), "abcdef", 6).complete(6));
  // Replaces offsets 1 and 2 of "abcdef". The read below asks for 8 bytes from offset 0 and gets
  // the 6 there are, without an error.
  EXPECT_TRUE(WriteAllAt(file.get(), "XY", 2, 1).complete(2));
  char bytes[8] = {};
  IoResult got = ReadFullyAt(file.get(), bytes, sizeof bytes, 0);
  EXPECT_FALSE(got.failed());
  EXPECT_EQ(std::string(bytes, got.bytes), "aXYdef");  // short only at the end of the file

  IoResult refused = WriteAll(-1, "x", 1);
  EXPECT_EQ(refused.error, EBADF);
  EXPECT_FALSE(refused.complete(1));
  EXPECT_FALSE(FileDescriptor::Open(dir.File("none"), O_RDONLY).is_open());
}

TEST(PosixIoTest, FolderOfAndIsFolder) {
  // No slash means the current folder; a slash only at the front must give the root, not an empty
  // name.
  EXPECT_EQ(FolderOf("HORD.DAT"), ".");
  EXPECT_EQ(FolderOf("/HORD.DAT"), "/");
  EXPECT_EQ(FolderOf("bbs/door/HORD.DAT"), "bbs/door");
  testing::TempDir dir;
  testing::WriteText(dir.File("f"), "x");
  EXPECT_TRUE(IsFolder(dir.path()));
  EXPECT_FALSE(IsFolder(dir.File("f")));
  EXPECT_FALSE(IsFolder(dir.File("none")));
}

// It has to be a handler, though empty: an ignored signal interrupts nothing, and the default
// action of SIGUSR1 ends the process.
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
  // At least 40 ms of signals come before the other end is served, so they hit the call while it
  // waits.
  for (int i = 0; i < 20; ++i) {
    ::pthread_kill(worker.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  unblock();
  while (!done) {
    ::pthread_kill(worker.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The join comes before the old action is put back, since a late SIGUSR1 under the default
  // action would end the process.
  worker.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
}

TEST(PosixIoTest, ReadsAndWritesCutShortBySignalsGoOn) {
  {
    Pipe pipe;
    char bytes[4] = {};
    IoResult got;
    UnderSignals([&] { got = ReadFully(pipe.read_end.get(), bytes, 4); },
                 [&] { WriteAll(pipe.write_end.get(), "door", 4); });
    EXPECT_TRUE(got.complete(4));
    EXPECT_EQ(std::string(bytes, 4), "door");
  }
  {
    // Standard output that is a full pipe: the sink waits for room instead of failing.
    Pipe pipe;
    ::fcntl(pipe.write_end.get(), F_SETFL, O_NONBLOCK);
    // The pipe is non-blocking only while it is filled, so a full pipe ends the loop. On Linux a
    // 4096-byte pipe write goes in whole or not at all, which keeps `filled` exact.
    std::string filler(4096, 'f');
    size_t filled = 0;
    while (::write(pipe.write_end.get(), filler.data(), filler.size()) > 0) filled += filler.size();
    ::fcntl(pipe.write_end.get(), F_SETFL, 0);
    bool failed = false;
    UnderSignals(
        [&] {
          // An exception that left the worker thread would terminate the whole test program.
          try {
            StdoutSink(pipe.write_end.get(), false, StreamEncoding::kUtf8).Write("line\r\n");
          } catch (...) {
            failed = true;
          }
        },
        [&] {
          // Drains the filler and no more, so the sink's own bytes stay for the check below: 6
          // written, 5 read, as the CR is dropped.
          std::string drained(filled, '\0');
          ReadFully(pipe.read_end.get(), drained.data(), drained.size());
        });
    ASSERT_FALSE(failed);
    char bytes[5] = {};
    EXPECT_TRUE(ReadFully(pipe.read_end.get(), bytes, 5).complete(5));
    EXPECT_EQ(std::string(bytes, 5), "line\n");
  }
}

}  // namespace
}  // namespace hord
