/*
 * Holds the current listener and frame phase as plain globals with no lock; the listener is not
 * owned, so its setter must keep it alive while set.
 */
#include "engine/InputTap.h"

namespace qe {
namespace {
InputTap* s_pTap = nullptr;
FramePhase s_ePhase = FramePhase::Outside;
}  // namespace

void setInputTap(InputTap* tap) { s_pTap = tap; }
InputTap* inputTap() { return s_pTap; }
FramePhase framePhase() { return s_ePhase; }
void setFramePhase(FramePhase phase) { s_ePhase = phase; }

void tapOutsideEvent(OutsideEvent event) {
    if (s_pTap) s_pTap->outsideEvent(event);
}

}  // namespace qe
