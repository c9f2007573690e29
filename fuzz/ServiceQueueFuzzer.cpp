// The online service's client reads two kinds of outside input: its queue
// file in the data folder, and the service's answers. The queue reader must
// keep only entries whose ids cannot leave the folder and survive being
// written back (read, write, read gives the same entries); an answer, read
// as a submission, must never throw or crash, whatever its types.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/ServiceClient.h"
#include "host/ServiceQueue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    qhost::ServiceClient::readSubmission(text);

    std::vector<qhost::QueueEntry> entries;
    std::string why;
    if (!qhost::ServiceQueue::parse(text, entries, why)) return 0;
    for (const qhost::QueueEntry& entry : entries) {
        QFUZZ_CHECK(!entry.id.empty() && entry.id.size() <= 64);
        QFUZZ_CHECK(entry.id.find('/') == std::string::npos && entry.id.find('.') == std::string::npos);
        QFUZZ_CHECK(entry.replayFile.empty() || entry.replayFile == entry.id + ".replay");
    }
    std::vector<qhost::QueueEntry> again;
    QFUZZ_CHECK(qhost::ServiceQueue::parse(qhost::ServiceQueue::format(entries), again, why));
    QFUZZ_CHECK(again.size() == entries.size());
    for (std::size_t i = 0; i < again.size() && i < entries.size(); ++i) {
        QFUZZ_CHECK(again[i].id == entries[i].id && again[i].state == entries[i].state);
        QFUZZ_CHECK(again[i].score == entries[i].score && again[i].unlocks == entries[i].unlocks);
        QFUZZ_CHECK(again[i].submission == entries[i].submission && again[i].reason == entries[i].reason);
    }
    return 0;
}
