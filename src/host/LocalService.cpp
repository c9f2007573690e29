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
#include <sstream>

#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// Decimal digits only, as the game writes them ("%llu"), within 64 bits.
bool parseScore(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = value;
    return true;
}

void insertScore(std::vector<std::uint64_t>& scores, std::uint64_t score) {
    scores.insert(std::upper_bound(scores.begin(), scores.end(), score, std::greater<>()), score);
    if (scores.size() > static_cast<size_t>(LocalService::kBestScoreCount)) scores.resize(LocalService::kBestScoreCount);
}

}  // namespace

LocalService::LocalService(std::string directory) : m_strPath(std::move(directory) + "/" + kFileName) { load(); }

LocalService::~LocalService() {
    if (m_bDirty) submitData();
}

void LocalService::load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_strPath, ec)) return;

    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_file(m_strPath.c_str());
    const pugi::xml_node root = doc.child("service");
    if (!result || !root) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Service file %s is unreadable (%s); starting with an empty profile",
                     m_strPath.c_str(), result ? "no service element" : result.description());
        return;
    }
    for (const pugi::xml_node node : root.children("achievement")) {
        const std::string id = node.attribute("id").value();
        if (id.empty()) continue;
        AchievementRecord& record = m_achievements[id];
        record.strId = id;
        const float percent = node.attribute("percent").as_float(0.0f);
        record.fPercent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
        record.bUnlocked = node.attribute("unlocked").as_bool(false);
    }
    for (const pugi::xml_node node : root.children("score")) {
        std::uint64_t score = 0;
        if (parseScore(node.text().get(), score)) insertScore(m_vBestScores, score);
    }
}

bool LocalService::submitData() {
    if (!m_bDirty || m_bMemoryOnly) return true;
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("service");
    for (const auto& [id, record] : m_achievements) {
        pugi::xml_node node = root.append_child("achievement");
        node.append_attribute("id") = id.c_str();
        node.append_attribute("unlocked") = record.bUnlocked;
        char percent[32];
        std::snprintf(percent, sizeof percent, "%g", static_cast<double>(record.fPercent));
        node.append_attribute("percent") = percent;
    }
    for (const std::uint64_t score : m_vBestScores)
        root.append_child("score").text() = static_cast<unsigned long long>(score);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    if (!qe::StoredSettings::writeFileAtomically(m_strPath, out.str())) return false;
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
    if (record.bUnlocked) return;
    record.bUnlocked = true;
    record.fPercent = 100.0f;
    m_bDirty = true;
}

void LocalService::updateAchievementPercentage(const std::string& id, float percent) {
    if (!recording("the progress") || id.empty() || std::isnan(percent)) return;
    const float clamped = std::clamp(percent, 0.0f, 100.0f);
    if (clamped <= percentComplete(id)) return;
    AchievementRecord& record = m_achievements[id];
    record.strId = id;
    record.fPercent = clamped;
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
    insertScore(m_vBestScores, score);
    m_bDirty = true;
}

void LocalService::showDashboard(DashboardPage page) {
    if (m_fnDashboard)
        m_fnDashboard(page);
    else
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "The game has no dashboard to show yet");
}

void LocalService::postFacebook(const std::string& text) {
    const bool copied = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
    qe::logPrint(qe::LogPriority::Info, kHostLogTag, copied ? "Post copied to the clipboard: %s" : "Post: %s", text.c_str());
    if (m_fnPostNotice) m_fnPostNotice(text, copied);
}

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

float LocalService::percentComplete(const std::string& id) const {
    auto it = m_achievements.find(id);
    return it == m_achievements.end() ? 0.0f : it->second.fPercent;
}

}  // namespace qhost
