#pragma once
// The service ids of the game's thirty achievements, in the game's order.

#include <array>
#include <string_view>

namespace qsrv {

constexpr std::array<std::string_view, 30> kAchievementIds = {
    "788232", "797432", "797472", "797492", "797502", "797512", "797522", "797532", "797542", "797552",
    "797562", "797572", "797582", "797592", "797602", "797612", "797622", "797632", "797642", "797652",
    "797662", "797672", "797682", "797692", "797702", "797712", "797722", "797732", "797742", "797752"};

inline bool knownAchievement(std::string_view id) {
    for (std::string_view known : kAchievementIds)
        if (known == id) return true;
    return false;
}

}  // namespace qsrv
