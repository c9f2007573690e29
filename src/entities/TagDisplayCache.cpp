#include "entities/TagDisplayCache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "config/GameGlobal.h"
#include "text/GameText.h"

namespace qov {

namespace {

constexpr TextId kTagTextId = TextId::TagDisplay;
constexpr float kTagDuration = 0.7f;  // seconds: 0.4 s on screen
constexpr qe::Color3B kTagColour{255, 255, 0};
constexpr float kTagStartScale = 0.75f;
constexpr float kTagEndScale = 1.0f;
constexpr int kTagZ = 11;

// Steps between the places a label may try (points).
constexpr float kMoveStep = 5.0f;
constexpr int kMoveSteps = static_cast<int>(TagDisplayCache::kMoveRadius / kMoveStep);

// Every move within the radius, nearest first; of two as near, the one
// upward (the way the label rises), then the one less sideways.
struct Move {
    float dx;
    float dy;
};
std::vector<Move> makeMoves() {
    std::vector<Move> moves;
    for (int i = -kMoveSteps; i <= kMoveSteps; ++i)
        for (int j = -kMoveSteps; j <= kMoveSteps; ++j) {
            const Move move{static_cast<float>(i) * kMoveStep, static_cast<float>(j) * kMoveStep};
            if (move.dx * move.dx + move.dy * move.dy <=
                TagDisplayCache::kMoveRadius * TagDisplayCache::kMoveRadius + 0.01f)
                moves.push_back(move);
        }
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        const float da = a.dx * a.dx + a.dy * a.dy;
        const float db = b.dx * b.dx + b.dy * b.dy;
        if (da != db) return da < db;
        if (a.dy != b.dy) return a.dy > b.dy;
        return std::fabs(a.dx) < std::fabs(b.dx);
    });
    return moves;
}

const std::vector<Move>& moves() {
    static const std::vector<Move> table = makeMoves();
    return table;
}

// The part of [0, span] where a + (b - a) * t / span > 0 (a linear function
// of t, a at 0 and b at span), as [lo, hi]; lo > hi when there is none.
void keepWherePositive(float a, float b, float span, float& lo, float& hi) {
    if (a > 0.0f && b > 0.0f) return;
    if (a <= 0.0f && b <= 0.0f) {
        lo = 1.0f;
        hi = 0.0f;
        return;
    }
    const float cross = span * a / (a - b);
    if (a > 0.0f)
        hi = std::min(hi, cross);
    else
        lo = std::max(lo, cross);
}

// Whether two labels showing cover each other at any moment while both
// show. A tag label has no delay, so its place and scale change linearly
// over its life, and so does each of the four tests of two boxes meeting:
// the moments they meet form one span, found from the two ends exactly.
bool meet(const TextPopup& a, const TextPopup& b) {
    const float span = std::max(0.0f, std::min(a.m_fLifetime - a.m_fElapsed, b.m_fLifetime - b.m_fElapsed));
    const std::optional<qe::Rect> a0 = a.boxAfter(0.0f);
    const std::optional<qe::Rect> b0 = b.boxAfter(0.0f);
    const std::optional<qe::Rect> a1 = a.boxAfter(span);
    const std::optional<qe::Rect> b1 = b.boxAfter(span);
    if (!a0 || !b0) return false;
    if (!a1 || !b1 || span <= 0.0f)
        return a0->minX() < b0->maxX() && b0->minX() < a0->maxX() && a0->minY() < b0->maxY() && b0->minY() < a0->maxY();
    float lo = 0.0f;
    float hi = span;
    keepWherePositive(b0->maxX() - a0->minX(), b1->maxX() - a1->minX(), span, lo, hi);
    keepWherePositive(a0->maxX() - b0->minX(), a1->maxX() - b1->minX(), span, lo, hi);
    keepWherePositive(b0->maxY() - a0->minY(), b1->maxY() - a1->minY(), span, lo, hi);
    keepWherePositive(a0->maxY() - b0->minY(), a1->maxY() - b1->minY(), span, lo, hi);
    return lo < hi;
}

}  // namespace

TagDisplayCache::TagDisplayCache(qe::Node* scene) {
    for (int i = 0; i < 2 * GameGlobal::inst().MaxEnemies.m_iValue; ++i) {
        auto* popup = new TextPopup(scene, qe::Point(0.0f, 0.0f), GameText::sharedManager()->GetText(kTagTextId),
                                    kTagDuration, kTagColour, kTagStartScale, kTagEndScale, 0.0f, kTagZ, false);
        popup->setEnabled(false);
        m_sFree.insert(popup);
    }
    m_vShowing.reserve(m_sFree.size());
    moves();  // the table is made now, not at the first tag
}

TagDisplayCache::~TagDisplayCache() {
    for (TextPopup* popup : m_sFree) delete popup;
    for (TextPopup* popup : m_sInUse) delete popup;
    m_sFree.clear();
    m_sInUse.clear();
}

TextPopup* TagDisplayCache::getInst() {
    if (m_sFree.empty()) return nullptr;
    // The set's own node moves over: lending allocates nothing.
    auto node = m_sFree.extract(m_sFree.begin());
    TextPopup* popup = node.value();
    m_sInUse.insert(std::move(node));
    return popup;
}

void TagDisplayCache::show(TextPopup* popup, const qe::Point& at) {
    if (!popup) return;
    popup->reset(at);
    popup->setEnabled(true);
    if (!m_bKeepApart || !popup->m_pLabel) return;

    std::vector<TextPopup*>& others = m_vShowing;
    others.clear();
    for (TextPopup* other : m_sInUse)
        if (other != popup && other->boxAfter(0.0f)) others.push_back(other);
    const auto clear = [&] {
        return std::none_of(others.begin(), others.end(), [&](const TextPopup* other) { return meet(*popup, *other); });
    };
    if (clear()) return;

    // The nearest place within the radius that covers none of them, kept in
    // the view as every label is.
    const qe::Point asked = popup->m_pLabel->position();
    const qe::Rect room = popup->startRoom();
    for (const Move& move : moves()) {
        qe::Point place{asked.x + move.dx, asked.y + move.dy};
        if (room.size.width >= 0.0f) place.x = std::clamp(place.x, room.minX(), room.maxX());
        if (room.size.height >= 0.0f) place.y = std::clamp(place.y, room.minY(), room.maxY());
        popup->placeAt(place);
        if (clear()) return;
    }
    // No room: over its own ship, and the older labels it covers end.
    popup->placeAt(asked);
    for (TextPopup* other : others)
        if (meet(*popup, *other)) other->finish();
}

bool TagDisplayCache::returnInst(TextPopup* popup) {
    if (!popup) return false;
    if (auto node = m_sInUse.extract(popup); !node.empty()) {
        m_sFree.insert(std::move(node));
        return true;
    }
    // Already back (returned twice): nothing to do. A popup this pool never
    // lent must not join it, or the pool would delete what it does not own.
    return m_sFree.count(popup) != 0;
}

}  // namespace qov
