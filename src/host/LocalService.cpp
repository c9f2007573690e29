/*
 * Keeps a local profile of achievements and best scores in memory, read from an XML file at
 * construction. Unlocks, progress and scores change only memory and set m_bDirty; submitData(),
 * called from outside or by the destructor, merges them with the file and replaces it. Posted
 * scores are held twice, in m_vBestScores as the current list and in m_vPostedScores as what the
 * file still lacks. After logoutUser() the recording calls do nothing.
 */
#include "host/LocalService.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <pugixml.hpp>

#include "engine/DataFile.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// Decimal digits only, as the game writes them ("%llu"), within 64 bits.
bool parseScore(const std::string& text, std::uint64_t& out) {
    // Digits are checked first because strtoull would also take spaces and signs. The largest
    // 64-bit value, 18446744073709551615, has 20 digits; a larger text of the same length, such as
    // 99999999999999999999, is caught by ERANGE below.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // strtoull leaves errno alone on success, so an old ERANGE would otherwise be mistaken for an
    // overflow.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = value;
    return true;
}

// Keeps the list in descending order: 700 put into 900, 500 gives 900, 700, 500. Equal scores stay
// side by side, and past kBestScoreCount the lowest falls off.
void insertScore(std::vector<std::uint64_t>& scores, std::uint64_t score) {
    scores.insert(std::upper_bound(scores.begin(), scores.end(), score, std::greater<>()), score);
    if (scores.size() > static_cast<size_t>(LocalService::kBestScoreCount))
        scores.resize(LocalService::kBestScoreCount);
}

using AchievementMap = std::map<std::string, LocalService::AchievementRecord>;

// The profile in a service file; false (with the reason) when the text is
// not a service document.
bool parseProfile(const std::string& text, AchievementMap& achievements, std::vector<std::uint64_t>& scores,
                  std::string& why) {
    achievements.clear();
    scores.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    const pugi::xml_node root = doc.child("service");
    // Both are checked: after a parse error pugixml can still hold the part it had read, including
    // a service element.
    if (!result || !root) {
        why = result ? "no service element" : result.description();
        return false;
    }
    for (const pugi::xml_node node : root.children("achievement")) {
        const std::string id = node.attribute("id").value();
        if (id.empty()) continue;
        // If an id occurs twice, the later element overwrites the earlier one.
        LocalService::AchievementRecord& record = achievements[id];
        record.strId = id;
        const float percent = node.attribute("percent").as_float(0.0f);
        // NaN is handled apart because std::clamp does not bring it into range.
        record.fPercent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
        record.bUnlocked = node.attribute("unlocked").as_bool(false);
    }
    for (const pugi::xml_node node : root.children("score")) {
        std::uint64_t score = 0;
        // A score that does not parse is skipped and the rest are kept. insertScore() sorts, so
        // the order in the file does not matter.
        if (parseScore(node.text().get(), score)) insertScore(scores, score);
    }
    return true;
}

std::string formatProfile(const AchievementMap& achievements, const std::vector<std::uint64_t>& scores) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("service");
    for (const auto& [id, record] : achievements) {
        pugi::xml_node node = root.append_child("achievement");
        node.append_attribute("id") = id.c_str();
        node.append_attribute("unlocked") = record.bUnlocked;
        char percent[32];
        // %g keeps six significant digits: 100 is written as 100, and a third of it as 33.3333.
        std::snprintf(percent, sizeof percent, "%g", static_cast<double>(record.fPercent));
        node.append_attribute("percent") = percent;
    }
    for (const std::uint64_t score : scores) root.append_child("score").text() = static_cast<unsigned long long>(score);
    return qe::dataFileXml(doc);
}

}  // namespace

LocalService::LocalService(std::string directory) : m_strPath(std::move(directory) + "/" + kFileName) { load(); }

LocalService::~LocalService() {
    if (m_bDirty) submitData();
}

void LocalService::load() {
    std::string text, why;
    const qe::DataFileStatus status = qe::readDataFile(m_strPath, text, why);
    // No file yet simply means an empty profile, so nothing is logged.
    if (status == qe::DataFileStatus::Absent) return;
    if (status != qe::DataFileStatus::Read || !parseProfile(text, m_achievements, m_vBestScores, why)) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag,
                     "Service file %s is unreadable (%s); starting with an empty profile", m_strPath.c_str(),
                     why.c_str());
        // Cleared here as well, since parseProfile() may have been skipped when the read itself
        // failed.
        m_achievements.clear();
        m_vBestScores.clear();
    }
}

bool LocalService::submitData() {
    // With nothing new to write, or with m_bMemoryOnly set, the call counts as a success and the
    // disk is not touched.
    if (!m_bDirty || m_bMemoryOnly) return true;
    // Another copy of the game may have submitted since we read the file:
    // under the lock, read it again and merge (an unlock in either stays,
    // progress is the larger, the scores posted here join the file's).
    const qe::DataFolderLock lock(std::filesystem::path(m_strPath).parent_path().string());
    // The merge works on copies, so a failed write leaves the members and m_bDirty as they were
    // and a later call can try again. With no readable file, these copies are what gets written.
    AchievementMap achievements = m_achievements;
    std::vector<std::uint64_t> scores = m_vBestScores;
    std::string text, why;
    const qe::DataFileStatus status = qe::readDataFile(m_strPath, text, why);
    AchievementMap onDisk;
    std::vector<std::uint64_t> scoresOnDisk;
    if (status == qe::DataFileStatus::Read && parseProfile(text, onDisk, scoresOnDisk, why)) {
        achievements = std::move(onDisk);
        for (const auto& [id, mine] : m_achievements) {
            AchievementRecord& record = achievements[id];
            record.strId = id;
            record.bUnlocked = record.bUnlocked || mine.bUnlocked;
            record.fPercent = std::max(record.fPercent, mine.fPercent);
        }
        scores = std::move(scoresOnDisk);
        // Only scores posted since the last submit are added, because those loaded earlier are
        // already in the file. With 900 and 500 on disk and 700 posted, the result is 900, 700,
        // 500; adding all of m_vBestScores would list 900 and 500 twice.
        for (const std::uint64_t score : m_vPostedScores) insertScore(scores, score);
    } else if (status != qe::DataFileStatus::Absent) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Service file %s is unreadable (%s); replacing it",
                     m_strPath.c_str(), why.c_str());
    }
    if (!qe::replaceDataFile(m_strPath, formatProfile(achievements, scores))) return false;
    // Adopted only after the write succeeded, so what another copy had stored now shows here too.
    // Emptying m_vPostedScores keeps the next submit from adding the same scores again.
    m_achievements = std::move(achievements);
    m_vBestScores = std::move(scores);
    m_vPostedScores.clear();
    m_bDirty = false;
    return true;
}

bool LocalService::recording(const char* what) const {
    if (!m_bLoggedIn) qe::logPrint(qe::LogPriority::Debug, kHostLogTag, "Not logged in; %s is not recorded", what);
    return m_bLoggedIn;
}

void LocalService::logoutUser() {
    m_bLoggedIn = false;
    qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Logged out of the local profile until the next start");
}

void LocalService::unlockAchievement(const std::string& id) {
    if (!recording("the unlock") || id.empty()) return;
    AchievementRecord& record = m_achievements[id];
    record.strId = id;
    // A repeated unlock leaves m_bDirty alone, so it causes no write.
    if (record.bUnlocked) return;
    record.bUnlocked = true;
    record.fPercent = 100.0f;
    m_bDirty = true;
}

void LocalService::updateAchievementPercentage(const std::string& id, float percent) {
    if (!recording("the progress") || id.empty() || std::isnan(percent)) return;
    const float clamped = std::clamp(percent, 0.0f, 100.0f);
    // Progress only rises: after 60, a report of 40 is ignored. Asked before the [] below, so 0
    // percent for an unknown id, which also counts as 0, creates no record.
    if (clamped <= percentComplete(id)) return;
    AchievementRecord& record = m_achievements[id];
    record.strId = id;
    record.fPercent = clamped;
    // Reaching 100 unlocks as well, so no separate unlockAchievement() call is needed.
    if (clamped >= 100.0f) record.bUnlocked = true;
    m_bDirty = true;
}

void LocalService::postScore(const std::string& text) {
    if (!recording("the score")) return;
    std::uint64_t score = 0;
    if (!parseScore(text, score)) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Posted score \"%s\" is not a number; ignored", text.c_str());
        return;
    }
    // Goes into both lists: the first is current at once, the second waits for the merge in
    // submitData().
    insertScore(m_vBestScores, score);
    insertScore(m_vPostedScores, score);
    m_bDirty = true;
}

void LocalService::showDashboard(DashboardPage page) {
    if (m_fnDashboard)
        m_fnDashboard(page);
    else
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "The game has no dashboard to show yet");
}

void LocalService::postFacebook(const std::string& text) {
    // SDL's clipboard belongs to its video subsystem, so without that the text is only logged. The
    // notice callback learns which of the two happened.
    const bool copied = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
    qe::logPrint(qe::LogPriority::Info, kHostLogTag, copied ? "Post copied to the clipboard: %s" : "Post: %s",
                 text.c_str());
    if (m_fnPostNotice) m_fnPostNotice(text, copied);
}

// Returns copies in id order, the order of the map, so later changes to the profile do not reach
// the caller's list.
std::vector<LocalService::AchievementRecord> LocalService::achievements() const {
    std::vector<AchievementRecord> out;
    out.reserve(m_achievements.size());
    for (const auto& [id, record] : m_achievements) out.push_back(record);
    return out;
}

bool LocalService::isUnlocked(const std::string& id) const {
    auto it = m_achievements.find(id);
    return it != m_achievements.end() && it->second.bUnlocked;
}

// An unknown id counts as 0, which updateAchievementPercentage() relies on for its first report.
float LocalService::percentComplete(const std::string& id) const {
    auto it = m_achievements.find(id);
    return it == m_achievements.end() ? 0.0f : it->second.fPercent;
}

}  // namespace qhost
