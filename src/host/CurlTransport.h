#pragma once
// HTTP through libcurl: one easy handle per exchange, no signals (the
// worker thread must not get SIGALRM), a connect timeout of its own.

#include "host/HttpTransport.h"

namespace qhost {

class CurlTransport final : public HttpTransport {
public:
    static constexpr int kConnectMilliseconds = 3000;
    CurlTransport();
    ~CurlTransport() override;
    HttpResponse exchange(const HttpRequest& request, const std::atomic<bool>& abort) override;
};

}  // namespace qhost
