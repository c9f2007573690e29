#pragma once
// A floating bitmap-font text: waits for its delay (invisible), then rises
// (or sinks), scales and fades until its lifetime (the duration less 0.3 s)
// is over. Its start is moved as far as needed for the whole text to stay
// at least kViewMargin points inside the view all the way (a tag over a
// ship that is still coming in from above shows below the top edge), and a
// text wider than the view is drawn smaller until it fits.

#include <optional>

#include "engine/BitmapLabel.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace qov {

class TextPopup {
public:
    TextPopup(qe::Node* scene, const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
              float startScale, float endScale, float delay, int z, bool sink);
    // Takes the label out of the scene.
    ~TextPopup();
    TextPopup(const TextPopup&) = delete;
    TextPopup& operator=(const TextPopup&) = delete;

    // False once the popup has finished.
    bool tick(float dt);
    void setEnabled(bool enabled);
    // Starts again from waiting at `at`; enabling is left to the caller.
    void reset(const qe::Point& at);
    // Becomes, enabled, what the constructor makes of these values, its
    // label drawn above the others of its z as a new one would be.
    void show(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour, float startScale,
              float endScale, float delay, int z, bool sink);

    qe::Node* m_pScene;                    // not owned
    qe::RefPtr<qe::BitmapLabel> m_pLabel;  // "MoxaOnePage.fnt"
    float m_fElapsed = 0.0f;               // seconds
    float m_fLifetime = 0.0f;              // seconds
    float m_fStartScale = 1.0f;
    float m_fEndScale = 1.0f;
    float m_fDelay = 0.0f;  // seconds
    bool m_bEnabled = true;
    bool m_bSink = false;  // down at 110 px/s instead of up at 20 px/s

    // Counts the shows, so that who keeps a pointer to a pooled popup can
    // tell whether it still shows the message it was given.
    unsigned m_uShown = 0;

    static constexpr float kViewMargin = 8.0f;  // points

    // The starts (label centres, pixels) from which the whole way stays
    // inside the view; an empty range on an axis where the text cannot fit.
    qe::Rect startRoom() const;
    // Moves the start to `at` as it is, for a caller that has kept it in the
    // room itself (a stack of lines moved as one).
    void placeAt(const qe::Point& at);
    // The box the label will cover `seconds` from now, or nothing while it
    // waits unseen, or once it has finished.
    std::optional<qe::Rect> boxAfter(float seconds) const;
    // Ends it now: hidden, and finished at its next tick.
    void finish();

private:
    // Where the label starts, given where it was asked to: as close as the
    // view allows to `at` (pixels).
    qe::Point startInView(const qe::Point& at) const;
    // Draws a text too wide for the view at the largest scales that fit.
    void fitWidth();
    float scaleAt(float percent) const;
};

}  // namespace qov
