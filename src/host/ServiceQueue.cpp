/*
 * Keeps the list of unsent scores and achievement reports in one JSON file, with a copy of it in
 * memory. A change goes through update(), which takes the folder lock, reads the file, lets the
 * caller edit the entries, trims old finished ones and replaces the file through format(). Reading
 * goes back through parse(), which drops or blanks what it can't accept instead of failing the
 * whole file. Replay bytes live in separate files named after their entry's id, so that a name
 * read from the file can be checked before it becomes part of a path.
 */
#include "host/ServiceQueue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/DataFile.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "host/HostLog.h"
#include "host/ServiceJson.h"

namespace qhost {
namespace {

using json::Json;

const char* kindName(QueueEntry::Kind kind) { return kind == QueueEntry::Kind::Score ? "score" : "achievements"; }

const char* stateName(QueueEntry::State state) {
    switch (state) {
        case QueueEntry::State::Queued: return "queued";
        case QueueEntry::State::Sent: return "sent";
        case QueueEntry::State::Failed: return "failed";
    }
    // Reached only by a value outside the enum; parse() also reads an unknown state as queued, so
    // both directions agree.
    return "queued";
}

// An id or a file name from the file is used in a path: only what we write.
bool plainId(const std::string& id) {
    // Dots and slashes are not in the accepted set, so an id such as "../x" can't lead out of the
    // outbox folder. The 24 digits of newId() fit well within the 64.
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

// The first read takes no lock and writes nothing; a folder without a queue file gives an empty
// list.
ServiceQueue::ServiceQueue(std::string directory) : m_strDirectory(std::move(directory)) { refresh(); }

std::string ServiceQueue::newId() {
    std::random_device random;
    std::string id;
    char part[16];
    for (int i = 0; i < 3; ++i) {
        // Padding to eight digits keeps the length fixed: 0x1f becomes "0000001f", and three such
        // parts make the 24.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    return id;
}

// Writes only the fields of the entry's own kind, and leaves out an empty lease owner, submission
// or reason; parse() gives those their defaults again.
std::string ServiceQueue::format(const std::vector<QueueEntry>& entries) {
    Json list = Json::array();
    for (const QueueEntry& entry : entries) {
        Json item = {{"id", entry.id},           {"kind", kindName(entry.kind)}, {"state", stateName(entry.state)},
                     {"created", entry.created}, {"attempts", entry.attempts},   {"next", entry.nextAttemptMs}};
        item["service"] = entry.service;
        if (entry.kind == QueueEntry::Kind::Score) {
            item["score"] = entry.score;
            item["replay"] = entry.replayFile;
        } else {
            item["unlocks"] = entry.unlocks;
            Json progress = Json::array();
            for (const auto& [id, percent] : entry.progress) progress.push_back({{"id", id}, {"percent", percent}});
            item["progress"] = progress;
        }
        // The owner decides whether there is a lease: with an empty owner, leaseUntilMs is not
        // written and reads back as 0.
        if (!entry.leaseOwner.empty()) item["lease"] = {{"owner", entry.leaseOwner}, {"until", entry.leaseUntilMs}};
        if (!entry.submission.empty()) item["submission"] = entry.submission;
        if (!entry.reason.empty()) item["reason"] = entry.reason;
        list.push_back(std::move(item));
    }
    return Json{{"entries", list}}.dump(1) + "\n";
}

// Fails only when the text as a whole is no queue. A bad entry is skipped and the others are kept,
// while an unknown kind reads as a score and an unknown state as queued.
bool ServiceQueue::parse(const std::string& text, std::vector<QueueEntry>& entries, std::string& why) {
    entries.clear();
    const Json doc = json::parse(text);
    if (doc.is_discarded() || !json::field(doc, "entries") || !doc["entries"].is_array()) {
        why = doc.is_discarded() ? "not JSON" : "no entries";
        return false;
    }
    for (const Json& item : doc["entries"]) {
        QueueEntry entry;
        entry.id = json::text(item, "id");
        // An item that is not an object ends here too, since its id reads as empty.
        if (!plainId(entry.id)) continue;
        entry.service = json::text(item, "service");
        entry.kind =
            json::text(item, "kind") == "achievements" ? QueueEntry::Kind::Achievements : QueueEntry::Kind::Score;
        const std::string state = json::text(item, "state");
        entry.state = state == "sent"     ? QueueEntry::State::Sent
                      : state == "failed" ? QueueEntry::State::Failed
                                          : QueueEntry::State::Queued;
        entry.created = json::integer(item, "created");
        entry.attempts = static_cast<int>(json::integer(item, "attempts"));
        entry.nextAttemptMs = json::integer(item, "next");
        // A score carries its replay, a report its unlocks and progress; the
        // other kind's fields are not read (they are never written).
        if (entry.kind == QueueEntry::Kind::Score) {
            entry.score = json::count(item, "score");
            entry.replayFile = json::text(item, "replay");
            // The name is joined into a path later, so only the one storeReplay() gives is kept:
            // entry "ab12" may name "ab12.replay" and nothing else. With the name cleared,
            // readReplay() answers false and removeReplay() does nothing.
            if (entry.replayFile != entry.id + ".replay") entry.replayFile.clear();
        } else {
            for (const Json& unlock : json::array(item, "unlocks"))
                if (unlock.is_string()) entry.unlocks.push_back(unlock.get<std::string>());
            // A percent of 140 is read as 100, and one of -5 or a missing one as 0.
            for (const Json& step : json::array(item, "progress"))
                entry.progress.emplace_back(json::text(step, "id"),
                                            static_cast<float>(std::clamp(json::number(step, "percent"), 0.0, 100.0)));
        }
        if (const Json* lease = json::field(item, "lease")) {
            entry.leaseOwner = json::text(*lease, "owner");
            entry.leaseUntilMs = json::integer(*lease, "until");
        }
        entry.submission = json::text(item, "submission");
        entry.reason = json::text(item, "reason");
        entries.push_back(std::move(entry));
    }
    return true;
}

// Takes no lock itself; update() calls it with the lock held. An absent file is a normal empty
// queue, while a damaged one is logged and also gives an empty list.
std::vector<QueueEntry> ServiceQueue::readFile() const {
    std::string text, why;
    std::vector<QueueEntry> entries;
    const qe::DataFileStatus status = qe::readDataFile(filePath(), text, why);
    if (status == qe::DataFileStatus::Absent) return entries;
    if (status != qe::DataFileStatus::Read || !parse(text, entries, why))
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Service queue %s is unreadable (%s); starting afresh",
                     filePath().c_str(), why.c_str());
    return entries;
}

void ServiceQueue::refresh() { m_vEntries = readFile(); }

bool ServiceQueue::update(const std::function<bool(std::vector<QueueEntry>&)>& change) {
    // Held until the function returns, so it covers the reading, the change, the replacement and
    // the second reading after a failed write.
    const qe::DataFolderLock lock(m_strDirectory);
    std::vector<QueueEntry> entries = readFile();
    // Nothing is written here, but entries() still picks up what the other copy of the game has
    // added since the last read.
    if (!change(entries)) {
        m_vEntries = std::move(entries);
        return true;
    }
    // Finished entries beyond the newest few go (the file stays small).
    int finished = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->state != QueueEntry::State::Queued) ++finished;
    // Goes by position, not by the created time: with 53 finished entries the first three in the
    // list are erased, and queued ones between them stay however many there are.
    for (auto it = entries.begin(); it != entries.end() && finished > kKeptFinished;) {
        if (it->state != QueueEntry::State::Queued) {
            it = entries.erase(it);
            --finished;
        } else {
            ++it;
        }
    }
    const bool written = qe::replaceDataFile(filePath(), format(entries));
    // After a failed write the edits are dropped from memory as well, so that entries() doesn't
    // show changes the file never got.
    m_vEntries = written ? std::move(entries) : readFile();
    return written;
}

// The name is built exactly as parse() expects it; another pattern here would lose the replay at
// the next read.
std::string ServiceQueue::storeReplay(const std::string& entryId, const std::string& bytes) {
    const std::string name = entryId + ".replay";
    if (!qe::replaceDataFile(m_strDirectory + "/" + kOutboxFolder + "/" + name, bytes)) return "";
    return name;
}

bool ServiceQueue::readReplay(const QueueEntry& entry, std::string& bytes) const {
    if (entry.replayFile.empty()) return false;
    std::string why;
    return qe::readDataFile(m_strDirectory + "/" + kOutboxFolder + "/" + entry.replayFile, bytes, why) ==
           qe::DataFileStatus::Read;
}

void ServiceQueue::removeReplay(const QueueEntry& entry) {
    if (entry.replayFile.empty()) return;
    // With an error code the removal doesn't throw, and a file already gone is no problem.
    std::error_code ec;
    std::filesystem::remove(m_strDirectory + "/" + kOutboxFolder + "/" + entry.replayFile, ec);
}

}  // namespace qhost
