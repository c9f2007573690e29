#pragma once
// Every bridge operation as a row: how to make it through the singleton and
// through its exported function(s), what a host sees, and what comes back.
// Shared by the plain bridge tests and the JVM tests.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bt {

// Answers the test hosts give (distinct from every failure result).
inline constexpr float kHostSoundVolume = 0.25f;
inline constexpr float kHostMusicVolume = 0.5f;
inline constexpr bool kHostMusicPlaying = true;
inline constexpr bool kHostLoggedIn = false;

struct Operation {
    const char* label;
    const char* tag;                 // log tag of the owning bridge
    std::vector<std::string> calls;  // host calls in order, as "name(arg,arg)"
    std::string failure;             // the answer when no call can be made ("" for none)
    std::string success;             // the answer of a test host
    std::function<std::string()> viaEngine;
    std::function<std::string()> viaExport;
};

const std::vector<Operation>& operations();

// Test names print the label, not the bytes of the row.
inline void PrintTo(const Operation& op, std::ostream* out) { *out << op.label; }

// "%g" for floats, true/false for flags: the form Java's toString gives for
// the values used here.
std::string text(float value);
std::string text(bool value);

}  // namespace bt
