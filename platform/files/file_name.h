// File names and where they lead on this host.
//
// Names that come from the configuration file or a form are DOS names: CP437 bytes with
// backslashes between directories. Names typed on a command line are host paths, used as typed.
// Both kinds find an existing file the way DOS would: when the exact path does not exist, each
// component is matched case-insensitively against its directory, so "HORD.DAT" finds
// "hord.dat". A name that finds nothing leads to the path as given, where a new file is created.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace hord {

class FileName {
 public:
  FileName() = default;
  static FileName FromDos(std::string_view cp437_name);
  static FileName FromHost(std::string_view host_path);

  // The name in the form the program keeps and edits it: CP437 bytes for a DOS name, the host
  // path's own bytes for a host name.
  const std::string& text() const { return text_; }
  bool is_dos() const { return is_dos_; }
  bool empty() const { return text_.empty(); }

  // The same kind of name with other text, for names built from this one (a new extension).
  FileName WithText(std::string_view text) const;

  // The name as CP437 text for the screen and for error lines.
  std::string DisplayText() const;

  // The path as given on this host: backslashes turned into slashes and CP437 into UTF-8 for a
  // DOS name, unchanged for a host name. No lookup. A name ends at its first NUL byte, as the
  // zero-terminated names handed to DOS did.
  std::string LiteralPath() const;

  // The host path of the existing file or directory the name denotes; when nothing matches, the
  // path with as many leading directories matched as exist and the rest as given. Costs no
  // directory scan when the literal path exists.
  std::string HostPath(FileSystem& files) const;

 private:
  FileName(std::string text, bool is_dos) : text_(std::move(text)), is_dos_(is_dos) {}

  std::string text_;
  bool is_dos_ = false;
};

// Where the name leads from the current folder, as the operator would look for it: the
// absolute host path as CP437 display text (the name's own text when there is none).
std::string AbsoluteDisplayText(FileSystem& files, const FileName& name);

// The case-insensitive lookup behind `FileName::HostPath`, on a host path.
std::string ResolveHostPath(FileSystem& files, const std::string& path);

}  // namespace hord
