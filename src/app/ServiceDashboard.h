#pragma once
// The online service's dashboard over the running scene: the world boards
// (today, this week, all time) with the player's rank and neighbours, the
// player's games and what became of each, the achievements with their
// unlock rates, and the profile (the display name, changed on an on-screen
// keyboard; deleting the account, asked first). Touch, keys and controller
// (through DesktopControls); it shows what the service's worker last
// fetched and redraws when that changes.

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "host/ServiceData.h"

namespace qhost {
class LocalService;
class RemoteService;
}  // namespace qhost

namespace app {

class ServiceDashboard : public qe::Layer {
public:
    static constexpr int kZOrder = 10000;
    static constexpr int kTouchPriority = -1024;
    enum Tab { kToday, kWeek, kAllTime, kGames, kAchievements, kProfile, kTabCount };
    enum class Mode { Browse, Typing, Confirming };
    enum class Move { Left, Right, Up, Down, Confirm, Back };
    static constexpr int kMaxNameLength = 16;

    static ServiceDashboard* open(qhost::RemoteService& service, const qhost::LocalService& local);
    static bool closeOpen();
    static ServiceDashboard* current();

    // Keys and controller: arrows move, confirm chooses, back leaves
    // (typing or the question first, then the dashboard).
    void control(Move move);

    void showTab(Tab tab) {
        m_eTab = tab;
        m_eMode = Mode::Browse;
        rebuild();
    }
    // What is shown (tests).
    Tab tab() const { return m_eTab; }
    Mode mode() const { return m_eMode; }
    const std::string& typedName() const { return m_strTyped; }
    std::vector<std::string> shownTexts() const;
    // Draws what the service last said again, if it changed.
    void update(float dt) override;
    // Chooses what a touch at `at` (window points) touches.
    void tapAt(qe::Point at);

    bool touchBegan(qe::Touch* touch) override;
    void touchEnded(qe::Touch* touch) override;
    void onExit() override;

    // The on-screen keyboard's keys, row by row ("<" rubs out, ">" is done).
    static const std::vector<std::string>& keyboardRows();

private:
    bool initWith(qhost::RemoteService& service, const qhost::LocalService& local);
    void registerWithTouchDispatcher() override;
    void rebuild();
    void buildBoard(const qhost::Board& board, float top);
    void buildGames(float top);
    void buildAchievements(float top);
    void buildProfile(float top);
    void buildKeyboard(float top);
    void buildConfirm();
    qe::Node* text(const std::string& s, qe::Point at, float scale, qe::Color3B colour, float anchorX = 0.0f,
                   float maxWidth = 0.0f);
    void button(const std::string& s, qe::Rect rect, bool focused, std::function<void()> action);
    void typeKey(const std::string& key);

    qhost::RemoteService* m_pService = nullptr;
    const qhost::LocalService* m_pLocal = nullptr;
    qhost::DashboardView m_view;
    unsigned m_uShown = ~0u;
    std::string m_strLanguage;
    Tab m_eTab = kAllTime;
    Mode m_eMode = Mode::Browse;
    int m_iFocus = 0;   // the profile's button, or the question's answer
    int m_iKeyRow = 0;  // on the keyboard
    int m_iKeyColumn = 0;
    std::string m_strTyped;
    qe::Node* m_pContent = nullptr;
    struct Hit {
        qe::Rect rect;
        std::function<void()> action;
    };
    std::vector<Hit> m_vHits;
};

}  // namespace app
