#include "engine/InputTap.h"

namespace qe {
namespace {
InputTap* s_pTap = nullptr;
bool s_bInFrame = false;
}  // namespace

void setInputTap(InputTap* tap) { s_pTap = tap; }
InputTap* inputTap() { return s_pTap; }
bool inFrame() { return s_bInFrame; }
void setInFrame(bool in) { s_bInFrame = in; }

void tapOutsideEvent(OutsideEvent event) {
    if (s_pTap) s_pTap->outsideEvent(event);
}

}  // namespace qe
