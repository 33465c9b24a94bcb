// The two lines HordSM prints above its usage text and after the main menu is left.
#pragma once

namespace hord {

inline constexpr char kBannerLine[] = "The Hoardhouse System Maintenance Program, V1.2 - 01/07/91.";
inline constexpr char kNoticeLine[] =
    "Keeps the door's account, configuration, security and summary files.";

}  // namespace hord
