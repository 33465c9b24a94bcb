/*
 * Keeps a name's text together with its kind, and turns it into a host path in two stages. The
 * first works on the text alone, translating DOS bytes; the second looks at the file system and
 * mends the case of the components that do not exist as spelled. Display goes the other way, from
 * host UTF-8 back to CP437. Nothing is cached, so each call sees the folders as they are then.
 */
#include "platform/files/file_name.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/cp437.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"

namespace hord {
namespace {

bool PathExists(FileSystem& files, const std::string& path) {
  struct stat info;
  return files.EntryStatus(path, info).ok();
}

// Case folding as DOS did it for names: ASCII letters only, other bytes as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // 'a' (97) becomes 'A' (65); bytes from 128 up must match exactly.
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The entry of `directory` whose name matches `component` ignoring case; empty when none.
// An exact match wins over other spellings.
std::string FindEntry(FileSystem& files, const std::string& directory,
                      const std::string& component) {
  std::vector<std::string> names;
  if (files.ListFolder(directory.empty() ? "." : directory, names).failed()) return {};
  std::string found;
  for (const std::string& name : names) {
    // An exact match ends the search even after a looser one was found; among looser ones the
    // first listed wins.
    if (name == component) return component;
    if (found.empty() && SameNameIgnoringCase(name, component)) found = name;
  }
  return found;
}

}  // namespace

FileName FileName::FromDos(std::string_view cp437_name) {
  return FileName(std::string(cp437_name), true);
}

FileName FileName::FromHost(std::string_view host_path) {
  return FileName(std::string(host_path), false);
}

FileName FileName::WithText(std::string_view text) const {
  return FileName(std::string(text), is_dos_);
}

std::string FileName::DisplayText() const { return is_dos_ ? text_ : Utf8ToCp437(text_); }

std::string FileName::LiteralPath() const {
  // Without a NUL `find` gives npos, and the smaller value is the whole size.
  std::string_view text(text_.data(), std::min(text_.size(), text_.find('\0')));
  if (!is_dos_) return std::string(text);
  std::string path;
  path.reserve(text.size());
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      path += '/';
    } else if (byte >= 128) {
      AppendUtf8(path, Cp437Glyph(byte));
    } else {
      path += c;
    }
  }
  return path;
}

std::string FileName::HostPath(FileSystem& files) const {
  return ResolveHostPath(files, LiteralPath());
}

std::string ResolveHostPath(FileSystem& files, const std::string& path) {
  if (path.empty() || PathExists(files, path)) return path;

  // "/DATA/HORD.DAT" splits into "", "DATA" and "HORD.DAT". The loop also runs at `start == size`,
  // so "DATA/" ends in an empty component, which keeps its slash in the result.
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }

  // `resolved` grows one component at a time; once a component finds nothing, the rest of the
  // path is kept as given.
  std::string resolved = path[0] == '/' ? "/" : "";
  bool matching = true;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    // The root's slash is already in `resolved`, and doubled slashes shrink to one.
    if (component.empty()) continue;
    std::string next = component;
    // "." and ".." are kept as they stand, never matched against a listing.
    if (matching && component != "." && component != "..") {
      std::string candidate = resolved + component;
      if (!PathExists(files, candidate)) {
        std::string entry = IsFolder(files, resolved.empty() ? "." : resolved)
                                ? FindEntry(files, resolved, component)
                                : std::string();
        if (entry.empty()) {
          // From here on no component is looked up: below a folder that was not found there is
          // nothing to match.
          matching = false;
        } else {
          next = entry;
        }
      }
    }
    resolved += next;
    if (i + 1 < components.size()) resolved += '/';
  }
  return resolved;
}

std::string AbsoluteDisplayText(FileSystem& files, const FileName& name) {
  std::string path = name.HostPath(files);
  if (path.empty() || path[0] != '/') {
    // The current folder through the file system, as every other look at the folders goes.
    std::string here;
    if (files.RealPath(".", here).failed()) return name.DisplayText();
    path = here + "/" + path;
  }
  // `lexically_normal` folds "." and ".." by text alone, without following links. The path is host
  // text by now, even for a DOS name, so it goes through `FromHost` to be converted.
  return FileName::FromHost(std::filesystem::path(path).lexically_normal().string()).DisplayText();
}

}  // namespace hord
