#include "engine/StoredSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>

#include "engine/DataFile.h"
#include "engine/DataFolderLock.h"
#include "engine/FloatChars.h"
#include "engine/Log.h"

namespace qe {

namespace {

std::string& dataDirectoryOverride() {
    static std::string directory;
    return directory;
}

std::set<std::string>& knownKeys() {
    static std::set<std::string> keys;
    return keys;
}

// The file's values; false (with the reason) when it is not a settings
// document. Keys past the other keys' allowance are left out, counted in
// `dropped`.
bool parseSettings(const std::string& text, StoredSettings::Values& out, std::string& why,
                   std::size_t* dropped = nullptr) {
    out.clear();
    pugi::xml_document doc;
    // Values come back exactly as stored: white-space-only texts are kept
    // and carriage returns are not folded into line feeds.
    const unsigned int options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options);
    const pugi::xml_node root = doc.child("settings");
    if (!result || !root) {
        why = result ? "no settings element" : result.description();
        return false;
    }
    for (pugi::xml_node value : root.children("value")) {
        const char* key = value.attribute("key").value();
        if (*key) out[key] = value.text().get();
    }
    std::size_t others = 0, left = 0;
    for (auto it = out.begin(); it != out.end();) {
        if (knownKeys().count(it->first) || ++others <= StoredSettings::kMaxOtherKeys) {
            ++it;
        } else {
            it = out.erase(it);
            ++left;
        }
    }
    if (dropped) *dropped = left;
    return true;
}

std::string formatSettings(const StoredSettings::Values& values) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values) {
        pugi::xml_node node = root.append_child("value");
        node.append_attribute("key") = key.c_str();
        node.text() = value.c_str();
    }
    return dataFileXml(doc);
}

}  // namespace

void StoredSettings::setDataDirectory(const std::string& directory) { dataDirectoryOverride() = directory; }

void StoredSettings::addKnownKeys(const std::vector<std::string>& keys) {
    knownKeys().insert(keys.begin(), keys.end());
}

std::string StoredSettings::dataDirectory() {
    if (!dataDirectoryOverride().empty()) return dataDirectoryOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/quovana";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quovana";
    return "quovana-data";
}

StoredSettings* StoredSettings::inst() {
    static StoredSettings* s_pStore = [] {
        auto* store = new StoredSettings();
        store->load();
        return store;
    }();
    return s_pStore;
}

void StoredSettings::reload() {
    m_values.clear();
    load();
}

void StoredSettings::load() {
    m_strPath = dataDirectory() + "/" + kFileName;
    m_values.clear();
    m_base.clear();
    m_sChanged.clear();
    std::string text, why;
    const DataFileStatus status = readDataFile(m_strPath, text, why);
    if (status == DataFileStatus::Absent) return;
    std::size_t dropped = 0;
    if (status != DataFileStatus::Read || !parseSettings(text, m_values, why, &dropped)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Settings file %s is unreadable (%s); starting with no settings",
                 m_strPath.c_str(), why.c_str());
        m_values.clear();
        return;
    }
    if (dropped > 0)
        logPrint(LogPriority::Warn, kDefaultLogTag,
                 "Settings file %s holds %zu keys more than this game keeps of keys it does not know; they are "
                 "left out (and gone from the file at the next save)",
                 m_strPath.c_str(), dropped);
    m_base = m_values;
}

void StoredSettings::set(const std::string& key, std::string value) {
    m_values[key] = std::move(value);
    m_sChanged.insert(key);
}

void StoredSettings::setMergeRule(const std::string& name, MergeRule rule) { m_mergeRules[name] = std::move(rule); }

bool StoredSettings::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    return it->second == "true";
}

void StoredSettings::setBoolForKey(const std::string& key, bool value) { set(key, value ? "true" : "false"); }

int StoredSettings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return defaultValue;
    return static_cast<int>(value);
}

void StoredSettings::setIntegerForKey(const std::string& key, int value) { set(key, std::to_string(value)); }

float StoredSettings::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // Through the one float reader every build has (stored tuning values
    // feed the game). A number may be followed by anything, as strtof allows.
    const std::string& text = it->second;
    const char* first = text.data();
    while (first != text.data() + text.size() && (*first == ' ' || *first == '\t')) ++first;
    if (first != text.data() + text.size() && *first == '+') ++first;
    float value = 0.0f;
    const auto [ptr, ec] = fromChars(first, text.data() + text.size(), value);
    if (ptr == first || ec != std::errc()) return defaultValue;
    return value;
}

void StoredSettings::setFloatForKey(const std::string& key, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    set(key, buffer);
}

std::string StoredSettings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void StoredSettings::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool StoredSettings::writeFileAtomically(const std::string& path, const std::string& contents) {
    return replaceDataFile(path, contents);
}

bool StoredSettings::flush() {
    if (m_bMemoryOnly) return true;
    // Another copy of the game may have saved since we read the file: take
    // the lock, read it again and merge, so its values are not lost.
    const DataFolderLock lock(std::filesystem::path(m_strPath).parent_path().string());
    Values merged = m_values;
    Values disk;
    std::string text, why;
    const DataFileStatus status = readDataFile(m_strPath, text, why);
    if (status == DataFileStatus::Read && parseSettings(text, disk, why)) {
        merged = disk;
        for (const auto& [key, value] : m_values)
            if (m_sChanged.count(key) || !merged.count(key)) merged[key] = value;
        for (const auto& [name, rule] : m_mergeRules) rule(m_base, m_values, disk, merged);
    } else if (status != DataFileStatus::Absent) {
        // Nothing to merge with: what is there is replaced (or, for a
        // directory, the write fails and is logged).
        logPrint(LogPriority::Warn, kDefaultLogTag, "Settings file %s is unreadable (%s); replacing it",
                 m_strPath.c_str(), why.c_str());
    }
    // Nothing new to keep (a run that changed nothing): the file stays as
    // it is, with no rewrite and no wait for the disk. A first flush always
    // writes, so the file is there after it.
    const std::string contents = formatSettings(merged);
    const bool unchanged = status == DataFileStatus::Read && contents == text;
    if (unchanged)
        removeStaleTemporaries(m_strPath);  // what a replace would have cleared
    else if (!replaceDataFile(m_strPath, contents))
        return false;
    m_values = std::move(merged);
    m_base = m_values;
    m_sChanged.clear();
    return true;
}

}  // namespace qe
