#pragma once
// Log tags of the two bridges; every bridge line is at debug priority.

namespace qov {

inline constexpr const char* kAudioBridgeTag = "libQOVMusic";
inline constexpr const char* kServiceBridgeTag = "libQOVOpenFeint";

}  // namespace qov
