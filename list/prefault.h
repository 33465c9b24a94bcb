// Memory about to be filled whole: its pages asked of the kernel in one call, not one fault each.
#pragma once

#include <cstddef>

namespace hord {

// A hint only: where the kernel cannot, the pages still fault in as they are first written. The
// bytes held there stay as they are.
void PrefaultForWriting(const void* start, size_t bytes);

}  // namespace hord
