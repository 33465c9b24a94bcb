// The two lines HordSM prints above its usage text and after the main menu is left, and the
// version its screens show.
#pragma once

namespace hord {

inline constexpr char kScreenVersion[] = "Ver 1.2";

inline constexpr char kBannerLine[] = "The Hoardhouse System Maintenance Program, V1.2 - 01/07/91.";
inline constexpr char kNoticeLine[] =
    "Keeps the door's account, configuration, security and summary files.";

}  // namespace hord
