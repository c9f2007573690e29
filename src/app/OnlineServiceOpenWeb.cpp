// The browser's network client (only the browser build compiles this
// file): the same service client, its worker run before each frame over
// the page's fetch.
#include <memory>

#include "app/ServiceChoice.h"
#include "host/FetchTransport.h"
#include "host/OnlineService.h"

namespace app {

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory) {
    return std::make_unique<qhost::OnlineService>(url, dataDirectory, std::make_unique<qhost::FetchTransport>(), false);
}

}  // namespace app
