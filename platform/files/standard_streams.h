// The three standard descriptors a program is handed. They are no files the programs open, and
// the terminal guard writes to one from a signal handler, so they are written here directly
// rather than through the file system.
#pragma once

#include <cstddef>

#include "platform/files/file_result.h"

namespace hord {

// Writes until all `size` bytes are out, an error stops it, or the host takes nothing more.
// Async-signal-safe: it calls nothing but write(2).
FileResult WriteAll(int fd, const void* data, size_t size);

// True when `fd` is a pipe's writing end whose reader is gone (the host's POLLERR), so that a
// write would fail with EPIPE. Never waits.
bool WriterSeesNoReader(int fd);

// Puts /dev/null on a standard descriptor the caller left closed, so that the first file
// opened does not take its number and the lines meant for the stream end up in that file.
void FillClosedDescriptor(int fd);

}  // namespace hord
