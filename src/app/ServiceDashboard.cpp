/*
 * Draws the online service's pages from a copied view, m_view, and turns touches and keys into
 * changes of tab, mode and focus. Every redraw goes through rebuild(), which throws the old
 * content node away and draws a new one from the members, while button() records in m_vHits what a
 * touch may choose. update() copies a newer view when the service's version number moves on.
 * Touches arrive through tapAt() and keys through control(), and both change the same members, so
 * either can carry on where the other stopped. Requests such as a rename go to the service, and
 * their results come back in a later view.
 */
#include "app/ServiceDashboard.h"

#include <algorithm>
#include <cstdio>

#include "app/DashboardTexts.h"
#include "app/ServiceOverlay.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "host/LocalService.h"
#include "host/RemoteService.h"
#include "replay/ReplayRecorder.h"
#include "results/Achievements.h"
#include "results/ScoreText.h"

using namespace qov;

namespace app {

namespace {

constexpr const char* kFont = "MoxaOnePage.fnt";
// The front end's dark panel: deep blue, a cyan rim, white and grey text,
// yellow for the player's own.
constexpr qe::Color3B kCyan{63, 224, 255};
constexpr qe::Color3B kWhite{255, 255, 255};
constexpr qe::Color3B kGrey{120, 130, 150};
constexpr qe::Color3B kYellow{255, 226, 61};
constexpr qe::Color3B kRed{255, 96, 96};
constexpr qe::Color4B kButton{26, 46, 96, 255};
constexpr qe::Color4B kFocused{40, 120, 170, 255};
// The margins in points, 432 apart. The tabs share that width, and right-aligned text ends at
// kRight.
constexpr float kLeft = 24.0f;
constexpr float kRight = 456.0f;
constexpr float kRow = 16.0f;
// The buttons' and tabs' picture, drawn rounded in three slices; its ends
// are this wide (points), at the picture's height.
constexpr const char* kKeyOff = "DashButton_Off.png";
constexpr const char* kKeyOn = "DashButton_On.png";
constexpr float kKeyEnd = 8.0f;

// The open dashboard, or null. It does not own it: the scene does, so closeOpen() and onExit()
// must clear it before it can dangle.
ServiceDashboard* s_pOpen = nullptr;

// Indexed by Tab, so the order here must follow the enum's. A tab added to one and not the other
// would carry the wrong heading.
const DashText kTabTexts[ServiceDashboard::kTabCount] = {DashText::Today, DashText::Week,         DashText::AllTime,
                                                         DashText::Games, DashText::Achievements, DashText::Profile};

// The place with a full stop, as in "7." for rank 7. The cast makes the argument match %lld
// whatever integer type the rank has.
std::string rowText(const qhost::BoardRow& row) {
    char rank[24];
    std::snprintf(rank, sizeof rank, "%lld.", static_cast<long long>(row.rank));
    return rank;
}

// A rounded button's face over `rect`; false (nothing added) without its
// picture.
bool addRoundedKey(qe::Node* parent, const qe::Rect& rect, bool focused) {
    qe::Texture2D* texture = qe::TextureCache::inst()->addImage(focused ? kKeyOn : kKeyOff);
    // The sizes are checked before anything is added, since the scales below are worked out from
    // them. button() then draws a plain rectangle instead.
    if (!texture || rect.size.width <= 0.0f || rect.size.height <= 0.0f) return false;
    // Three slices of the picture: its round ends at the button's height,
    // its middle stretched between them.
    const int wide = texture->pixelsWide();
    const int high = texture->pixelsHigh();
    // In pixels of the picture, and kept under half its width so that the middle slice has at
    // least two pixels to stretch. With a content scale of 2, a picture 64 wide gives min(16, 31)
    // = 16, and one 20 wide gives min(16, 9) = 9, leaving a middle of 2.
    const int end = std::min(static_cast<int>(kKeyEnd * qe::kContentScale), wide / 2 - 1);
    const float scale = rect.size.height / texture->contentSize().height;
    // The ends scale with the button's height, which keeps them round. On a very narrow button
    // they stop at half its width each, and the middle comes to nothing.
    const float endWidth = std::min(end / qe::kContentScale * scale, rect.size.width * 0.5f);
    const float middle = rect.size.width - 2.0f * endWidth;
    const struct {
        qe::PixelRect source;
        float x;      // left edge, points from the button's
        float width;  // points
    } slices[] = {
        {{0, 0, end, high}, 0.0f, endWidth},
        {{end, 0, wide - 2 * end, high}, endWidth, middle},
        {{wide - end, 0, end, high}, endWidth + middle, endWidth},
    };
    for (const auto& slice : slices) {
        // A middle of no width would only add a sprite scaled to zero.
        if (slice.width <= 0.0f) continue;
        qe::SpriteFrame* frame = qe::SpriteFrame::create(
            texture, slice.source, {0, 0}, {static_cast<float>(slice.source.w), static_cast<float>(high)});
        qe::Sprite* piece = qe::Sprite::createWithSpriteFrame(frame);
        if (!piece) return false;
        const qe::Size size = piece->contentSize();
        piece->setScaleX(slice.width / size.width);
        piece->setScaleY(scale);
        piece->setPosition(rect.origin.x + slice.x + slice.width * 0.5f, rect.origin.y + rect.size.height * 0.5f);
        parent->addChild(piece, 1);
    }
    return true;
}

}  // namespace

// Each byte of a row is one key, since buildKeyboard() and control() index the strings directly; a
// character of several bytes would fall apart into several keys. Rows may differ in length, but
// none may be empty, because control() takes remainders by the length.
const std::vector<std::string>& ServiceDashboard::keyboardRows() {
    static const std::vector<std::string> rows = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ.!?-", "0123456789", " <>"};
    return rows;
}

ServiceDashboard* ServiceDashboard::current() { return s_pOpen; }

// Returns null without a running scene, and a dashboard already open then stays as it was. Both
// services are kept by address, so they must outlive the dashboard.
ServiceDashboard* ServiceDashboard::open(qhost::RemoteService& service, const qhost::LocalService& local) {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return nullptr;
    // The old one goes before the new one starts. Its onExit() tells the service that the
    // dashboard is closed, and coming after the new one's initWith() that would undo the news that
    // one is open.
    closeOpen();
    auto* dashboard = new ServiceDashboard();
    dashboard->initWith(service, local);
    dashboard->autorelease();
    scene->addChild(dashboard, kZOrder);
    s_pOpen = dashboard;
    return dashboard;
}

bool ServiceDashboard::closeOpen() {
    if (!s_pOpen) return false;
    ServiceDashboard* dashboard = s_pOpen;
    // Cleared before the removal, which may destroy the object, so that current() cannot hand out
    // a dashboard on its way out.
    s_pOpen = nullptr;
    dashboard->removeFromParent(true);
    return true;
}

bool ServiceDashboard::initWith(qhost::RemoteService& service, const qhost::LocalService& local) {
    qe::Layer::init();
    m_pService = &service;
    m_pLocal = &local;
    m_strLanguage = replay::ReplayRecorder::inst().language();
    setTouchEnabled(true);
    addServicePanel(this);
    // Paired with the false in onExit().
    service.setDashboardOpen(true);
    m_view = service.view();
    m_uShown = service.viewVersion();
    rebuild();
    scheduleUpdate();
    return true;
}

// Runs each frame but costs one comparison until the version changes. A redraw leaves tab, mode,
// focus and typed text alone, so fresh data does not interrupt somebody typing.
void ServiceDashboard::update(float) {
    if (!m_pService || m_pService->viewVersion() == m_uShown) return;
    // The number is taken before the view. If the service publishes between the two, the newer
    // view is held under the older number, and the next frame just draws it once more; the other
    // way round that change would be missed.
    m_uShown = m_pService->viewVersion();
    m_view = m_pService->view();
    rebuild();
}

// `anchorX` sets which part of the text sits at `at`: 0 its left edge, 0.5 its middle, 1 its right
// edge. A `maxWidth` of 0 means no limit.
qe::Node* ServiceDashboard::text(const std::string& s, qe::Point at, float scale, qe::Color3B colour, float anchorX,
                                 float maxWidth) {
    qe::BitmapLabel* label = qe::BitmapLabel::create(s, kFont);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(at);
    // Long words (a language's, a player's name) shrink to keep the margins.
    const float width = label->contentSize().width * scale;
    // A label 500 wide at scale 0.4 takes 200 points; with a limit of 150 the scale becomes 0.4 *
    // 150 / 200 = 0.3.
    if (maxWidth > 0.0f && width > maxWidth) scale *= maxWidth / width;
    label->setScale(scale);
    label->setColor(colour);
    // Above the button faces, which are added at 1.
    m_pContent->addChild(label, 2);
    return label;
}

// Draws into m_pContent and records the same rectangle for tapAt(), so what is seen and what can
// be touched agree. The action outlives this call and must capture its values by copy.
void ServiceDashboard::button(const std::string& s, qe::Rect rect, bool focused, std::function<void()> action) {
    if (!addRoundedKey(m_pContent, rect, focused)) {
        qe::LayerColor* back = qe::LayerColor::create(focused ? kFocused : kButton, rect.size);
        back->setPosition(rect.origin);
        m_pContent->addChild(back, 1);
    }
    text(s, {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f}, 0.4f,
         focused ? kWhite : qe::Color3B{200, 210, 230}, 0.5f, rect.size.width - 8.0f);
    m_vHits.push_back({rect, std::move(action)});
}

// Must follow every change to the members it draws from, as nothing on the page is altered in
// place. It may run from inside a button's action, which is why tapAt() works on a copy of the
// hits.
void ServiceDashboard::rebuild() {
    if (m_pContent) m_pContent->removeFromParent(true);
    m_pContent = qe::Node::create();
    addChild(m_pContent, 2);
    // The old rectangles go with the old content, or a touch could still reach a button no longer
    // drawn.
    m_vHits.clear();
    const qe::Size win = qe::Director::inst()->winSize();
    const std::string& lang = m_strLanguage;
    std::string title = dashText(DashText::Title, lang);
    if (!m_view.name.empty()) title += "  -  " + m_view.name;
    text(title, {kLeft, win.height - 30}, 0.55f, kCyan, 0.0f, 330.0f);
    button(dashText(DashText::Close, lang), {kRight - 70, win.height - 40, 70, 20}, false, [] { closeOpen(); });
    // The tabs.
    const float tabWidth = (kRight - kLeft) / static_cast<float>(kTabCount);
    // Six tabs share 432 points, 72 each, and a point left free at either side makes each button
    // 70 wide. The third (t = 2) starts at 24 + 144 + 1 = 169.
    for (int t = 0; t < kTabCount; ++t) {
        button(dashText(kTabTexts[t], lang), {kLeft + t * tabWidth + 1, win.height - 66, tabWidth - 2, 20}, t == m_eTab,
               [this, t] {
                   m_eTab = static_cast<Tab>(t);
                   m_eMode = Mode::Browse;
                   m_iFocus = 0;
                   rebuild();
               });
    }
    const float top = win.height - 84;
    switch (m_eTab) {
        case kToday: buildBoard(m_view.boards[qhost::DashboardView::kDay], top); break;
        case kWeek: buildBoard(m_view.boards[qhost::DashboardView::kWeek], top); break;
        case kAllTime: buildBoard(m_view.boards[qhost::DashboardView::kAll], top); break;
        case kGames: buildGames(top); break;
        case kAchievements: buildAchievements(top); break;
        // The keyboard takes the profile's place while typing. The question about deleting keeps
        // the profile drawn and is laid over it below.
        case kProfile: m_eMode == Mode::Typing ? buildKeyboard(top) : buildProfile(top); break;
        case kTabCount: break;
    }
    const std::string status = statusText(m_view, lang);
    if (!status.empty()) text(status, {win.width * 0.5f, 28}, 0.38f, m_view.offline ? kRed : kGrey, 0.5f, 420.0f);
    // Last, because it empties m_vHits: a button added after it could be touched behind the
    // question.
    if (m_eMode == Mode::Confirming) buildConfirm();
}

// The best rows go on the left, and the player's rank and neighbours on the right from x = 306.
// The two halves are filled separately, so an empty list of best rows still gets its right side.
void ServiceDashboard::buildBoard(const qhost::Board& board, float top) {
    const std::string& lang = m_strLanguage;
    // A board not fetched yet (offline, connecting) says nothing of itself:
    // the line at the bottom says why.
    if (!board.loaded) return;
    if (board.top.empty()) {
        text(dashText(DashText::EmptyBoard, lang), {kLeft + 8, top}, 0.42f, kGrey);
    }
    float y = top;
    for (const qhost::BoardRow& row : board.top) {
        // Matched by the player's id and not by name, so another player with the same name is not
        // marked yellow.
        const bool mine = row.player == m_view.playerId;
        const qe::Color3B colour = mine ? kYellow : kWhite;
        text(rowText(row), {kLeft + 30, y}, 0.4f, colour, 1.0f);
        text(row.name, {kLeft + 36, y}, 0.4f, colour, 0.0f, 150.0f);
        text(scoreWithCommas(row.score), {290, y}, 0.4f, colour, 1.0f);
        y -= kRow;
    }
    // The player's place, and those just above and below.
    const float x = 306.0f;
    char line[96];
    if (board.rank > 0) {
        // The translated text is itself the format, so in every language it must take two ints,
        // the rank and then the total. The casts keep the arguments to that type.
        std::snprintf(line, sizeof line, dashText(DashText::YouRank, lang).c_str(), static_cast<int>(board.rank),
                      static_cast<int>(board.total));
        text(line, {x, top}, 0.42f, kYellow, 0.0f, kRight - x);
    } else {
        // A rank of 0 or less means the player has no place on this board.
        text(dashText(DashText::NoRow, lang), {x, top}, 0.34f, kGrey, 0.0f, kRight - x);
    }
    float ny = top - kRow - 2;
    for (const qhost::BoardRow& row : board.around) {
        const bool mine = row.player == m_view.playerId;
        const qe::Color3B colour = mine ? kYellow : kWhite;
        text(rowText(row) + " " + row.name, {x, ny}, 0.34f, colour, 0.0f, 80.0f);
        text(scoreWithCommas(row.score), {kRight, ny}, 0.34f, colour, 1.0f);
        ny -= kRow - 2;
    }
}

void ServiceDashboard::buildGames(float top) {
    const std::string& lang = m_strLanguage;
    if (m_view.submissions.empty()) text(dashText(DashText::NoGames, lang), {kLeft + 8, top}, 0.42f, kGrey);
    float y = top;
    // Eleven lines at most, 17 points apart, the last 170 below the first. They are taken from the
    // front, in the order the service gives.
    for (size_t i = 0; i < m_view.submissions.size() && i < 11; ++i) {
        const qhost::SubmissionLine& line = m_view.submissions[i];
        using State = qhost::SubmissionLine::State;
        // White for a result that stood, red for one that did not, grey for every other state.
        const qe::Color3B colour = line.state == State::OnBoard || line.state == State::Verified        ? kWhite
                                   : line.state == State::Rejected || line.state == State::Unverifiable ? kRed
                                                                                                        : kGrey;
        text(submissionText(line, lang), {kLeft + 8, y}, 0.4f, colour, 0.0f, kRight - kLeft - 16);
        y -= kRow + 1;
    }
}

// What is unlocked comes from the local service and the percentages from the fetched view, so
// without fetched rates the list is still complete and merely lacks its percentages.
void ServiceDashboard::buildAchievements(float top) {
    const std::string& lang = m_strLanguage;
    const Achievements& achievements = Achievements::inst();
    if (m_view.players > 0) {
        char players[48];
        std::snprintf(players, sizeof players, dashText(DashText::Players, lang).c_str(),
                      static_cast<int>(m_view.players));
        text(players, {kRight, top + 2}, 0.32f, kGrey, 1.0f);
    }
    for (int i = 0; i < Achievements::kAchievementCount; ++i) {
        const achvEntry& entry = achievements.m_aEntries[i];
        const bool done = m_pLocal && m_pLocal->isUnlocked(entry.m_strId);
        const float x = kLeft + static_cast<float>(i / 15) * 216.0f;
        const float y = top - 10 - static_cast<float>(i % 15) * 12.5f;
        // Entries and names share one index; the name stands in where an entry has no text.
        const std::string name = entry.m_strText.empty() ? achievements.m_aNames[i] : entry.m_strText;
        text(name, {x, y}, 0.3f, done ? kWhite : kGrey, 0.0f, 150.0f);
        for (const qhost::AchievementRate& rate : m_view.rates)
            if (rate.id == entry.m_strId) {
                char percent[16];
                // The rate is a fraction, and adding a half rounds it to the nearest whole: 0.126
                // becomes 13.1 and prints as 13%.
                std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(rate.rate * 100.0 + 0.5));
                text(percent, {x + 204, y}, 0.3f, done ? kYellow : kGrey, 1.0f);
            }
    }
}

void ServiceDashboard::buildProfile(float top) {
    const std::string& lang = m_strLanguage;
    text(std::string(dashText(DashText::Name, lang)) + ":", {kLeft + 8, top}, 0.42f, kGrey);
    text(m_view.name.empty() ? "-" : m_view.name, {kLeft + 90, top}, 0.5f, kYellow, 0.0f, 300.0f);
    if (!m_view.playerId.empty()) text(m_view.playerId, {kLeft + 8, top - 18}, 0.3f, kGrey, 0.0f, 400.0f);
    // While the question is up, m_iFocus means its answer, so neither button here may light up for
    // it.
    const bool focus = m_eMode == Mode::Browse;
    button(dashText(DashText::ChangeName, lang), {kLeft + 8, top - 62, 200, 24}, focus && m_iFocus == 0, [this] {
        m_eMode = Mode::Typing;
        // Typing starts from the present name, so a small change need not be typed whole.
        m_strTyped = m_view.name;
        m_iKeyRow = m_iKeyColumn = 0;
        rebuild();
    });
    button(dashText(DashText::DeleteAccount, lang), {kLeft + 8, top - 96, 200, 24}, focus && m_iFocus == 1, [this] {
        m_eMode = Mode::Confirming;
        // The question opens on "keep", so confirming twice by accident deletes nothing.
        m_iFocus = 1;
        rebuild();
    });
    if (!m_view.nameError.empty()) {
        // Being offline has its own words; every other reason is told as a name that will not do.
        const std::string why =
            m_view.nameError == "offline" ? dashText(DashText::Offline, lang) : dashText(DashText::BadName, lang);
        text(why, {kLeft + 8, top - 124}, 0.36f, kRed, 0.0f, 410.0f);
    }
    if (!m_view.deleteError.empty() && m_view.deleteError == "offline")
        text(dashText(DashText::Offline, lang), {kLeft + 8, top - 140}, 0.36f, kRed, 0.0f, 410.0f);
}

void ServiceDashboard::buildKeyboard(float top) {
    text(m_strTyped + "_", {240, top}, 0.55f, kYellow, 0.5f, 400.0f);
    const std::vector<std::string>& rows = keyboardRows();
    const float keyWidth = 40.0f, keyHeight = 22.0f;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const std::string& row = rows[r];
        // The three keys of the last row share the width of ten: 400 / 3, about 133 points each,
        // less the gap of 3.
        const bool last = r + 1 == static_cast<int>(rows.size());
        // The last row: a wide space, rub out and done.
        const float width = last ? keyWidth * 10 / 3.0f : keyWidth;
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const std::string key(1, row[c]);
            std::string label = key;
            // Only the label differs from the key: the characters " ", "<" and ">" are what
            // typeKey() gets.
            if (last) label = c == 0 ? "___" : c == 1 ? "<-" : dashText(DashText::Ok, m_strLanguage);
            // Rows go downwards, 25 points apart, the first at top - 57.
            const qe::Rect rect{kLeft + 16 + c * width, top - 32 - (r + 1) * (keyHeight + 3), width - 3, keyHeight};
            // The touched key also takes the focus, so keys or a controller go on from there.
            button(label, rect, r == m_iKeyRow && c == m_iKeyColumn, [this, key, r, c] {
                m_iKeyRow = r;
                m_iKeyColumn = c;
                typeKey(key);
            });
        }
    }
}

void ServiceDashboard::buildConfirm() {
    const std::string& lang = m_strLanguage;
    // Over the page, and the only thing a touch reaches while it asks.
    qe::Node* page = m_pContent;
    // text() and button() draw into m_pContent, so it points to a node above the page for as long
    // as the question is drawn.
    m_pContent = qe::Node::create();
    page->addChild(m_pContent, 3);
    // Drops the page's own buttons, the tabs and Close among them, leaving just the two answers.
    m_vHits.clear();
    qe::LayerColor* shade = qe::LayerColor::create({5, 7, 15, 255}, {360, 110});
    shade->setPosition(60, 100);
    m_pContent->addChild(shade, 0);
    text(dashText(DashText::DeleteAsk, lang), {240, 180}, 0.42f, kWhite, 0.5f, 340.0f);
    button(dashText(DashText::Delete, lang), {90, 115, 140, 26}, m_iFocus == 0, [this] {
        m_pService->deleteAccount();
        m_eMode = Mode::Browse;
        m_iFocus = 0;
        rebuild();
    });
    button(dashText(DashText::Keep, lang), {250, 115, 140, 26}, m_iFocus == 1, [this] {
        m_eMode = Mode::Browse;
        m_iFocus = 1;
        rebuild();
    });
    // Back to the whole page, with the question as its child, so the next rebuild() removes both
    // together.
    m_pContent = page;
}

// Takes one key from keyboardRows(), by touch or by control(), and redraws in every case, even
// when the key changed nothing.
void ServiceDashboard::typeKey(const std::string& key) {
    if (key == "<") {
        // Rub out one character (a whole UTF-8 sequence).
        while (!m_strTyped.empty() && (static_cast<unsigned char>(m_strTyped.back()) & 0xC0) == 0x80)
            m_strTyped.pop_back();
        // The loop has dropped the trailing bytes, and this drops the first one. A two-byte
        // letter, C3 89, loses 89 in the loop and C3 here; a plain letter skips the loop. The keys
        // type only ASCII, but the name that typing starts from may hold more.
        if (!m_strTyped.empty()) m_strTyped.pop_back();
    } else if (key == ">") {
        m_eMode = Mode::Browse;
        m_iFocus = 0;
        // An empty or unchanged name just leaves the keyboard. m_view.name is not touched, so the
        // old name stays until update() copies a newer view.
        if (!m_strTyped.empty() && m_strTyped != m_view.name) m_pService->rename(m_strTyped);
    } else if (static_cast<int>(m_strTyped.size()) < kMaxNameLength) {
        // No space first, and none twice in a row (the service's rule).
        if (!(key == " " && (m_strTyped.empty() || m_strTyped.back() == ' '))) m_strTyped += key;
    }
    rebuild();
}

// Moves the focus or acts, by mode, and redraws once at the end. The paths that return early have
// either redrawn already in typeKey() or closed the dashboard, after which no member may be
// touched.
void ServiceDashboard::control(Move move) {
    switch (m_eMode) {
        case Mode::Confirming:
            if (move == Move::Left || move == Move::Right) m_iFocus = 1 - m_iFocus;
            // Back answers "keep": with the focus moved there first, the shared step below cannot
            // delete.
            if (move == Move::Back) m_iFocus = 1;
            if (move == Move::Confirm || move == Move::Back) {
                if (m_iFocus == 0) m_pService->deleteAccount();
                m_eMode = Mode::Browse;
            }
            break;
        case Mode::Typing: {
            const std::vector<std::string>& rows = keyboardRows();
            const int count = static_cast<int>(rows.size());
            if (move == Move::Back) {
                m_eMode = Mode::Browse;
            } else if (move == Move::Confirm) {
                // Safe indexes depend on the clamp below, which keeps the column inside the
                // current row.
                typeKey(std::string(1, rows[m_iKeyRow][m_iKeyColumn]));
                return;
            } else {
                // Adding the count before the remainder keeps it from going negative: up from row
                // 0 gives (0 + 5 - 1) % 5 = 4.
                if (move == Move::Up) m_iKeyRow = (m_iKeyRow + count - 1) % count;
                if (move == Move::Down) m_iKeyRow = (m_iKeyRow + 1) % count;
                const int width = static_cast<int>(rows[m_iKeyRow].size());
                if (move == Move::Left) m_iKeyColumn = (m_iKeyColumn + width - 1) % width;
                if (move == Move::Right) m_iKeyColumn = (m_iKeyColumn + 1) % width;
                // The last row is shorter, so going up from column 7 of the first row lands on
                // column 2, its last key.
                m_iKeyColumn = std::min(m_iKeyColumn, width - 1);
            }
            break;
        }
        case Mode::Browse:
            if (move == Move::Back) {
                closeOpen();
                return;
            }
            if (move == Move::Left) m_eTab = static_cast<Tab>((m_eTab + kTabCount - 1) % kTabCount);
            if (move == Move::Right) m_eTab = static_cast<Tab>((m_eTab + 1) % kTabCount);
            if (m_eTab == kProfile) {
                // Only 0 and 1 occur, so this swaps the two buttons.
                if (move == Move::Up || move == Move::Down) m_iFocus = 1 - m_iFocus;
                if (move == Move::Confirm) {
                    if (m_iFocus == 0) {
                        m_eMode = Mode::Typing;
                        m_strTyped = m_view.name;
                        m_iKeyRow = m_iKeyColumn = 0;
                    } else {
                        m_eMode = Mode::Confirming;
                        m_iFocus = 1;
                    }
                }
            } else if (move == Move::Confirm) {
                // The other tabs have nothing to choose, so confirming leaves the dashboard as
                // Back does.
                closeOpen();
                return;
            }
            break;
    }
    rebuild();
}

void ServiceDashboard::tapAt(qe::Point at) {
    // Over a copy, since the action usually calls rebuild(), which clears m_vHits and would
    // destroy the function while it runs. Close may even end the dashboard itself, so nothing here
    // touches a member after the action.
    for (const Hit& hit : std::vector<Hit>(m_vHits))
        if (hit.rect.containsPoint(at)) {
            hit.action();
            return;
        }
}

namespace {

// Walks the tree depth first, each label before its own children.
void collectTexts(const qe::Node* node, std::vector<std::string>& out) {
    for (const auto& child : node->children()) {
        if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(child.get())) out.push_back(label->string());
        collectTexts(child.get(), out);
    }
}

}  // namespace

// Covers only the content node: the page, and the question over it if one is asked.
std::vector<std::string> ServiceDashboard::shownTexts() const {
    std::vector<std::string> out;
    if (m_pContent) collectTexts(m_pContent, out);
    return out;
}

void ServiceDashboard::registerWithTouchDispatcher() {
    qe::Director::inst()->touchDispatcher().addTargetedHandler(this, kTouchPriority, true);
}

// Claims every touch, on a button or not, so that its end comes to touchEnded().
bool ServiceDashboard::touchBegan(qe::Touch*) { return true; }

// The place of release decides, so a finger can still slide off a button before lifting.
void ServiceDashboard::touchEnded(qe::Touch* touch) { tapAt(touch->location); }

// Also covers a scene that goes away with the dashboard still on it, when closeOpen() was never
// called.
void ServiceDashboard::onExit() {
    if (s_pOpen == this) s_pOpen = nullptr;
    if (m_pService) m_pService->setDashboardOpen(false);
    qe::Layer::onExit();
}

}  // namespace app
