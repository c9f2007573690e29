#pragma once

namespace qov {

// The process-wide colour generator. Only its construction matters to the
// game: it seeds the random generator again, once per run, the first time
// an enemy is spawned.

class RandomColour {
public:
    // Made on first use and kept until the process ends.
    static RandomColour& inst();
    static bool exists();
    // A replay recorded after (or before) the first spawn of its process
    // plays back with the generator made (or not) alike.
    static void setMade(bool made);

private:
    RandomColour();
};

}  // namespace qov
