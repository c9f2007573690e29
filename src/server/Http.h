#pragma once
// A request as the handlers see it and the answer they give: plain values,
// so the handlers run (and are fuzzed) without a network.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qsrv {

struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string address;  // the client's
    std::string header(const std::string& lowerName) const;
    std::string param(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string route;  // the handler's name, for the request counts
};

Response jsonError(int status, const std::string& code, const std::string& message);

}  // namespace qsrv
