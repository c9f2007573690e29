#include "entities/TagDisplayCache.h"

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

}  // namespace

TagDisplayCache::TagDisplayCache(qe::Node* scene) {
    for (int i = 0; i < 2 * GameGlobal::inst().MaxEnemies.m_iValue; ++i) {
        auto* popup = new TextPopup(scene, qe::Point(0.0f, 0.0f), GameText::sharedManager()->GetText(kTagTextId),
                                    kTagDuration, kTagColour, kTagStartScale, kTagEndScale, 0.0f, kTagZ, false);
        popup->setEnabled(false);
        m_sFree.insert(popup);
    }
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
