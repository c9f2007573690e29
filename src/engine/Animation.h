#pragma once
// A list of frames shown one after another, and the action that plays it
// on a sprite.

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/SpriteFrame.h"

namespace qe {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             const std::string& name = "");
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return m_vFrames; }
    float delayPerFrame() const { return m_fDelay; }
    const std::string& name() const { return m_strName; }
    float duration() const { return m_fDelay * static_cast<float>(m_vFrames.size()); }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> m_vFrames;
    float m_fDelay = 0.0f;
    std::string m_strName;
};

// Shows frame i from i x delay on; ends after the last frame's delay,
// showing the last frame (or the sprite's earlier frame, if asked).
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation, bool restoreOriginalFrame = false);
    void startWithTarget(Node* target) override;
    void stop() override;
    // The same frames backward.
    Action* reverse() const override;
    Animation* animation() const { return m_pAnimation.get(); }
    // Plays another animation from its next start, lasting as long as it
    // does: one kept action can serve each life of a pooled sprite. Not
    // while it runs.
    void setAnimation(Animation* animation);

protected:
    Animate(Animation* animation, bool restore);
    void update(float t) override;

    RefPtr<Animation> m_pAnimation;
    RefPtr<SpriteFrame> m_pOriginal;
    bool m_bRestore;
    int m_iShown = -1;
};

}  // namespace qe
