// The floor under HordSort's cost: only the file calls its described behaviour makes. For each
// record, twice: open, size, seek, read 121 bytes, close; the second pass writes the records to
// the work file, one record per write; then the bank becomes the backup and the work file the
// bank (two renames, neither over an existing file in the benchmark's folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kRecordSize = 121;

bool ReadRecord(const char* path, long index, char* record) {
  int fd = ::open(path, O_RDWR);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && ::lseek(fd, index * kRecordSize, SEEK_SET) >= 0 &&
            ::read(fd, record, kRecordSize) == kRecordSize;
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sort_floor BANK WORK BACKUP\n");
    return 2;
  }
  struct stat info;
  if (::stat(argv[1], &info) != 0) return 1;
  long records = info.st_size / kRecordSize;
  char record[kRecordSize];
  for (long i = 0; i < records; ++i) {
    if (!ReadRecord(argv[1], i, record)) return 1;
  }
  int work = ::open(argv[2], O_RDWR | O_CREAT | O_EXCL, 0600);
  if (work < 0) return 1;
  for (long i = 0; i < records; ++i) {
    if (!ReadRecord(argv[1], i, record) || ::write(work, record, kRecordSize) != kRecordSize) {
      return 1;
    }
  }
  if (::close(work) != 0) return 1;
  return std::rename(argv[1], argv[3]) == 0 && std::rename(argv[2], argv[1]) == 0 ? 0 : 1;
}
