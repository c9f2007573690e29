/*
 * Lends popups from a stack of hidden ones and takes them back once their tick returns false. A
 * popup is in exactly one of two vectors: show moves it to the showing one, tick moves it back,
 * and clear deletes from both. prepare has to come first, since it sets the scene that show
 * requires.
 */
#include "entities/PopupPool.h"

#include "entities/TextPopup.h"

namespace qov {

namespace {

// Room in each label's text and glyph list, so a message of up to this many
// bytes shows without allocating.
constexpr const char* kRoom = "________________________________________________";

}  // namespace

PopupPool::~PopupPool() { clear(); }

TextPopup* PopupPool::make() {
    auto* popup = new TextPopup(m_pScene, qe::Point(0.0f, 0.0f), kRoom, 1.0f, qe::Color3B{255, 255, 255}, 1.0f, 1.0f,
                                0.0f, 0, false);
    if (popup->m_pLabel) popup->m_pLabel->setString("");
    popup->setEnabled(false);
    return popup;
}

void PopupPool::prepare(qe::Node* scene, int count) {
    m_pScene = scene;
    m_vShowing.reserve(m_vShowing.size() + static_cast<std::size_t>(count));
    // Both vectors get room for the full count, since all the popups may be on either side at
    // once.
    m_vFree.reserve(m_vFree.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) m_vFree.push_back(make());
}

TextPopup* PopupPool::show(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                           float startScale, float endScale, float delay, int z, bool sink) {
    if (!m_pScene) return nullptr;
    TextPopup* popup = nullptr;
    if (!m_vFree.empty()) {
        popup = m_vFree.back();
        m_vFree.pop_back();
    } else {
        // The extra popup joins the free ones when it finishes, so the pool keeps its largest size
        // until clear.
        popup = make();
    }
    popup->show(at, text, duration, colour, startScale, endScale, delay, z, sink);
    m_vShowing.push_back(popup);
    return popup;
}

void PopupPool::tick(float dt) {
    // In place and in order; the finished ones hide and go back.
    std::size_t kept = 0;
    // With A, B and C showing and B finished, A stays at 0, C moves to 1 and the size becomes 2. A
    // popup's tick must not call show on this pool, as adding to the vector would break this loop.
    for (TextPopup* popup : m_vShowing) {
        if (popup->tick(dt)) {
            m_vShowing[kept++] = popup;
        } else {
            popup->setEnabled(false);
            m_vFree.push_back(popup);
        }
    }
    m_vShowing.resize(kept);
}

void PopupPool::clear() {
    for (TextPopup* popup : m_vShowing) delete popup;
    for (TextPopup* popup : m_vFree) delete popup;
    m_vShowing.clear();
    m_vFree.clear();
}

}  // namespace qov
