#pragma once
// A leaderboard service on the network, as the desktop host uses it beside
// its local profile (OnlineService is the one there is; a build without
// network support has none). Main thread only.

#include <cstdint>
#include <string>

#include "host/ServiceData.h"

namespace qhost {

class RemoteService {
public:
    virtual ~RemoteService() = default;

    // The game's calls (see OnlineService).
    virtual void postScore(std::uint64_t score, const std::string& replay) = 0;
    virtual void unlockAchievement(const std::string& id) = 0;
    virtual void updateAchievementPercentage(const std::string& id, float percent) = 0;
    virtual void submitData() = 0;
    virtual bool isUserLoggedIn() const = 0;
    virtual void logoutUser() = 0;

    // The dashboard's.
    virtual void setDashboardOpen(bool open) = 0;
    virtual void rename(const std::string& name) = 0;
    virtual void deleteAccount() = 0;
    virtual DashboardView view() const = 0;
    virtual unsigned viewVersion() const = 0;
    virtual std::string shareLink(bool& pending) const = 0;
    virtual const std::string& baseUrl() const = 0;

    // Before each frame: where there is no worker thread, its work that is due.
    virtual void pump() {}

    // At quit: a bounded moment to send what is queued.
    virtual void finish(int milliseconds) = 0;
};

}  // namespace qhost
