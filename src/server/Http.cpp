/*
 * Looks up request headers and query parameters, an absent name giving an empty string, and builds
 * the JSON error answers.
 */
#include "server/Http.h"

#include <nlohmann/json.hpp>

namespace qsrv {

std::string Request::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::string Request::param(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

Response jsonError(int status, const std::string& code, const std::string& message) {
    Response r;
    r.status = status;
    // dump() escapes quotes in both strings, and throws if one is not valid UTF-8.
    r.body = nlohmann::json{{"error", code}, {"message", message}}.dump();
    return r;
}

}  // namespace qsrv
