// The replay reader: readReplay on the input with its checksum made right
// (or the reader would stop at the sum, and the records behind it would go
// unexplored), then what an accepted replay promises its player: every
// touch set and completion points inside its tables, touch sets of a size
// a dispatcher takes, time steps finite and not negative, and the frames
// adding up to the count in the trailer.

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "replay/ReplayFile.h"

using namespace qov;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 4) {
        const auto sum = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size() - 4)));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    }
    replay::Replay replay;
    std::string error;
    if (!replay::readReplay(bytes, replay, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::uint64_t frames = 0;
    for (const replay::Step& step : replay.steps) {
        switch (step.kind) {
            case replay::Step::Kind::Frames:
                if (step.count == 0 || !(step.dt >= 0.0f) || step.dt > 60.0f) std::abort();
                frames += step.count;
                break;
            case replay::Step::Kind::Touches:
                if (step.count == 0 || step.count > static_cast<std::uint32_t>(qe::TouchSet::kMaxTouches) ||
                    step.first + step.count > replay.touches.size())
                    std::abort();
                break;
            case replay::Step::Kind::Task:
                if (step.first >= replay.labels.size()) std::abort();
                break;
            default: break;
        }
    }
    if (frames != replay.trailer.frames) std::abort();
    return 0;
}
