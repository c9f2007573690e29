/*
 * Picks one address from three sources in order of priority, then checks and tidies it. Only the
 * picked source is checked: a bad value ends in "" with a warning and does not fall back to the
 * next source.
 */
#include "app/ServiceChoice.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

// Scheme, then a host; nothing that could break a request line.
bool plausibleUrl(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    const size_t host = url.find("://") + 3;
    return scheme && url.size() > host && url.size() <= 512 &&
           std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

std::string chooseServiceUrl(bool given, const std::string& commandLine, const char* environment,
                             const std::string& setting, std::string& warning) {
    std::string url;
    const char* from = "";
    // The option wins even when its value is empty, while an empty environment variable falls
    // through to the setting.
    if (given) {
        url = commandLine;
        from = "--service";
    } else if (environment && *environment) {
        url = environment;
        from = kServiceVariable;
    } else {
        url = setting;
        from = kServiceSettingKey;
    }
    // Tested before the address check, so choosing no service gives no warning.
    if (url.empty() || url == "none") return "";
    if (!plausibleUrl(url)) {
        warning = std::string(from) + " is not an http:// or https:// address (" + url.substr(0, 80) +
                  "); playing with the local leaderboard";
        return "";
    }
    while (url.size() > 1 && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace app
