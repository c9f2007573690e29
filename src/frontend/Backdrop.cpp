#include "frontend/Backdrop.h"

#include "config/GameGlobal.h"
#include "entities/BackgroundScroller.h"

namespace qov {

Backdrop* Backdrop::create() { return qe::createAutoreleased<Backdrop>(&Backdrop::init); }

Backdrop::~Backdrop() = default;

bool Backdrop::init() {
    // The scroller puts its tiles into this node.
    m_pScroller = std::make_unique<BackgroundScroller>(this);
    m_pScroller->SetColour(kTint);
    scheduleUpdate();
    return true;
}

void Backdrop::update(float dt) {
    // The scroller runs at the game's speed; the front end drifts at its own.
    const float gameSpeed = GameGlobal::inst().BgScrollSpeed.m_fValue;
    if (gameSpeed <= 0.0f) return;
    m_pScroller->tick(dt * kDriftSpeed / gameSpeed);
    m_fScrolled += dt * kDriftSpeed;
}

}  // namespace qov
