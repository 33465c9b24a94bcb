// The floor under HordList's cost: open the data bank, read it sequentially in 64 KiB blocks,
// close it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_floor BANK\n");
    return 2;
  }
  static char block[64 * 1024];
  int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  long total = 0;
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) total += got;
  ::close(fd);
  return total > 0 ? 0 : 1;
}
