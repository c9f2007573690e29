#include "engine/Action.h"

namespace qe {

void Action::startWithTarget(Node* target) {
    m_pTarget = target;
    m_bDone = false;
}

void Action::stop() { m_pTarget = nullptr; }

}  // namespace qe
