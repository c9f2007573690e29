#pragma once
// Which leaderboard service the game talks to: --service URL, else the
// QUOVANA_SERVICE environment variable, else the stored setting
// "ServiceURL"; none of them (or "none") is the local profile alone, as the
// game has always had.

#include <memory>
#include <string>

namespace qhost {
class RemoteService;
}

namespace app {

inline constexpr const char* kServiceVariable = "QUOVANA_SERVICE";
inline constexpr const char* kServiceSettingKey = "ServiceURL";

// The service's base URL, or "" for none. A value that is not an http(s)
// URL is refused (`warning` says so) and counts as none.
std::string chooseServiceUrl(bool given, const std::string& commandLine, const char* environment,
                             const std::string& setting, std::string& warning);

// The online service at `url`, keeping its queue and account in
// `dataDirectory`; null where this build has no network client.
std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory);

// Shares a post where the build can (the page's Web Share API, else its
// clipboard); nothing on the desktop, whose host copies it to the clipboard.
void shareOnPage(const std::string& text);

}  // namespace app
