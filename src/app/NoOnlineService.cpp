// The browser build (only it compiles this file) has no network client for
// the leaderboard service yet: it keeps the local profile.
#include <memory>

#include "app/ServiceChoice.h"
#include "host/RemoteService.h"

namespace app {

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string&, const std::string&) { return nullptr; }

}  // namespace app
