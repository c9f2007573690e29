#pragma once
// Pieces every front-end screen is built from: the one label font, the
// caption buttons, the title that drops in, and the 0.3 s slides that chain
// one screen element after another.

#include <functional>

#include "engine/BitmapLabel.h"
#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "text/TextId.h"

namespace qov {

namespace screen {

inline constexpr const char* kLabelFont = "MoxaOnePage.fnt";
inline constexpr const char* kButtonOff = "Button_Off.png";
inline constexpr const char* kButtonOn = "Button_On.png";
inline constexpr const char* kBackground = "FE_UPDATE.png";
inline constexpr const char* kTitle = "TITLE_GRAPHIC.png";
inline constexpr const char* kSlideSound = "QOV_MENU_SLIDE.ogg";
// Every entrance slide lasts this long (seconds).
inline constexpr float kSlideTime = 0.3f;
// Pixels per metre of the physics world; screens log it at set-up.
inline constexpr double kLoggedPTMRatio = 32.0;

// The panel the front-end backgrounds draw (window points, origin bottom
// left): 8 points in from the window's edges, so what keeps the screens'
// 16 points of margin sits inside it.
inline constexpr qe::Rect kPanel{8.0f, 8.0f, 464.0f, 304.0f};
// Labels and buttons keep this far from the window's edges (points).
inline constexpr float kMargin = 16.0f;
// The panel of the pause picture.
inline constexpr qe::Rect kPausePanel{120.0f, 108.0f, 240.0f, 200.0f};

inline constexpr qe::Color3B kBlack{0, 0, 0};
inline constexpr qe::Color3B kOrange{255, 127, 0};
// Text on the dark panel: light, as the font's outline is made for.
inline constexpr qe::Color3B kPanelText{255, 255, 255};
inline constexpr qe::Color3B kPanelHint{150, 175, 215};

// A label in the game's font showing text `textId` of the chosen language.
qe::BitmapLabel* makeTextLabel(int textId);
inline qe::BitmapLabel* makeTextLabel(TextId textId) { return makeTextLabel(static_cast<int>(textId)); }

// A "Button_Off" / "Button_On" item with a black caption of text
// `textId` centred on it at `captionScale`, or smaller where a long text
// would run off the pill. nullptr when the button image is missing; the
// caption goes to *caption when asked for.
qe::MenuItemImage* makeCaptionButton(int textId, float captionScale, qe::MenuItem::Callback callback,
                                     qe::BitmapLabel** caption = nullptr);
inline qe::MenuItemImage* makeCaptionButton(TextId textId, float captionScale, qe::MenuItem::Callback callback,
                                            qe::BitmapLabel** caption = nullptr) {
    return makeCaptionButton(static_cast<int>(textId), captionScale, std::move(callback), caption);
}

// Makes `label` (at its current scale) no wider than `width` points.
void fitWidth(qe::BitmapLabel* label, float width);
// Moves `label` sideways, if it must, so that it keeps kMargin from the
// window's left and right edges (where it fits at all).
void keepInside(qe::BitmapLabel* label, float windowWidth);

// The full-screen background centred in the window at z-order 0 of
// `parent`, over the drifting backdrop; the backdrop alone when the picture
// is missing.
qe::Sprite* addBackground(qe::Node* parent, const char* image = kBackground);
// The drifting tiles behind everything of `parent`.
void addBackdrop(qe::Node* parent);

// The title just above the top edge of the window, at z-order 1 of
// `parent`; nullptr when the picture is missing.
qe::Sprite* addTitle(qe::Node* parent);
// Where the title ends its drop.
qe::Point titleRestingPlace();

// Moves `node` to `target` over kSlideTime, then calls `then`. With no
// node the chain does not stall: `then` runs at once.
void slideThen(qe::Node* node, qe::Point target, std::function<void()> then);

void playSlideSound();

// A new scene of the paged screen T (its scene() holds one T) showing page
// `index` from 0; for screenshots and tests.
template <typename T>
qe::Scene* sceneAtPage(int index) {
    qe::Scene* scene = T::scene();
    if (!scene->children().empty())
        if (auto* layer = dynamic_cast<T*>(scene->children().front().get())) layer->showPage(index);
    return scene;
}

}  // namespace screen

}  // namespace qov
