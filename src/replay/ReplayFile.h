#pragma once
// A recorded game as bytes: a header (format and game version, physics
// build, platform, seed, track, language, start time), then per frame its time step and every outside
// event that frame delivered, then a trailer with what the game ended with,
// then a CRC-32 of everything before it. Steps, touches and time steps are
// stored as deltas in variable-length integers, so a long game stays small.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/InputTap.h"
#include "engine/Touch.h"

namespace qov {

namespace replay {

// 2: the header names the physics build and the platform.
constexpr std::uint8_t kFormatVersion = 2;
constexpr const char* kFileSuffix = ".qovr";

struct Header {
    std::string gameVersion;
    // What computed the game: a hash of the maths, Box2D's source and
    // settings and the floating-point rules (thisPhysicsBuild()); another
    // build's games play out differently here. And where it was recorded
    // ("linux-x86_64", "web", ...).
    std::string physicsBuild;
    std::string platform;
    long seed = 0;
    int track = 0;               // the track the game started on, 1 .. 11
    std::string language;        // language file code ("en", "ge", ...)
    std::int64_t startTime = 0;  // seconds since 1970, UTC
    float lastTouchTime = 0.0f;  // carried over from the game before, s
    // The game was made inside a frame (the usual case): that frame's rest
    // ran with entryDt; made after the frame's update (afterUpdate), the
    // rest held no update.
    bool enteredInFrame = false;
    bool afterUpdate = false;
    float entryDt = 0.0f;
    // The colour generator was made before this game (its first making
    // seeds the random numbers again, once per process).
    bool colourMade = false;
};

struct Trailer {
    unsigned long long score = 0;
    std::uint32_t tags = 0;
    std::uint32_t bestChain = 0;
    float blasterX = 0.0f, blasterY = 0.0f;  // metres
    float ballX = 0.0f, ballY = 0.0f;        // metres
    std::uint64_t frames = 0;
};

// One thing that happens while playing back, in order.
struct Step {
    enum class Kind : std::uint8_t { Frames, Touches, Outside, Task, SetupDone };
    Kind kind = Kind::Frames;
    qe::TouchPhase phase = qe::TouchPhase::Began;
    qe::OutsideEvent event = qe::OutsideEvent::Background;
    float dt = 0.0f;          // Frames: each frame's step
    std::uint32_t count = 0;  // Frames: how many; Touches: how many touches
    std::uint32_t first = 0;  // Touches: index into Replay::touches; Task: into labels
};

struct RecordedTouch {
    int id = 0;
    float x = 0.0f, y = 0.0f;  // window points
};

struct Replay {
    Header header;
    Trailer trailer;
    std::vector<Step> steps;
    std::vector<RecordedTouch> touches;
    std::vector<std::string> labels;
};

// Points are kept to a sixteenth of a point; the recorder snaps the touches
// the game sees to the same grid, so playback hands over the very values.
float snapCoordinate(float value);
// Time steps of whole ticks (1/8000 s) are stored as small deltas; a
// window's frame times are rounded to ticks before the game sees them.
constexpr double kTicksPerSecond = 8000.0;
float tickDt(std::int64_t ticks);
float roundToTicks(float dt);

// The last point of each touch id, for deltas; writer and reader keep one
// each and update it alike.
class TouchMemory {
public:
    std::int64_t* find(int id);  // the slot of the id (made, at 0, if new)
    void clear();

private:
    static constexpr int kSlots = 16;
    struct Slot {
        int id = 0;
        bool used = false;
        std::int64_t x = 0, y = 0;
    };
    Slot m_slots[kSlots];
    int m_iNext = 0;
};

// Builds the bytes of one replay as the game goes. Steps append to one
// growing buffer; nothing else is allocated per frame.
class ReplayWriter {
public:
    void begin(const Header& header);
    void frame(float dt);  // one frame ran with dt
    void touches(qe::TouchPhase phase, const qe::TouchSet& touches);
    void outside(qe::OutsideEvent event);
    void task(const std::string& label);
    void setupDone();
    // Closes the replay; the bytes are then complete.
    const std::string& finish(const Trailer& trailer);
    const std::string& bytes() const { return m_strBytes; }
    std::uint64_t frames() const { return m_uFrames; }

private:
    void flushRun();
    void putByte(std::uint8_t b) { m_strBytes.push_back(static_cast<char>(b)); }
    void putVarint(std::uint64_t v);
    void putSigned(std::int64_t v);
    void putFloat(float f);
    void putString(const std::string& s);

    std::string m_strBytes;
    TouchMemory m_memory;
    std::uint32_t m_uRun = 0;  // frames not yet written
    float m_fDt = -1.0f;       // the step the run goes with
    std::int64_t m_iLastTicks = 0;
    std::uint64_t m_uFrames = 0;
};

// Reads a whole file's bytes. False, with the reason in `error`, for
// anything but a complete, undamaged replay of a known format.
bool readReplay(const std::string& bytes, Replay& out, std::string& error);

// A read replay written again as bytes (its checksum the writer's own), with
// at most `frames` of its frames: what a tool that edits a replay's header or
// trailer writes. Touches after the last frame kept go with a cut.
std::string writeReplay(const Replay& replay, std::uint64_t frames = UINT64_MAX);

// What a replay may hold, set from real games: a 35-minute game is about
// 200 KB, the largest recorded about 500 KB. Anything past a limit is
// refused before it is kept or played. A replay read takes memory in
// proportion to its file (at most 18 bytes per byte of it: a moved finger
// is two bytes).
constexpr std::size_t kMaxFileSize = 4u << 20;
constexpr double kMaxPlaySeconds = 4.0 * 3600.0;  // the game time its frames add up to
constexpr std::uint64_t kMaxFrames = 4'000'000;   // four hours at over 270 frames a second

// Reads a replay file (none larger than kMaxFileSize is read).
bool readReplayFile(const std::string& path, Replay& out, std::string& error);

// Whether this build plays the replay back the same: false, with a line for
// the player, when another physics build (checked first) or another version
// of the game recorded it.
bool compatible(const Header& header, std::string& error);

// This build's physics build id and platform, as its replays carry them.
const char* thisPhysicsBuild();
const char* thisPlatform();

}  // namespace replay

}  // namespace qov
