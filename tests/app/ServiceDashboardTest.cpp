// The online service's dashboard on the headless stage, fed a view as the
// service's worker would give it: what each page says, and keys and touch
// through it (the name's keyboard, the question before deleting).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlsFixture.h"
#include "app/DesktopControls.h"
#include "app/ServiceDashboard.h"
#include "app/ServiceOverlay.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/StoredSettings.h"
#include "host/LocalService.h"
#include "host/RemoteService.h"
#include "platform/Runner.h"
#include "results/Achievements.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

using app::ServiceDashboard;
using State = qhost::SubmissionLine::State;

class RecordedService final : public qhost::RemoteService {
public:
    void postScore(std::uint64_t, const std::string&) override {}
    void unlockAchievement(const std::string&) override {}
    void updateAchievementPercentage(const std::string&, float) override {}
    void submitData() override {}
    bool isUserLoggedIn() const override { return true; }
    void logoutUser() override {}
    void setDashboardOpen(bool open) override { opened.push_back(open); }
    void rename(const std::string& name) override { renamed.push_back(name); }
    void deleteAccount() override { ++deletes; }
    qhost::DashboardView view() const override { return shown; }
    unsigned viewVersion() const override { return shown.version; }
    std::string shareLink(bool& pending) const override {
        pending = true;
        return "";
    }
    const std::string& baseUrl() const override { return url; }
    void finish(int) override {}

    qhost::DashboardView shown;
    std::vector<bool> opened;
    std::vector<std::string> renamed;
    int deletes = 0;
    std::string url = "http://service.test";
};

bool showsText(const ServiceDashboard* dashboard, const std::string& fragment) {
    const std::vector<std::string> texts = dashboard->shownTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
}

class ServiceDashboardTest : public ::testing::Test {
protected:
    static qe::RunnerOptions headless() {
        qe::RunnerOptions options;
        options.headless = true;
        return options;
    }
    void SetUp() override {
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("dashboard"));
        qe::Director::inst()->runWithScene(qe::Scene::create());
        stage.frames(1);
        service.shown.name = "ACE PILOT";
        service.shown.playerId = "me";
        service.shown.contacted = true;
        qhost::Board& all = service.shown.boards[qhost::DashboardView::kAll];
        all.total = 40;
        all.loaded = true;
        all.rank = 3;
        all.top = {{1, "p1", "NOVA", 900, "s1"}, {2, "p2", "Kestrel", 800, "s2"}, {3, "me", "ACE PILOT", 700, "s3"}};
        all.around = all.top;
        service.shown.submissions = {{State::Sending, "q1", "q1", 1500, 0, "", ""},
                                     {State::OnBoard, "s3", "q0", 700, 3, "", ""},
                                     {State::Rejected, "s4", "", 99, 0, "score 99 claimed, 12 re-simulated", ""}};
        service.shown.version = 1;
        dashboard = ServiceDashboard::open(service, local);
        ASSERT_NE(dashboard, nullptr);
    }
    void TearDown() override { ServiceDashboard::closeOpen(); }
    void press(SDL_Keycode code) {
        runner.handleEvent(dt::keyEvent(code, true));
        runner.handleEvent(dt::keyEvent(code, false));
        controls.beforeFrame(1.0f / 60.0f);
        stage.frames(1);
    }

    qt::HeadlessStage stage;
    qe::Runner runner{headless()};
    app::DesktopControls controls{runner};
    qhost::LocalService local{qt::makeTempDirectory("dashboard_local")};
    RecordedService service;
    ServiceDashboard* dashboard = nullptr;
};

TEST_F(ServiceDashboardTest, PagesShowTheBoardsRankGamesAndTheirStates) {
    EXPECT_EQ(service.opened, std::vector<bool>{true});
    EXPECT_EQ(dashboard->tab(), ServiceDashboard::kAllTime);
    EXPECT_TRUE(showsText(dashboard, "You: 3 of 40"));
    EXPECT_TRUE(showsText(dashboard, "Kestrel"));
    dashboard->showTab(ServiceDashboard::kGames);
    EXPECT_TRUE(showsText(dashboard, "1,500  sending"));
    EXPECT_TRUE(showsText(dashboard, "700  on the board at rank 3"));
    EXPECT_TRUE(showsText(dashboard, "99  rejected: score 99 claimed, 12 re-simulated"));
    // What the worker fetches next is drawn on the next frame.
    service.shown.offline = true;
    service.shown.version = 2;
    stage.frames(1);
    EXPECT_TRUE(showsText(dashboard, "Offline"));
}

TEST_F(ServiceDashboardTest, KeysChangePagesAndEscapeCloses) {
    press(SDLK_RIGHT);
    EXPECT_EQ(dashboard->tab(), ServiceDashboard::kGames);
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    EXPECT_EQ(dashboard->tab(), ServiceDashboard::kWeek);
    press(SDLK_ESCAPE);
    EXPECT_EQ(ServiceDashboard::current(), nullptr);
    EXPECT_EQ(service.opened, (std::vector<bool>{true, false}));
}

TEST_F(ServiceDashboardTest, DeletingAsksFirstAndKeepIsTheDefault) {
    dashboard->showTab(ServiceDashboard::kProfile);
    press(SDLK_DOWN);    // to "Delete my account"
    press(SDLK_RETURN);  // asks
    EXPECT_EQ(dashboard->mode(), ServiceDashboard::Mode::Confirming);
    EXPECT_TRUE(showsText(dashboard, "Delete your account"));
    press(SDLK_RETURN);  // "Keep"
    EXPECT_EQ(service.deletes, 0);
    EXPECT_EQ(dashboard->mode(), ServiceDashboard::Mode::Browse);
    press(SDLK_RETURN);
    press(SDLK_LEFT);  // to "Delete"
    press(SDLK_RETURN);
    EXPECT_EQ(service.deletes, 1);
}

TEST_F(ServiceDashboardTest, NameIsTypedOnTheOnScreenKeyboardByKeysOrTouch) {
    dashboard->showTab(ServiceDashboard::kProfile);
    press(SDLK_RETURN);  // "Change name": the keyboard, with the name as it is
    ASSERT_EQ(dashboard->mode(), ServiceDashboard::Mode::Typing);
    EXPECT_EQ(dashboard->typedName(), "ACE PILOT");
    // The last row is space, rub out, done.
    press(SDLK_UP);
    press(SDLK_RIGHT);
    press(SDLK_RETURN);  // rub out
    press(SDLK_RETURN);
    EXPECT_EQ(dashboard->typedName(), "ACE PIL");
    press(SDLK_DOWN);  // "A" on the first row, by touch this time
    press(SDLK_LEFT);
    const qe::Size win = qe::Director::inst()->winSize();
    // The keys' first row sits under the typed name (see buildKeyboard).
    dashboard->tapAt({24 + 16 + 20, win.height - 84 - 32 - 25 + 11});
    EXPECT_EQ(dashboard->typedName(), "ACE PILA");
    press(SDLK_UP);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    press(SDLK_RETURN);  // done
    EXPECT_EQ(service.renamed, std::vector<std::string>{"ACE PILA"});
    EXPECT_EQ(dashboard->mode(), ServiceDashboard::Mode::Browse);
}

TEST_F(ServiceDashboardTest, TouchingATabOpensIt) {
    const qe::Size win = qe::Director::inst()->winSize();
    const float tabWidth = (456.0f - 24.0f) / static_cast<float>(ServiceDashboard::kTabCount);
    dashboard->tapAt({24 + tabWidth * 4.5f, win.height - 56});
    EXPECT_EQ(dashboard->tab(), ServiceDashboard::kAchievements);
}

// What a dashboard draws its panel with, and every text it shows.
struct Drawn {
    int squares = 0;  // plain rectangles anywhere (the dim is one)
    int panels = 0;   // pictures as large as the window's panel
    std::vector<std::string> texts;
};

void look(const qe::Node* node, Drawn& drawn, bool top) {
    for (const auto& child : node->children()) {
        if (dynamic_cast<const qe::LayerColor*>(child.get())) ++drawn.squares;
        if (const auto* sprite = dynamic_cast<const qe::Sprite*>(child.get()); sprite && top) {
            const qe::Size size = sprite->contentSize();
            if (size.width >= 460.0f && size.height >= 300.0f) ++drawn.panels;
        }
        if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(child.get()))
            if (!label->string().empty()) drawn.texts.push_back(label->string());
        look(child.get(), drawn, false);
    }
}

// Both dashboards, the online one and the one over the local service, sit on
// the front end's rounded panel picture (not on square rims), the online
// one's tabs and buttons are rounded too (on the keyboard's page as well),
// and their words start as the other screens' do: with a capital, or a
// number.
TEST_F(ServiceDashboardTest, BothDashboardsSitOnTheRoundedPanelAndWriteAsTheOtherScreens) {
    Drawn online;
    look(dashboard, online, true);
    EXPECT_EQ(online.squares, 1) << "the dim alone";
    EXPECT_EQ(online.panels, 1);
    dashboard->showTab(ServiceDashboard::kProfile);
    press(SDLK_RETURN);  // the name's keyboard
    Drawn keyboard;
    look(dashboard, keyboard, true);
    EXPECT_GT(keyboard.texts.size(), 40u) << "the keys show";
    EXPECT_EQ(keyboard.squares, 1) << "the dim alone";
    ServiceDashboard::closeOpen();

    qov::Achievements::inst().Initialise();
    app::DashboardOverlay* overlay = app::DashboardOverlay::open(local);
    ASSERT_NE(overlay, nullptr);
    Drawn own;
    look(overlay, own, true);
    app::DashboardOverlay::closeOpen();
    EXPECT_EQ(own.squares, 1) << "the dim alone";
    EXPECT_EQ(own.panels, 1);
    ASSERT_GT(own.texts.size(), 30u);
    for (const std::string& text : own.texts)
        EXPECT_FALSE(text[0] >= 'a' && text[0] <= 'z') << "\"" << text << "\" starts in lower case";
    for (const std::string& text : online.texts)
        EXPECT_FALSE(text[0] >= 'a' && text[0] <= 'z') << "\"" << text << "\" starts in lower case";
}

}  // namespace
