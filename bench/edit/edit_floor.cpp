// The floor under a HordEdit run that changes every account: one open of the data bank for the
// run, for each record one lock of it and one write, and one sync at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr off_t kRecordSize = 121;
constexpr off_t kTimeBalanceOffset = 42;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edit_floor BANK\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  for (off_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = kRecordSize;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return 1;
    const uint8_t balance[2] = {1, 0};
    if (::pwrite(fd, balance, sizeof balance, at + kTimeBalanceOffset) != sizeof balance) return 1;
    lock.l_type = F_UNLCK;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return 1;
  }
  return ::fsync(fd) == 0 && ::close(fd) == 0 ? 0 : 1;
}
