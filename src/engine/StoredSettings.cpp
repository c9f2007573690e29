#include "engine/StoredSettings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "engine/Log.h"

namespace qe {

namespace fs = std::filesystem;

namespace {

std::string& dataDirectoryOverride() {
    static std::string directory;
    return directory;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A writer killed half-way leaves its temporary file behind; clear those of
// processes that are gone (a live writer's file is left alone).
void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

}  // namespace

void StoredSettings::setDataDirectory(const std::string& directory) {
    dataDirectoryOverride() = directory;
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
    std::error_code ec;
    if (!fs::exists(m_strPath, ec)) return;

    pugi::xml_document doc;
    // Values come back exactly as stored: white-space-only texts are kept
    // and carriage returns are not folded into line feeds.
    const unsigned int options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    const pugi::xml_parse_result result = doc.load_file(m_strPath.c_str(), options);
    pugi::xml_node root = doc.child("settings");
    if (!result || !root) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Settings file %s is unreadable (%s); starting with no settings",
                 m_strPath.c_str(), result ? "no settings element" : result.description());
        return;
    }
    for (pugi::xml_node value : root.children("value")) {
        const char* key = value.attribute("key").value();
        if (*key) m_values[key] = value.text().get();
    }
}

bool StoredSettings::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    return it->second == "true";
}

void StoredSettings::setBoolForKey(const std::string& key, bool value) { m_values[key] = value ? "true" : "false"; }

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

void StoredSettings::setIntegerForKey(const std::string& key, int value) { m_values[key] = std::to_string(value); }

float StoredSettings::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text) return defaultValue;
    return value;
}

void StoredSettings::setFloatForKey(const std::string& key, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    m_values[key] = buffer;
}

std::string StoredSettings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void StoredSettings::setStringForKey(const std::string& key, const std::string& value) { m_values[key] = value; }

bool StoredSettings::writeFileAtomically(const std::string& path, const std::string& contents) {
    const fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot replace %s: %s", path.c_str(),
                 std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTemporaries(target);
    return true;
}

bool StoredSettings::flush() {
    if (m_bMemoryOnly) return true;
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : m_values) {
        pugi::xml_node node = root.append_child("value");
        node.append_attribute("key") = key.c_str();
        node.text() = value.c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return writeFileAtomically(m_strPath, out.str());
}

}  // namespace qe
