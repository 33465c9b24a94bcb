// A refusal: the program will not go on because going on would lose or garble data (a data
// bank too large to index, a name that collides with the backup). It carries the message that
// says why; RunMain prints it and ends the program with exit code 1, touching nothing more.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_sink.h"

namespace hord {

inline constexpr int kRefusalExitCode = 1;

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& message) : Refusal(std::vector<std::string>{message}) {}
  // A message that names a file: the name is shown as glyphs, its control bytes never act.
  Refusal(const std::string& before, const std::string& name, const std::string& after)
      : Refusal(std::vector<std::string>{before, name, after}) {}
  // Text and names in turn: text, name, text, name ... (every second piece a name).
  explicit Refusal(std::vector<std::string> pieces)
      : std::runtime_error(Joined(pieces)), pieces_(std::move(pieces)) {}

  // The message on a sink, without line end.
  void WriteTo(TextSink& out) const {
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (i % 2 == 0) {
        out.Write(pieces_[i]);
      } else {
        out.WriteGlyphs(pieces_[i]);
      }
    }
  }

 private:
  static std::string Joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
  }

  std::vector<std::string> pieces_;
};

// The refusal of a rewrite that another run of these programs is making of the same file
// (two sorts of one data bank, two conversions of one security table). A screen shows it on
// its status line and goes on; elsewhere it ends the program as any refusal does.
class FileInUse : public Refusal {
 public:
  using Refusal::Refusal;
  // With the words a screen's status line gives it (78 columns at most).
  FileInUse(std::vector<std::string> pieces, std::string status_text)
      : Refusal(std::move(pieces)), status_text_(std::move(status_text)) {}
  // Empty: the screen says it its own way.
  const std::string& status_text() const { return status_text_; }

 private:
  std::string status_text_;
};

}  // namespace hord
