#pragma once
// What the game still has to tell the online service, kept in the data
// folder ("service-queue.json", the replays beside it in "service-outbox/")
// so that nothing is lost to a quit, a crash or a service that is down.
// Every change is one transaction under the data folder's lock: the file is
// read again, changed and replaced, so two copies of the game on one folder
// see each other's entries and never write over them. An entry being sent
// carries a lease (the sending copy's id and a time), so the other copy leaves
// it alone meanwhile. Safe to use from one thread at a time.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qhost {

struct QueueEntry {
    enum class Kind { Score, Achievements };
    enum class State { Queued, Sent, Failed };
    std::string id;       // sent as the Idempotency-Key
    std::string service;  // the base URL it is for: the game may be pointed at another meanwhile
    Kind kind = Kind::Score;
    State state = State::Queued;
    std::int64_t created = 0;  // Unix seconds
    // A score: what the game showed, and its replay's file in the outbox.
    std::uint64_t score = 0;
    std::string replayFile;
    // An achievement report.
    std::vector<std::string> unlocks;
    std::vector<std::pair<std::string, float>> progress;
    // Sending.
    int attempts = 0;
    std::int64_t nextAttemptMs = 0;  // Unix milliseconds
    std::string leaseOwner;          // the copy sending it (see OnlineService)
    std::int64_t leaseUntilMs = 0;
    // Sent: the service's id of the submission. Failed: why.
    std::string submission;
    std::string reason;
};

class ServiceQueue {
public:
    static constexpr const char* kFileName = "service-queue.json";
    static constexpr const char* kOutboxFolder = "service-outbox";
    // Sent and failed entries kept to be shown (the newest).
    static constexpr int kKeptFinished = 50;

    explicit ServiceQueue(std::string directory);

    // Reads the file, lets `change` edit the entries (it answers whether it
    // changed anything) and writes them back, all under the lock. Afterwards
    // entries() is what the file holds. False when the write failed.
    bool update(const std::function<bool(std::vector<QueueEntry>&)>& change);
    // Reads the file again without changing it.
    void refresh();
    const std::vector<QueueEntry>& entries() const { return m_vEntries; }

    // The replay's bytes go to the outbox first (atomically); the entry
    // names the file. Empty on failure.
    std::string storeReplay(const std::string& entryId, const std::string& bytes);
    bool readReplay(const QueueEntry& entry, std::string& bytes) const;
    void removeReplay(const QueueEntry& entry);

    // A new entry id: 24 hex digits from the OS random source.
    static std::string newId();

    std::string filePath() const { return m_strDirectory + "/" + kFileName; }
    const std::string& directory() const { return m_strDirectory; }

    static std::string format(const std::vector<QueueEntry>& entries);
    // False (with the reason) when the text is not a queue file.
    static bool parse(const std::string& text, std::vector<QueueEntry>& entries, std::string& why);

private:
    std::vector<QueueEntry> readFile() const;

    std::string m_strDirectory;
    std::vector<QueueEntry> m_vEntries;
};

}  // namespace qhost
