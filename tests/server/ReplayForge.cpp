// Makes cheating replays for the service's tests from an honest one: the
// same game written again with its trailer's score raised, its last frames
// cut, or another game version or physics build in its header. Each comes out as a replay
// the reader accepts (the checksum is the writer's own).
//   replay-forge IN OUT (--score N | --cut N | --version V | --physics ID | --start-time T)
//   replay-forge IN - --show-score -   prints the score its trailer claims

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "replay/ReplayFile.h"

using namespace qov::replay;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(
            stderr, "usage: replay-forge IN OUT (--score N | --cut N | --version V | --physics ID | --start-time T)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Replay replay;
    std::string error;
    if (!readReplay(bytes, replay, error)) {
        std::fprintf(stderr, "replay-forge: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string what = argv[3], value = argv[4];
    if (what == "--show-score") {
        std::printf("%llu\n", replay.trailer.score);
        return 0;
    }
    std::uint64_t cut = 0;
    if (what == "--version") replay.header.gameVersion = value;
    if (what == "--physics") replay.header.physicsBuild = value;
    if (what == "--start-time") replay.header.startTime = std::strtoll(value.c_str(), nullptr, 10);
    if (what == "--score") replay.trailer.score = std::strtoull(value.c_str(), nullptr, 10);
    if (what == "--cut") cut = std::strtoull(value.c_str(), nullptr, 10);

    std::uint64_t total = 0;
    for (const Step& s : replay.steps)
        if (s.kind == Step::Kind::Frames) total += s.count;
    const std::string out = writeReplay(replay, total > cut ? total - cut : 0);
    std::ofstream(argv[2], std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return 0;
}
