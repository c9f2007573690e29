#pragma once
// Log tag of the desktop host.

namespace qhost {

inline constexpr const char* kHostLogTag = "DesktopHost";

}  // namespace qhost
