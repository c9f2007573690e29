#pragma once
// The online service's API kept in memory, as a transport: enough of it to
// see what the game's client sends and how it takes the answers. It can be
// down (no answer), lose its answers after doing the work, or answer 503.

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/HttpTransport.h"

namespace qt {

class FakeService {
public:
    struct Player {
        std::string id, token, name;
    };
    struct Score {
        std::string id, player, key, state = "pending", reason;
        std::string bytes;
        std::uint64_t claimed = 0;
    };

    // What a transport given to a client does with each request.
    qhost::HttpResponse handle(const qhost::HttpRequest& request);

    // Faults.
    bool down = false;    // no answer at all
    int loseAnswers = 0;  // do the work, then drop this many answers
    int unavailable = 0;  // answer this many requests with 503
    int retryAfterSeconds = -1;

    // The verifier: every pending score becomes verified (or what `judge`
    // says, with a reason).
    void verifyAll(const std::function<std::string(const Score&, std::string& reason)>& judge = nullptr);

    std::vector<Player> players;
    std::vector<Score> scores;
    std::map<std::string, std::vector<std::string>> unlocks;  // by player
    std::vector<std::string> requests;                        // "METHOD path", in order
    int count(const std::string& methodAndPath) const;

private:
    const Player* authorised(const qhost::HttpRequest& request) const;
    nlohmann::json rowsOf(const std::string& board) const;
    std::mutex m_mutex;
    int m_iNext = 0;
};

// A transport to the fake.
class FakeTransport final : public qhost::HttpTransport {
public:
    explicit FakeTransport(FakeService& service) : m_service(service) {}
    qhost::HttpResponse exchange(const qhost::HttpRequest& request, const std::atomic<bool>&) override {
        return m_service.handle(request);
    }

private:
    FakeService& m_service;
};

}  // namespace qt
