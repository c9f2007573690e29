// The desktop's network client (the browser build has its own file).
#include <memory>

#include "app/ServiceChoice.h"
#include "host/CurlTransport.h"
#include "host/OnlineService.h"

namespace app {

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory) {
    return std::make_unique<qhost::OnlineService>(url, dataDirectory, std::make_unique<qhost::CurlTransport>());
}

void shareOnPage(const std::string&) {}

}  // namespace app
