#pragma once
// HTTP in the browser, through the page's fetch: it never blocks (the page
// has one thread). A request is started and answered "later"; the same
// request on a later pass gets its answer once it has come. The answer to a
// GET serves its repeats for a moment, so a pass that makes several calls
// gets through them one more each time. Only the browser build has it.

#include <cstdint>
#include <map>
#include <string>

#include "host/HttpTransport.h"

namespace qhost {

class FetchTransport final : public HttpTransport {
public:
    static constexpr int kKeepAnswerMilliseconds = 2000;
    HttpResponse exchange(const HttpRequest& request, const std::atomic<bool>& abort) override;

private:
    struct Answer {
        double at = 0.0;
        HttpResponse response;
    };
    std::map<std::string, int> m_started;  // by request, the page's fetch id
    std::map<std::string, Answer> m_answers;
};

}  // namespace qhost
