// The Windows build has no network client yet (the desktop's is libcurl,
// loaded at run time): a named service gets a transport that never reaches
// it, so the scores wait in the service's queue as they do offline.
#include <memory>

#include "app/ServiceChoice.h"
#include "host/HttpTransport.h"
#include "host/OnlineService.h"

namespace app {

namespace {

class NoNetworkTransport final : public qhost::HttpTransport {
public:
    qhost::HttpResponse exchange(const qhost::HttpRequest&, const std::atomic<bool>&) override {
        qhost::HttpResponse response;
        response.error = "this Windows build has no network client";
        return response;
    }
};

}  // namespace

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory) {
    return std::make_unique<qhost::OnlineService>(url, dataDirectory, std::make_unique<NoNetworkTransport>());
}

void shareOnPage(const std::string&) {}

}  // namespace app
