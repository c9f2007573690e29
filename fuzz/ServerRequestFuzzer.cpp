// The service's request handlers: any method, path, query, headers and body
// go through Api::handle on a store in memory, as a player with a valid
// token or as a stranger. Whatever comes in, the answer is a status the API
// gives (never a failure of the server's own, 500), JSON answers parse, and
// error answers carry their code.
//
// Input: a byte for the method and whether the token goes along, then the
// path and query up to a newline, then one header per line up to an empty
// line, then the body.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "server/Api.h"
#include "server/Database.h"
#include "server/Metrics.h"
#include "server/Store.h"

using namespace qsrv;

namespace {

struct World {
    Metrics metrics;
    std::unique_ptr<Store> store;
    std::unique_ptr<Api> api;
    std::string token;
    World() {
        store = std::make_unique<Store>(openDatabase(":memory:", 1), 0);
        api = std::make_unique<Api>(*store, metrics, ApiConfig{"http://127.0.0.1:8480", "https://play.example/"});
        token = store->createPlayer(std::string("Fuzz")).token;
    }
};

std::string takeLine(const std::string& in, std::size_t& at) {
    std::size_t end = in.find('\n', at);
    if (end == std::string::npos) end = in.size();
    std::string line = in.substr(at, end - at);
    at = end + 1;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    static const char* kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "PATCH", "get"};
    const std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    Request rq;
    rq.method = kMethods[data[0] & 7];
    rq.address = "127.0.0.1";
    std::size_t at = 0;
    const std::string target = takeLine(in, at);
    const std::size_t question = target.find('?');
    rq.path = target.substr(0, question);
    if (question != std::string::npos) {
        std::string query = target.substr(question + 1);
        for (std::size_t p = 0; p <= query.size();) {
            std::size_t amp = query.find('&', p);
            if (amp == std::string::npos) amp = query.size();
            const std::string pair = query.substr(p, amp - p);
            const std::size_t eq = pair.find('=');
            rq.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
            p = amp + 1;
        }
    }
    while (at < in.size()) {
        const std::string line = takeLine(in, at);
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        rq.headers[line.substr(0, colon)] = colon == std::string::npos ? "" : line.substr(colon + 1);
    }
    if (data[0] & 8) rq.headers["authorization"] = "Bearer " + world.token;
    if (at < in.size()) rq.body = in.substr(at);

    const Response r = world.api->handle(rq);
    if (r.status < 200 || r.status >= 600 || r.status == 500) std::abort();
    if (r.contentType == "application/json" && !r.body.empty()) {
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (j.is_discarded()) std::abort();
        if (r.status >= 400 && (!j.contains("error") || !j["error"].is_string())) std::abort();
    }
    return 0;
}
