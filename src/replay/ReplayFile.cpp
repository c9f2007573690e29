/*
 * Turns a recorded game into a compact byte string and back. ReplayWriter is driven in order:
 * begin() writes the header, frames and events append records, and finish() adds the trailer and
 * checksum. Frames of equal step are only counted, and flushRun() writes the count before the next
 * record. readReplay() checks magic, format and checksum, reads the header, then passes the
 * records to readRecords(). Touches and tick steps are deltas, so the writer and readRecords()
 * must update their last ticks and TouchMemory in the same order; a change on one side needs its
 * mirror on the other.
 */
#include "replay/ReplayFile.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qov {

namespace replay {

namespace {

constexpr char kMagic[4] = {'Q', 'O', 'V', 'R'};

// Record tags. 0x10..0x3f: the time step changed by a few ticks; 0x40..0x7f: that many frames less 0x40 (1..63) with
// the current step; 0x80..0xff: one touch, phase in bits 6-5, bit 4 set when its y did not change (and is not stored),
// the id (0..15) in bits 3-0.
enum Tag : std::uint8_t {
    kTagFrames = 0x01,   // varint n
    kTagDtRaw = 0x02,    // float32
    kTagDtTicks = 0x03,  // zigzag delta of whole ticks
    kTagTouches = 0x04,  // phase, count, then per touch zigzag id, dx, dy
    kTagOutside = 0x05,  // event
    kTagTask = 0x06,     // label
    kTagSetupDone = 0x07,
    kTagEnd = 0x08,      // trailer, CRC-32
    kTagShortDt = 0x10,  // 0x10..0x3f: a tick delta of -24..23
    kTagShortFrames = 0x40,
    kTagOneTouch = 0x80,
};

// In bytes. putString() cuts at this length and Reader::string() refuses more, so lowering it
// would make older replays with longer strings unreadable.
constexpr std::size_t kMaxString = 256;
constexpr float kPointsGrid = 16.0f;
// Times 16 this is 16,000,000 grid units, below 2^24, so a float holds each unit count exactly and
// fromGrid() loses nothing.
constexpr float kCoordinateLimit = 1.0e6f;

// Folds the sign into the lowest bit, so small values of either sign make short varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// Rounds to the nearest sixteenth: 10.3 gives 164.8, so 165 units, which fromGrid() turns into
// 10.3125.
std::int64_t gridUnits(float value) {
    // Infinity becomes 0 here as well, not the limit. Without this a NaN would reach lround, which
    // has no defined result for it.
    if (!std::isfinite(value)) value = 0.0f;
    value = std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, value));
    return static_cast<std::int64_t>(std::lround(value * kPointsGrid));
}
float fromGrid(std::int64_t units) { return static_cast<float>(units) / kPointsGrid; }

// Moves the deltas -24..23 onto the 48 tags 0x10..0x3f, so a delta of 0 is tag 0x28.
constexpr int kShortDtBias = 24;
// 60 seconds of ticks, the same bound exactTicks() puts on dt. The 8000 repeats kTicksPerSecond,
// so the two must change together.
constexpr std::int64_t kMaxTicks = 60 * 8000;

// Whole ticks when dt is exactly such a step, else -1.
std::int64_t exactTicks(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f || dt > 60.0f) return -1;
    const auto ticks = static_cast<std::int64_t>(std::llround(static_cast<double>(dt) * kTicksPerSecond));
    // Only a step that comes back as the equal float counts as ticks. 1/60 s is 133.33 ticks; 133
    // ticks give 0.016625, which differs, so that step is stored raw.
    return tickDt(ticks) == dt ? ticks : -1;
}

// The length is separate so that a reader can leave out the four checksum bytes at the end of the
// same string.
std::uint32_t crc(const std::string& bytes, std::size_t length) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(length)));
}

// Reads the first `size` bytes (the body before the checksum).
class Reader {
public:
    Reader(const std::string& bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    std::size_t position() const { return m_pos; }
    bool byte(std::uint8_t& out) {
        if (atEnd()) return false;
        out = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool varint(std::uint64_t& out) {
        out = 0;
        // Ten groups of seven bits cover 64 bits, lowest group first. A tenth byte that still asks
        // for another ends in failure, since a further shift would reach past the width of the
        // type.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b;
            if (!byte(b)) return false;
            out |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool signedVarint(std::int64_t& out) {
        std::uint64_t v;
        if (!varint(v)) return false;
        out = unzigzag(v);
        return true;
    }
    bool f32(float& out) {
        if (atEnd() || m_size - m_pos < 4) return false;
        std::uint32_t bits = 0;
        // Built by shifts, low byte first, so the result does not depend on the machine's byte
        // order. Any bit pattern passes, NaN too; callers that need a finite number test for it.
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[m_pos++])) << (8 * i);
        std::memcpy(&out, &bits, 4);
        return true;
    }
    bool string(std::string& out) {
        std::uint64_t length;
        // The length is compared with what is left of the body, because assign() would otherwise
        // cut silently or run on into the checksum bytes behind it.
        if (!varint(length) || length > kMaxString || length > m_size - m_pos) return false;
        out.assign(m_bytes, m_pos, static_cast<std::size_t>(length));
        m_pos += static_cast<std::size_t>(length);
        return true;
    }

private:
    // Borrowed, so the string must outlive the reader. A copied Reader shares the bytes but has
    // its own position, which readReplay() uses to go over the records twice.
    const std::string& m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Returns false so that a caller can set the reason and leave in one statement. The text is
// copied, so a local buffer will do.
bool fail(std::string& error, const char* what) {
    error = what;
    return false;
}

}  // namespace

// Uses the same rounding as touches(), so a snapped value is stored and read back unchanged, and
// snapping it again does nothing.
float snapCoordinate(float value) { return fromGrid(gridUnits(value)); }

// Divides in double and rounds to float once. exactTicks() and readRecords() both come through
// here, which is why a step accepted as ticks is rebuilt as the same value.
float tickDt(std::int64_t ticks) { return static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond); }

float roundToTicks(float dt) {
    // Steps outside 0..60 s are returned as they came. Others go to the nearest tick: 0.0167 s is
    // 133.6 ticks, so 134, or 0.01675 s.
    if (!std::isfinite(dt) || dt < 0.0f || dt > 60.0f) return dt;
    return tickDt(static_cast<std::int64_t>(std::llround(static_cast<double>(dt) * kTicksPerSecond)));
}

// --- TouchMemory

std::int64_t* TouchMemory::find(int id) {
    // Slots outlive the touch, so an id that comes back is measured from its last point. The
    // pointer is to x and callers take last[1] as y, so Slot must keep x and y side by side in
    // that order.
    for (Slot& slot : m_slots)
        if (slot.used && slot.id == id) return &slot.x;
    // An unknown id takes the slots in turn; a 17th distinct id replaces the one made first.
    // Writer and reader replace alike, so the deltas still fit.
    Slot& slot = m_slots[m_iNext];
    m_iNext = (m_iNext + 1) % kSlots;
    // Starting at 0, 0 makes the first delta of an id its whole position.
    slot = Slot{id, true, 0, 0};
    return &slot.x;
}

void TouchMemory::clear() {
    for (Slot& slot : m_slots) slot = Slot{};
    // The turn restarts too: readRecords() begins with a new memory, and slots must be replaced in
    // the same order on both sides.
    m_iNext = 0;
}

// --- ReplayWriter

void ReplayWriter::putVarint(std::uint64_t v) {
    // Low seven bits first, the top bit set while more follow: 300 becomes 0xAC 0x02. Zero still
    // takes one byte.
    while (v >= 0x80) {
        putByte(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    putByte(static_cast<std::uint8_t>(v));
}

void ReplayWriter::putSigned(std::int64_t v) { putVarint(zigzag(v)); }

void ReplayWriter::putFloat(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) putByte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void ReplayWriter::putString(const std::string& s) {
    const std::size_t length = s.size() < kMaxString ? s.size() : kMaxString;
    putVarint(length);
    m_strBytes.append(s, 0, length);
}

// Resets all state, so one writer can record game after game. The order of the fields is the
// format: readReplay() reads them in exactly this order.
void ReplayWriter::begin(const Header& header) {
    m_strBytes.clear();
    m_strBytes.reserve(64 * 1024);
    m_memory.clear();
    m_uRun = 0;
    // No step from 0 up equals -1, so the first frame writes its time step before its run, as
    // addFrames in readRecords() demands.
    m_fDt = -1.0f;
    m_iLastTicks = 0;
    m_uFrames = 0;
    m_strBytes.append(kMagic, sizeof kMagic);
    putByte(kFormatVersion);
    putString(header.gameVersion);
    putString(header.physicsBuild);
    putString(header.platform);
    putSigned(header.seed);
    // A negative track is stored as 0; cast as it is, it would become a huge number that the
    // reader refuses.
    putVarint(static_cast<std::uint64_t>(header.track < 0 ? 0 : header.track));
    putString(header.language);
    putSigned(header.startTime);
    putFloat(header.lastTouchTime);
    // One bit per flag: entered in a frame and made after the update is 1 + 4 = 5. The reader
    // refuses values above 7, so a new flag needs a change there.
    putByte(static_cast<std::uint8_t>((header.enteredInFrame ? 1 : 0) | (header.colourMade ? 2 : 0) |
                                      (header.afterUpdate ? 4 : 0)));
    putFloat(header.entryDt);
}

void ReplayWriter::flushRun() {
    // An empty run must not be written, as the reader refuses a run of 0 frames.
    if (m_uRun == 0) return;
    // Up to 63 frames fit in the tag: 10 frames are the byte 0x4A, while 200 take three bytes,
    // 0x01 0xC8 0x01.
    if (m_uRun < 64) {
        putByte(static_cast<std::uint8_t>(kTagShortFrames + m_uRun));
    } else {
        putByte(kTagFrames);
        putVarint(m_uRun);
    }
    m_uRun = 0;
}

void ReplayWriter::frame(float dt) {
    ++m_uFrames;
    if (dt == m_fDt && std::signbit(dt) == std::signbit(m_fDt)) {
        ++m_uRun;
        return;
    }
    // The old run goes out before the step changes, since a time step record applies to the frames
    // after it.
    flushRun();
    m_fDt = dt;
    const std::int64_t ticks = exactTicks(dt);
    if (ticks >= 0) {
        // Measured from the last step stored in ticks, not from the last step: a raw one leaves
        // m_iLastTicks alone, and the reader does the same. From 133 to 134 ticks the delta 1
        // gives tag 0x29; a first step of 133 is too far from 0 and takes the long form.
        const std::int64_t delta = ticks - m_iLastTicks;
        // 0x30 is the number of short tags. A delta of 24 would land on 0x40, the tags for runs.
        if (delta >= -kShortDtBias && delta < 0x30 - kShortDtBias) {
            putByte(static_cast<std::uint8_t>(kTagShortDt + delta + kShortDtBias));
        } else {
            putByte(kTagDtTicks);
            putSigned(delta);
        }
        m_iLastTicks = ticks;
    } else {
        putByte(kTagDtRaw);
        putFloat(dt);
    }
    // The record above holds only the step; this frame is the first of the new run.
    m_uRun = 1;
}

void ReplayWriter::touches(qe::TouchPhase phase, const qe::TouchSet& set) {
    // Each record writer flushes first, or the event would be stored ahead of frames that ran
    // before it.
    flushRun();
    const auto phaseBits = static_cast<std::uint8_t>(phase);
    // One touch whose id fits in four bits takes the short form; other ids and larger sets take
    // the general record below.
    if (set.size() == 1 && set[0]->id >= 0 && set[0]->id < 16) {
        const qe::Touch* touch = set[0];
        std::int64_t* last = m_memory.find(touch->id);
        const std::int64_t x = gridUnits(touch->location.x), y = gridUnits(touch->location.y);
        // Compared in grid units, so a move too small to change the stored value counts as none.
        const bool sameY = y == last[1];
        // Phase 1 with the same y and id 2 gives 0x80 + 0x20 + 0x10 + 2 = 0xB2. The phase must
        // stay within 0..3 to fit its two bits.
        putByte(static_cast<std::uint8_t>(kTagOneTouch | (phaseBits << 5) | (sameY ? 0x10 : 0) | touch->id));
        // Deltas of -64..63 units, just under four points, take one byte.
        putSigned(x - last[0]);
        if (!sameY) putSigned(y - last[1]);
        last[0] = x;
        last[1] = y;
        return;
    }
    putByte(kTagTouches);
    putByte(phaseBits);
    putByte(static_cast<std::uint8_t>(set.size()));
    for (const qe::Touch* touch : set) {
        // Used up before the next find(), which may hand the same slot to another id.
        std::int64_t* last = m_memory.find(touch->id);
        const std::int64_t x = gridUnits(touch->location.x), y = gridUnits(touch->location.y);
        putSigned(touch->id);
        putSigned(x - last[0]);
        putSigned(y - last[1]);
        last[0] = x;
        last[1] = y;
    }
}

void ReplayWriter::outside(qe::OutsideEvent event) {
    flushRun();
    putByte(kTagOutside);
    putByte(static_cast<std::uint8_t>(event));
}

// The label must not be empty: readRecords() refuses a completion without one.
void ReplayWriter::task(const std::string& label) {
    flushRun();
    putByte(kTagTask);
    putString(label);
}

// To be called once, before the first frame(); readRecords() refuses a second mark, one after
// frames, or none at all.
void ReplayWriter::setupDone() {
    flushRun();
    putByte(kTagSetupDone);
}

// Call once per begin(), as a second call would append another trailer. The result refers to the
// writer's own buffer, which the next begin() clears.
const std::string& ReplayWriter::finish(const Trailer& trailer) {
    flushRun();
    putByte(kTagEnd);
    putVarint(trailer.score);
    putVarint(trailer.tags);
    putVarint(trailer.bestChain);
    putFloat(trailer.blasterX);
    putFloat(trailer.blasterY);
    putFloat(trailer.ballX);
    putFloat(trailer.ballY);
    putVarint(m_uFrames);
    // Taken before its own four bytes are appended, so it covers everything from the magic to the
    // frame count.
    const std::uint32_t sum = crc(m_strBytes, m_strBytes.size());
    for (int i = 0; i < 4; ++i) putByte(static_cast<std::uint8_t>(sum >> (8 * i)));
    return m_strBytes;
}

std::string writeReplay(const Replay& replay, std::uint64_t frames) {
    std::uint64_t total = 0;
    for (const Step& s : replay.steps)
        if (s.kind == Step::Kind::Frames) total += s.count;
    // Asking for exactly the frames there are is no cut, so touches after the last frame are then
    // kept.
    const bool cut = frames < total;
    ReplayWriter writer;
    writer.begin(replay.header);
    // The set is given pointers, so the touches are stored outside it and reused for each step.
    qe::Touch touches[qe::TouchSet::kMaxTouches];
    for (const Step& s : replay.steps) {
        switch (s.kind) {
            case Step::Kind::Frames:
                // Frames go in one by one and the writer joins them into runs again, so a cut may
                // fall inside a step: with a limit of 60, a step of 100 frames writes 60.
                for (std::uint32_t i = 0; i < s.count && writer.frames() < frames; ++i) writer.frame(s.dt);
                break;
            case Step::Kind::Touches: {
                // Leaves the switch, not the loop: outside events and completions after the last
                // kept frame are still written.
                if (cut && writer.frames() >= frames) break;
                qe::TouchSet set;
                for (std::uint32_t i = 0; i < s.count && i < qe::TouchSet::kMaxTouches; ++i) {
                    const RecordedTouch& t = replay.touches[s.first + i];
                    touches[i].id = t.id;
                    touches[i].location = {t.x, t.y};
                    set.add(&touches[i]);
                }
                writer.touches(s.phase, set);
                break;
            }
            case Step::Kind::Outside: writer.outside(s.event); break;
            case Step::Kind::Task: writer.task(replay.labels[s.first]); break;
            case Step::Kind::SetupDone: writer.setupDone(); break;
        }
    }
    // Of the trailer, the frame count is not taken over: finish() writes the writer's own, so a
    // shortened replay still passes the reader's count check.
    return writer.finish(replay.trailer);
}

// --- Reading

namespace {

// What the records hold, counted or kept.
struct Tables {
    // Each count is also the index the next entry will get, which is how a step's `first` is
    // found, even in the pass that keeps nothing.
    std::size_t steps = 0, touches = 0, labels = 0;
    void step(Replay* out, const Step& step) {
        ++steps;
        if (out) out->steps.push_back(step);
    }
    void touch(Replay* out, const RecordedTouch& touch) {
        ++touches;
        if (out) out->touches.push_back(touch);
    }
    void label(Replay* out, std::string label) {
        ++labels;
        if (out) out->labels.push_back(std::move(label));
    }
};

// The records after the header, up to and with the trailer. Without `out`
// only counts what they hold (in `table`).
bool readRecords(Reader& in, Replay* out, Tables& table, std::string& error) {
    // All running state is local, so both passes start alike and decode the same values.
    TouchMemory memory;
    float dt = -1.0f;
    std::int64_t ticks = 0;
    std::uint64_t frames = 0;
    double seconds = 0.0;
    // Set when a limit was passed; while null, the caller gives its own message for the refused
    // run.
    const char* tooLong = nullptr;
    auto addFrames = [&](std::uint64_t n) {
        if (dt < 0.0f || n == 0) return false;
        // Refused here, before anything is played: a few bytes may claim
        // more frames than a day of play.
        seconds += static_cast<double>(n) * static_cast<double>(dt);
        // `frames` never exceeds kMaxFrames, so the subtraction cannot wrap, whereas frames + n
        // could for a huge n. Frames with a step of 0 add no seconds, and for them the count is
        // the only bound.
        if (n > kMaxFrames - frames || seconds > kMaxPlaySeconds) {
            tooLong = n > kMaxFrames - frames ? "the replay holds more frames than any game could"
                                              : "the replay holds more play time than any game could";
            return false;
        }
        frames += n;
        Step step;
        step.kind = Step::Kind::Frames;
        step.dt = dt;
        step.count = static_cast<std::uint32_t>(n);
        table.step(out, step);
        return true;
    };
    // Points never leave the writer's limits; a delta that would is damage.
    const std::int64_t limit = gridUnits(kCoordinateLimit);
    auto readTouch = [&](std::int64_t id, bool readY, std::int64_t dx, std::int64_t dy) {
        // The widest move is from -limit to limit. Testing the delta first keeps the sums below
        // from overflowing.
        if (dx < -2 * limit || dx > 2 * limit || dy < -2 * limit || dy > 2 * limit) return false;
        std::int64_t* last = memory.find(static_cast<int>(id));
        const std::int64_t x = last[0] + dx, y = readY ? last[1] + dy : last[1];
        if (x < -limit || x > limit || y < -limit || y > limit) return false;
        last[0] = x;
        last[1] = y;
        table.touch(out, {static_cast<int>(id), fromGrid(x), fromGrid(y)});
        return true;
    };
    bool setupSeen = false;
    for (;;) {
        std::uint8_t tag;
        if (!in.byte(tag)) return fail(error, "the replay is truncated (it has no end)");
        // Tags are sorted from the top down: bit 7 first, then the two short ranges, so the switch
        // sees only values below 0x10.
        if (tag & kTagOneTouch) {
            std::int64_t dx = 0, dy = 0;
            const bool sameY = (tag & 0x10) != 0;
            if (!in.signedVarint(dx) || (!sameY && !in.signedVarint(dy))) return fail(error, "a touch is damaged");
            Step step;
            step.kind = Step::Kind::Touches;
            step.phase = static_cast<qe::TouchPhase>((tag >> 5) & 3);
            step.count = 1;
            // Taken before readTouch adds the touch, so that it is that touch's own index.
            step.first = static_cast<std::uint32_t>(table.touches);
            if (!readTouch(tag & 0x0f, !sameY, dx, dy)) return fail(error, "a touch is damaged");
            table.step(out, step);
            continue;
        }
        if (tag >= kTagShortDt && tag < kTagShortFrames) {
            ticks += static_cast<int>(tag - kTagShortDt) - kShortDtBias;
            if (ticks < 0 || ticks > kMaxTicks) return fail(error, "a time step is damaged");
            dt = tickDt(ticks);
            continue;
        }
        if (tag >= kTagShortFrames) {
            // Tag 0x40 itself means 0 frames and is refused by addFrames.
            if (!addFrames(tag - kTagShortFrames))
                return fail(error, tooLong ? tooLong : "frames come before their time step");
            continue;
        }
        switch (tag) {
            case kTagFrames: {
                std::uint64_t n;
                if (!in.varint(n) || !addFrames(n))
                    return fail(error, tooLong ? tooLong : "a run of frames is damaged");
                break;
            }
            case kTagDtRaw:
                // `ticks` stays as it was: the next tick delta counts from the last step stored in
                // ticks, as in frame().
                if (!in.f32(dt) || !std::isfinite(dt) || dt < 0.0f || dt > 60.0f)
                    return fail(error, "a time step is damaged");
                break;
            case kTagDtTicks: {
                std::int64_t delta;
                // Bounded before it is added, as an arbitrary 64-bit delta could overflow the sum.
                if (!in.signedVarint(delta) || delta < -kMaxTicks || delta > kMaxTicks)
                    return fail(error, "a time step is damaged");
                ticks += delta;
                if (ticks < 0 || ticks > kMaxTicks) return fail(error, "a time step is damaged");
                dt = tickDt(ticks);
                break;
            }
            case kTagTouches: {
                std::uint8_t phase, count;
                if (!in.byte(phase) || !in.byte(count) || phase > 3 || count == 0 || count > qe::TouchSet::kMaxTouches)
                    return fail(error, "a touch set is damaged");
                Step step;
                step.kind = Step::Kind::Touches;
                step.phase = static_cast<qe::TouchPhase>(phase);
                step.count = count;
                step.first = static_cast<std::uint32_t>(table.touches);
                for (int i = 0; i < count; ++i) {
                    std::int64_t id, dx, dy;
                    // The bound on the id makes the later cast to int exact.
                    if (!in.signedVarint(id) || !in.signedVarint(dx) || !in.signedVarint(dy) || id < -1000000 ||
                        id > 1000000)
                        return fail(error, "a touch set is damaged");
                    if (!readTouch(id, true, dx, dy)) return fail(error, "a touch set is damaged");
                }
                table.step(out, step);
                break;
            }
            case kTagOutside: {
                std::uint8_t event;
                if (!in.byte(event) || event >= static_cast<std::uint8_t>(qe::OutsideEvent::Count))
                    return fail(error, "an event is damaged");
                Step step;
                step.kind = Step::Kind::Outside;
                step.event = static_cast<qe::OutsideEvent>(event);
                table.step(out, step);
                break;
            }
            case kTagTask: {
                std::string label;
                if (!in.string(label) || label.empty()) return fail(error, "a completion is damaged");
                Step step;
                step.kind = Step::Kind::Task;
                step.first = static_cast<std::uint32_t>(table.labels);
                table.label(out, std::move(label));
                table.step(out, step);
                break;
            }
            case kTagSetupDone: {
                // Touches and completions may come before this mark, frames may not.
                if (setupSeen || frames != 0) return fail(error, "the replay's start is damaged");
                setupSeen = true;
                Step step;
                step.kind = Step::Kind::SetupDone;
                table.step(out, step);
                break;
            }
            case kTagEnd: {
                Trailer t;
                std::uint64_t score, tags, chain;
                if (!in.varint(score) || !in.varint(tags) || !in.varint(chain) || !in.f32(t.blasterX) ||
                    !in.f32(t.blasterY) || !in.f32(t.ballX) || !in.f32(t.ballY) || !in.varint(t.frames) ||
                    tags > UINT32_MAX || chain > UINT32_MAX)
                    return fail(error, "the replay's end is damaged");
                t.score = score;
                t.tags = static_cast<std::uint32_t>(tags);
                t.bestChain = static_cast<std::uint32_t>(chain);
                // The body ends before the checksum, so nothing at all may follow the trailer.
                if (!in.atEnd()) return fail(error, "the replay has bytes after its end");
                if (t.frames != frames) return fail(error, "the replay's frame count does not match its frames");
                if (!setupSeen) return fail(error, "the replay's start is damaged");
                if (out) out->trailer = t;
                return true;
            }
            default: return fail(error, "the replay holds an unknown record");
        }
    }
}

}  // namespace

// The result is to be used only when this returns true: after a failure `out` may already hold the
// header or some records. Magic and format are looked at before the checksum, so a replay of
// another format is told so and not called damaged.
bool readReplay(const std::string& bytes, Replay& out, std::string& error) {
    out = Replay{};
    if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail(error, "not a Quovana replay");
    const auto format = static_cast<std::uint8_t>(bytes[sizeof kMagic]);
    if (format == 1) {
        error =
            "the replay was recorded before replays named the physics build that computed them (format 1); "
            "this game reads format " +
            std::to_string(kFormatVersion) + " only";
        return false;
    }
    if (format != kFormatVersion) {
        error = "replay format " + std::to_string(format) + " is not one this game reads (it reads format " +
                std::to_string(kFormatVersion) + ")";
        return false;
    }
    // Five bytes of magic and version and four of checksum. It also means the skip over the first
    // five bytes below cannot fail, so its result is not tested.
    if (bytes.size() < 4 + 5) return fail(error, "the replay is truncated");
    // The sum comes first: a damaged file is refused before anything in it is believed.
    const std::size_t body = bytes.size() - 4;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[body + i])) << (8 * i);
    if (stored != crc(bytes, body))
        return fail(error, "the replay is damaged or truncated (its checksum does not match)");

    Reader in(bytes, body);
    std::uint8_t skip;
    for (std::size_t i = 0; i < sizeof kMagic + 1; ++i) in.byte(skip);
    Header& h = out.header;
    std::int64_t seed = 0, startTime = 0;
    std::uint64_t track = 0;
    std::uint8_t entered = 0;
    if (!in.string(h.gameVersion) || !in.string(h.physicsBuild) || !in.string(h.platform) || !in.signedVarint(seed) ||
        !in.varint(track) || !in.string(h.language) || !in.signedVarint(startTime) || !in.f32(h.lastTouchTime) ||
        !in.byte(entered) || !in.f32(h.entryDt))
        return fail(error, "the replay's header is damaged");
    // The range is tested on the wide value, before the cast to int could hide the excess.
    if (track > 64 || entered > 7 || !std::isfinite(h.lastTouchTime) || !std::isfinite(h.entryDt))
        return fail(error, "the replay's header is damaged");
    h.seed = static_cast<long>(seed);
    h.track = static_cast<int>(track);
    h.startTime = startTime;
    h.enteredInFrame = (entered & 1) != 0;
    h.colourMade = (entered & 2) != 0;
    h.afterUpdate = (entered & 4) != 0;

    // Twice over the records: once to count what they hold, then, the
    // tables made to that size, to keep it. A replay's memory is what its
    // bytes hold (a few times the file), never what it claims.
    Reader counting = in;
    Tables sizes;
    if (!readRecords(counting, nullptr, sizes, error)) return false;
    out.steps.reserve(sizes.steps);
    out.touches.reserve(sizes.touches);
    out.labels.reserve(sizes.labels);
    // Counts from 0 again, since the indexes in the steps come from it. `in` still stands at the
    // first record, as only its copy has moved.
    Tables kept;
    return readRecords(in, &out, kept, error);
}

bool readReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(error, "cannot be opened");
    // The size is found by seeking, so that a file over the limit is refused before memory is set
    // aside for it.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg() gives -1 when it fails, which must not reach the unsigned cast below.
    if (size < 0) return fail(error, "cannot be read");
    if (static_cast<std::uint64_t>(size) > kMaxFileSize) {
        char line[128];
        std::snprintf(line, sizeof line, "is too large to be a replay (%lld bytes; a replay is at most %zu)",
                      static_cast<long long>(size), kMaxFileSize);
        return fail(error, line);
    }
    file.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!file.read(bytes.data(), size)) return fail(error, "cannot be read");
    return readReplay(bytes, out, error);
}

const char* thisPhysicsBuild() { return QUOVANA_PHYSICS_BUILD; }
const char* thisPlatform() { return QUOVANA_PLATFORM; }

// Both ids must match to the letter. The platform is only named in the message and decides
// nothing; `error` is left alone when the result is true.
bool compatible(const Header& header, std::string& error) {
    if (header.physicsBuild != thisPhysicsBuild()) {
        error = "this replay was computed by physics build " + header.physicsBuild + " (" + header.platform +
                "); this is physics build " QUOVANA_PHYSICS_BUILD ", which cannot play it back the same";
        return false;
    }
    if (header.gameVersion != QUOVANA_VERSION) {
        error = "this replay was recorded by Quovana " + header.gameVersion +
                "; this is Quovana " QUOVANA_VERSION ", which cannot play it back the same";
        return false;
    }
    return true;
}

}  // namespace replay

}  // namespace qov
