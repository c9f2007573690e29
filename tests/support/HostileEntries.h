#pragma once
// What a hostile environment puts at the name of a stored file, for the
// tests of the stored-settings and service files.

#include <functional>
#include <string>

namespace qt {

enum class Planted { Fifo, Directory, LinkToPlayerFile, DanglingLink };

struct PlantedCase {
    Planted kind;
    const char* label;
    const char* logged;  // what the log says was found
};
// One of each, with what the reader says about it.
extern const PlantedCase kPlantedCases[4];

// Makes `kind` at `path`. A link points at `victim` (a file the player
// owns, made with `victimText`, outside the data directory).
void plant(Planted kind, const std::string& path, const std::string& victim, const std::string& victimText);

// Runs `body` in a forked child and waits at most `seconds` for it: false
// if it hung (the child is then killed) or did not exit with status 0. A
// blocking open turns into a failed test, not a hung one.
bool finishesWithin(double seconds, const std::function<void()>& body);

std::string readWholeFile(const std::string& path);

}  // namespace qt
