/*
 * Builds the shared pieces of the front-end screens and runs their entrance slides. A screen adds
 * the background and title, makes its caption buttons, and then passes each element to slideThen
 * with the step that should follow. Builders return null when a picture is missing, and slideThen
 * accepts such a null, so a screen with a missing picture still completes its chain.
 */
#include "frontend/ScreenParts.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "frontend/Backdrop.h"
#include "text/GameText.h"

namespace qov {

namespace screen {

namespace {
// The pill lies 4 points inside the button picture (its glow); captions keep
// a further 8 points from its round ends.
constexpr float kCaptionInset = 12.0f;
// Behind every screen's own children.
constexpr int kBackdropZ = -10;
}  // namespace

void fitWidth(qe::BitmapLabel* label, float width) {
    // The content size is unscaled, so the current scale is applied first. A 300-point text at
    // scale 0.6 draws 180 wide; for a limit of 150 the scale becomes 0.6 * 150 / 180 = 0.5. A
    // label that already fits is never enlarged.
    const float drawn = label->contentSize().width * label->scaleX();
    if (drawn > width && drawn > 0.0f) label->setScale(label->scaleX() * width / drawn);
}

void keepInside(qe::BitmapLabel* label, float windowWidth) {
    const float half = label->contentSize().width * label->scaleX() * 0.5f;
    const float lo = kMargin + half;
    const float hi = windowWidth - kMargin - half;
    // A label too wide for both margins stays where it is; std::clamp requires its lower bound not
    // to exceed the upper.
    if (lo > hi) return;
    const qe::Point at = label->position();
    label->setPosition(std::clamp(at.x, lo, hi), at.y);
}

void addBackdrop(qe::Node* parent) {
    if (Backdrop* backdrop = Backdrop::create()) parent->addChild(backdrop, kBackdropZ);
}

qe::BitmapLabel* makeTextLabel(int textId) {
    return qe::BitmapLabel::create(GameText::sharedManager()->GetText(textId), kLabelFont);
}

qe::MenuItemImage* makeCaptionButton(int textId, float captionScale, qe::MenuItem::Callback callback,
                                     qe::BitmapLabel** caption) {
    // Cleared first, so the caller holds null rather than a stale pointer when the button cannot
    // be made.
    if (caption) *caption = nullptr;
    qe::MenuItemImage* button = qe::MenuItemImage::create(kButtonOff, kButtonOn, std::move(callback));
    if (!button) return nullptr;
    qe::BitmapLabel* label = makeTextLabel(textId);
    const qe::Size size = button->contentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Must precede fitWidth, which measures at the current scale and only reduces it.
    label->setScale(captionScale);
    fitWidth(label, size.width - 2.0f * kCaptionInset);
    label->setColor(kBlack);
    button->addChild(label);
    if (caption) *caption = label;
    return button;
}

qe::Sprite* addBackground(qe::Node* parent, const char* image) {
    addBackdrop(parent);
    qe::Sprite* background = qe::Sprite::create(image);
    if (!background) return nullptr;
    const qe::Size win = qe::Director::inst()->winSize();
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    parent->addChild(background, 0);
    return background;
}

qe::Sprite* addTitle(qe::Node* parent) {
    qe::Sprite* title = qe::Sprite::create(kTitle);
    if (!title) return nullptr;
    const qe::Size win = qe::Director::inst()->winSize();
    // Just above the top edge (computed in double, as the drop's start).
    const double y = static_cast<double>(win.height) + static_cast<double>(title->contentSize().height) * 0.5;
    // The centre sits half the title's height above the window: a 100-point title over a 320-point
    // window starts at y = 370, its lower edge just touching the top.
    title->setPosition(win.width * 0.5f, static_cast<float>(y));
    parent->addChild(title, 1);
    return title;
}

qe::Point titleRestingPlace() {
    const qe::Size win = qe::Director::inst()->winSize();
    return {win.width * 0.5f, win.height - 60.0f};
}

void slideThen(qe::Node* node, qe::Point target, std::function<void()> then) {
    if (!node) {
        // Runs inside this call, before slideThen returns, so whatever the next step uses must
        // already be set up.
        if (then) then();
        return;
    }
    if (!then) {
        node->runAction(qe::MoveTo::create(kSlideTime, target));
        return;
    }
    // The sequence holds the callback back until the move has finished, which is what makes the
    // slides follow one another.
    node->runAction(
        qe::Sequence::create({qe::MoveTo::create(kSlideTime, target), qe::CallFunc::create(std::move(then))}));
}

void playSlideSound() { qe::AudioPlayer::inst()->playEffect(kSlideSound); }

}  // namespace screen

}  // namespace qov
