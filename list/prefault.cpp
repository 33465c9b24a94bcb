#include "list/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace hord {

void PrefaultForWriting(const void* start, size_t bytes) {
  if (bytes == 0) return;
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
  void* const from = reinterpret_cast<void*>(first);
  // Huge pages where the range spans some: fewer pages to fill and to map.
  (void)::madvise(from, end - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  (void)::madvise(from, end - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace hord
