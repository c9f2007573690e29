/*
 * Plays a list of frames on a sprite by mapping the interval's 0-to-1 fraction to a frame index.
 * Starting remembers the sprite's current frame and shows the first one at once; update then
 * touches the sprite just when the index changes, and stop can put the remembered frame back. On a
 * node that is not a sprite, the action runs its time and shows nothing.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/Sprite.h"

namespace qe {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, const std::string& name) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames)
        if (frame) animation->m_vFrames.emplace_back(frame);
    animation->m_fDelay = delayPerFrame;
    animation->m_strName = name;
    animation->autorelease();
    return animation;
}

Animate* Animate::create(Animation* animation, bool restoreOriginalFrame) {
    if (!animation) return nullptr;
    auto* action = new Animate(animation, restoreOriginalFrame);
    action->autorelease();
    return action;
}

Animate::Animate(Animation* animation, bool restore)
    : IntervalAction(animation->duration()), m_pAnimation(animation), m_bRestore(restore) {}

void Animate::setAnimation(Animation* animation) {
    QE_ASSERT(animation && !m_pTarget, "Animate::setAnimation needs an animation and an action that is not running");
    if (!animation || m_pTarget) return;
    m_pAnimation = animation;
    m_fDuration = animation->duration();
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No frame has index -1, so the update below sets a frame even when the action is started
    // again.
    m_iShown = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    m_pOriginal = sprite ? sprite->displayFrame() : nullptr;
    update(0.0f);
}

void Animate::stop() {
    // Must come before the base stop, which clears m_pTarget.
    if (m_bRestore && m_pOriginal)
        if (auto* sprite = dynamic_cast<Sprite*>(m_pTarget)) sprite->setDisplayFrame(m_pOriginal.get());
    IntervalAction::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_pTarget);
    const auto& frames = m_pAnimation->frames();
    if (!sprite || frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    // With 4 frames, t = 0.5 gives index 2, and t = 1 gives 4, held to 3. The small addition keeps
    // a product such as 1.99999 from falling back to frame 1.
    const int index = std::min(count - 1, static_cast<int>(std::floor(t * static_cast<float>(count) + 1e-4f)));
    if (index != m_iShown) {
        m_iShown = index;
        sprite->setDisplayFrame(frames[static_cast<size_t>(index)].get());
    }
}

Action* Animate::reverse() const {
    std::vector<SpriteFrame*> backward;
    const auto& frames = m_pAnimation->frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) backward.push_back(it->get());
    return create(Animation::create(backward, m_pAnimation->delayPerFrame(), m_pAnimation->name()), m_bRestore);
}

}  // namespace qe
