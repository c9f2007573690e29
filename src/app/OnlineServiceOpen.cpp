// The desktop's network client, on each system its own transport (the
// browser build has a file of its own).
#include <memory>

#include "app/ServiceChoice.h"
#include "host/HttpTransport.h"
#include "host/OnlineService.h"

namespace app {

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory) {
    return std::make_unique<qhost::OnlineService>(url, dataDirectory, qhost::makeDesktopTransport());
}

void shareOnPage(const std::string&) {}

}  // namespace app
