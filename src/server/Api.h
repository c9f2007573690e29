#pragma once
// The service's calls (/v1/...), /healthz, /metrics and the pages: one
// request in, one answer out, with no network in between.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/Http.h"
#include "server/Metrics.h"
#include "server/Store.h"

namespace qsrv {

struct ApiConfig {
    std::string publicUrl = "http://127.0.0.1:8480";  // this server, as players reach it
    std::string webUrl;                               // the browser build, for "watch"
};

// A time in microseconds since 1970 as RFC 3339, to the second (UTC).
std::string rfc3339(std::int64_t micros);

constexpr std::size_t kMaxReplayBody = 1u << 20;
constexpr std::size_t kMaxJsonBody = 16u << 10;

class Api {
public:
    Api(Store& store, Metrics& metrics, ApiConfig config);
    Response handle(const Request& request);
    // Once the port is known (it may be chosen by the system).
    void setPublicUrl(const std::string& url);
    static std::size_t bodyLimit(const std::string& method, const std::string& path);

private:
    Response route(const Request& rq);
    Response createPlayer(const Request& rq);
    Response me(const Request& rq, const Player& player);
    Response renameMe(const Request& rq, const Player& player);
    Response deleteMe(const Player& player);
    Response playerPublic(const std::string& id);
    Response submit(const Request& rq, const Player& player);
    Response submission(const std::string& id);
    Response mySubmissions(const Request& rq, const Player& player);
    Response board(const Request& rq, Period period);
    Response boardAroundMe(const Request& rq, Period period, const Player& player);
    Response replay(const std::string& id);
    Response reportAchievements(const Request& rq, const Player& player);
    Response myAchievements(const Player& player);
    Response globalAchievements();
    Response healthz();
    Response metrics();

    Store& m_store;
    Metrics& m_metrics;
    std::mutex m_pageMutex;
    std::map<int, std::pair<std::shared_ptr<const BoardPage>, std::string>> m_firstPages;  // by board and limit
    std::mutex m_configMutex;
    ApiConfig m_config;
};

}  // namespace qsrv
