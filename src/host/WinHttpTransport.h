#pragma once
// HTTP through Windows's own client, WinHTTP (WinHttpTransportWindows.cpp):
// https is checked against the system's certificate store, proxies are the
// system's, and the limits are those every desktop transport keeps
// (HttpTransport.h). Its calls run asynchronously so that an exchange can
// be cut short, at its deadline or when `abort` is set, as WinHTTP allows
// only for those; the caller still waits for the answer.

#include "host/HttpTransport.h"

namespace qhost {

class WinHttpTransport final : public HttpTransport {
public:
    WinHttpTransport();
    ~WinHttpTransport() override;
    WinHttpTransport(const WinHttpTransport&) = delete;
    WinHttpTransport& operator=(const WinHttpTransport&) = delete;
    HttpResponse exchange(const HttpRequest& request, const std::atomic<bool>& abort) override;

private:
    void* m_pSession = nullptr;  // WinHTTP's session (an HINTERNET), none when it could not be made
};

}  // namespace qhost
