// The WinHTTP transport under Wine (scripts/windows --check runs it): the
// cases every desktop transport keeps (tests/service/TransportCases.cpp),
// against recorded_service.py on 127.0.0.1.
//   quovana_windows_transport_check BASE CLOSED [UNTRUSTED]
#include <cstdio>

#include "TransportCases.h"
#include "host/WinHttpTransport.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BASE CLOSED [UNTRUSTED]\n", argv[0]);
        return 2;
    }
    const qt::TransportPlaces places{argv[1], argv[2], argc > 3 ? argv[3] : ""};
    qhost::WinHttpTransport transport;
    std::vector<std::string> notes;
    const std::vector<std::string> failed = qt::checkTransport(transport, places, notes);
    for (const std::string& note : notes) std::printf("transport: %s\n", note.c_str());
    for (const std::string& what : failed) std::printf("transport: FAILED %s\n", what.c_str());
    std::printf("transport: %zu cases failed\n", failed.size());
    return failed.empty() ? 0 : 1;
}
