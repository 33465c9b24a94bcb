// The settings of one HordSort run and the switches that set them.
//
// A switch is known by the slash and its first letter, or any longer beginning of its name, in
// any case: /D:30, /DAY:30 and /days:30 are /DAYS:30. A value follows the first colon. The
// switches, their kinds of value and their limits are one table in sort_switches.cpp; a new
// switch is one row there (and, for a setting of its own, a member here).
//
// A run is destructive, so a switch is never guessed at: an argument beginning with "/" or "-"
// that is no switch, a switch that needs a value given none (/DAYS365, /SORTBUF), an order word
// that is none of them and a value given to a switch that takes none are refused before any file
// is touched. An argument that is no switch at all ("extra") is named and passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/refusal.h"

namespace hord {

enum class SortOrder : int16_t {
  kNameAscending = 1,
  kNameDescending = 2,
  kDateAscending = 3,
  kDateDescending = 4,
};

struct SortSettings {
  uint16_t sort_buf = 2000;
  int16_t purge_days = 0;
  SortOrder sort_order = SortOrder::kNameAscending;
  bool purge_zero = false;
  bool dry_run = false;
  bool list_purged = false;
  std::string restore_name;  // /RESTORE: an account name, as typed
  std::string restore_from;  // /FROM: the file to restore from, as typed
  std::string keep_file;     // /KEEP: the file of names never purged, as typed
  // How long the run waits for the door to let go of the data bank; 0 does not wait.
  int32_t wait_seconds = 60;

  bool operator==(const SortSettings&) const = default;
};

inline constexpr int32_t kMostPurgeDays = 32'767;
inline constexpr int32_t kMostSortBuf = 65'535;
inline constexpr int32_t kMostWaitSeconds = 3'600;

// What the switches after the data bank name say.
struct SwitchReading {
  SortSettings settings;
  // Why the switches were refused ("Unknown switch: /XYZ"), the argument shown as typed. The
  // run then ends with the usage text, and `settings` are of no use.
  std::optional<Refusal> refusal;
  // The arguments, as typed, that are no switch and do not look like one.
  std::vector<std::string> ignored;
};

// A later switch overrides an earlier one of its kind, except that /ORDER:NAME and /ORDER:NAME+
// keep an order set before them. A /DAYS or /SORTBUF value that is not a whole number or too
// large for its setting raises `Refusal` rather than being wrapped or read by its digits alone.
SwitchReading ParseSwitches(const std::vector<std::string>& switches);

// "/DAYS:n, /ORDER:..., /SORTBUF:n, /ZERO, /TEST, /LIST"
std::string SwitchList();

// The --help lines of the switches that the old usage text does not describe.
std::vector<std::string_view> NewerSwitchLines();

}  // namespace hord
