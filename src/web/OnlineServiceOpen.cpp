// The browser's network client (only the browser build compiles this
// file): the same service client, its worker run before each frame over
// the page's fetch.
#include <emscripten.h>

#include <memory>

#include "app/ServiceChoice.h"
#include "host/OnlineService.h"
#include "web/FetchTransport.h"

// The Web Share API where the browser has it, else the clipboard.
// clang-format off
EM_JS(void, quovana_share, (const char* text), {
    const post = UTF8ToString(text);
    if (navigator.share) navigator.share({ text: post }).catch(function () {});
    else if (navigator.clipboard) navigator.clipboard.writeText(post).catch(function () {});
});
// clang-format on

namespace app {

void shareOnPage(const std::string& text) { quovana_share(text.c_str()); }

std::unique_ptr<qhost::RemoteService> openOnlineService(const std::string& url, const std::string& dataDirectory) {
    return std::make_unique<qhost::OnlineService>(url, dataDirectory, std::make_unique<qhost::FetchTransport>(), false);
}

}  // namespace app
