#pragma once
// HTTP through libcurl: one easy handle per exchange, no signals (the
// worker thread must not get SIGALRM), a connect timeout of its own, and
// the limits every desktop transport keeps (HttpTransport.h).

#include "host/HttpTransport.h"

namespace qhost {

class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    HttpResponse exchange(const HttpRequest& request, const std::atomic<bool>& abort) override;
};

}  // namespace qhost
