// A pseudo-terminal pair for tests of the real terminal back end: the test writes keys to the
// master side and reads what the program sent to the terminal from it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace hord::testing {

class Pty {
 public:
  explicit Pty(int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
  }
  ~Pty() {
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return ok_; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  void Send(std::string_view bytes) const {
    ssize_t put = ::write(master_, bytes.data(), bytes.size());
    (void)put;
  }
  // What the program has written so far (reads until nothing more is waiting).
  std::string Drain(int wait_ms = 0) const {
    std::string out;
    char buffer[4096];
    pollfd watch{master_, POLLIN, 0};
    while (::poll(&watch, 1, out.empty() ? wait_ms : 0) > 0 && (watch.revents & POLLIN) != 0) {
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      out.append(buffer, static_cast<size_t>(got));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  bool ok_ = false;
};

}  // namespace hord::testing
