// The game-over "post" with an online service: the score's page once the
// service has verified it, the player's page marked waiting before; the
// score itself goes to the service as the game's replay, or stays local
// when there is none.
#include <gtest/gtest.h>

#include "bridge/QOVOpenFeint.h"
#include "host/DesktopHost.h"
#include "host/RemoteService.h"
#include "support/TestSupport.h"

namespace {

// Plays the remote service in memory: it keeps what is posted and answers the share link from one
// flag. The overrides with empty bodies are there because the class must be concrete to be
// instantiated.
class StubService final : public qhost::RemoteService {
public:
    void postScore(std::uint64_t score, const std::string& replay) override { posted.emplace_back(score, replay); }
    void unlockAchievement(const std::string&) override {}
    void updateAchievementPercentage(const std::string&, float) override {}
    void submitData() override {}
    bool isUserLoggedIn() const override { return true; }
    void logoutUser() override {}
    void setDashboardOpen(bool) override {}
    void rename(const std::string&) override {}
    void deleteAccount() override {}
    qhost::DashboardView view() const override { return {}; }
    unsigned viewVersion() const override { return 0; }
    // Both results come from `verified`: while it is false, `pending` is set and the player's page
    // is returned; once it is true, `pending` is cleared and the score's page is returned.
    std::string shareLink(bool& pending) const override {
        pending = !verified;
        return verified ? "http://service.test/scores/s7" : "http://service.test/players/me";
    }
    const std::string& baseUrl() const override { return url; }
    void finish(int) override {}

    bool verified = false;
    std::vector<std::pair<std::uint64_t, std::string>> posted;
    std::string url = "http://service.test";
};

TEST(SharePost, LinksTheVerifiedScoreOrSaysItIsWaiting) {
    qt::LogCapture log;
    qhost::DesktopHost host(qt::makeTempDirectory("sharepost"));
    auto stub = std::make_unique<StubService>();
    // Taken before the move below, which empties `stub`. The host owns the service from then on,
    // so this pointer is good only while the host keeps it.
    StubService* service = stub.get();
    // The replay lookup knows one score. For 4200 it gives "REPLAY 4200"; for 17 it gives an empty
    // string, which means there is no replay to send.
    host.setRemoteService(std::move(stub), [](std::uint64_t score) {
        return score == 4200 ? std::string("REPLAY 4200") : std::string();
    });
    std::vector<std::string> notices, shared;
    host.service().setPostNoticeHook([&](const std::string& text, bool) { notices.push_back(text); });
    host.setShareHook([&](const std::string& text) { shared.push_back(text); });
    host.install();

    QOVOpenFeint::sharedEngine()->postScore("4200");
    QOVOpenFeint::sharedEngine()->postScore("17");  // no replay of it: kept here only
    // An ASSERT rather than an EXPECT, because the next line indexes `posted[0]`, which must
    // exist.
    ASSERT_EQ(service->posted.size(), 1u);
    EXPECT_EQ(service->posted[0], std::make_pair(std::uint64_t{4200}, std::string("REPLAY 4200")));
    EXPECT_EQ(host.service().bestScores(), (std::vector<std::uint64_t>{4200, 17})) << "the local profile has both";

    QOVOpenFeint::sharedEngine()->postFacebook("just scored 4200 on Quovana!");
    // The flag is the one thing changed between two identical posts, so the differing text and
    // link in `expected` can come from nothing else.
    service->verified = true;
    QOVOpenFeint::sharedEngine()->postFacebook("just scored 4200 on Quovana!");
    const std::vector<std::string> expected = {
        "just scored 4200 on Quovana! (waiting to be verified) http://service.test/players/me",
        "just scored 4200 on Quovana! http://service.test/scores/s7"};
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(shared, expected);
    host.uninstall();
}

}  // namespace
