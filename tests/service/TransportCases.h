#pragma once
// The cases every desktop transport must pass (the curl one under ctest,
// the WinHTTP one under Wine, tests/windows/TransportCheck.cpp), against
// tests/service/recorded_service.py at `base`, nothing listening at
// `closed`, and, when given, an https service at `untrusted` whose
// certificate no system trusts. Plain C++: the Windows check has no gtest.

#include <string>
#include <vector>

#include "host/HttpTransport.h"

namespace qt {

struct TransportPlaces {
    std::string base;       // http://127.0.0.1:PORT of recorded_service.py
    std::string closed;     // http://127.0.0.1:PORT where nothing listens
    std::string untrusted;  // https://127.0.0.1:PORT with a certificate of its own making, or empty
};

// Each case that failed, in words (empty when all held); `notes` gets what
// is worth showing (the error texts given).
std::vector<std::string> checkTransport(qhost::HttpTransport& transport, const TransportPlaces& places,
                                        std::vector<std::string>& notes);

}  // namespace qt
