// A name that exists as a file but that no open succeeds on, whoever runs the test: a Unix
// socket. (Permission bits stop no one running as root.)
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace hord::testing {

// False when the socket could not be made.
inline bool MakeUnopenableFile(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return made;
}

}  // namespace hord::testing
