#pragma once
// The online service's API as calls: each makes one exchange through the
// transport and reads the answer. Used on the service's worker thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HttpTransport.h"
#include "host/ServiceAccount.h"
#include "host/ServiceData.h"

namespace qhost {

// How an exchange ended, as the queue sees it.
enum class Outcome {
    Done,          // 2xx
    Refused,       // 4xx other than 401, 408, 429: never worth sending again
    Unauthorised,  // 401: the token is not (or no longer) an account's
    Retry,         // no answer, 5xx, 408, 429: later, with backoff
    Later,         // started, not answered yet: the same call again later
};

struct ApiAnswer {
    Outcome outcome = Outcome::Retry;
    HttpResponse response;
    std::string errorCode;  // the body's "error"
    std::string message;    // the body's "message", or why there was no answer
};

class ServiceClient {
public:
    ServiceClient(std::string baseUrl, HttpTransport& transport, const std::atomic<bool>& abort);

    // Every call waits at most this long (lowered while the game quits).
    void setTimeout(int milliseconds) { m_iTimeoutMilliseconds = milliseconds; }

    ApiAnswer createPlayer(ServiceAccount& account);
    ApiAnswer me(const ServiceAccount& account, std::string& name);
    ApiAnswer rename(const ServiceAccount& account, const std::string& name, std::string& stored);
    ApiAnswer deletePlayer(const ServiceAccount& account);
    ApiAnswer postScore(const ServiceAccount& account, const std::string& key, const std::string& replay,
                        std::string& submission);
    ApiAnswer postAchievements(const ServiceAccount& account, const std::vector<std::string>& unlocks,
                               const std::vector<std::pair<std::string, float>>& progress);
    ApiAnswer submissions(const ServiceAccount& account, int limit, std::vector<Submission>& out);
    ApiAnswer board(const std::string& name, int limit, Board& out);
    ApiAnswer boardAroundMe(const ServiceAccount& account, const std::string& name, int around, Board& out);
    ApiAnswer achievementRates(std::vector<AchievementRate>& out, std::int64_t& players);

    const std::string& baseUrl() const { return m_strBase; }

    static Submission readSubmission(const std::string& jsonText);

private:
    ApiAnswer call(const std::string& method, const std::string& path, const ServiceAccount* account,
                   const std::string& body, const char* contentType, const std::string& idempotencyKey = "");

    std::string m_strBase;
    HttpTransport& m_transport;
    const std::atomic<bool>& m_abort;
    int m_iTimeoutMilliseconds = 10000;
};

}  // namespace qhost
