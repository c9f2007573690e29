/*
 * Keeps m_vContacts up to date during the physics step, adding a fixture pair when a contact
 * begins and taking out one equal pair when it ends.
 */
#include "game/ContactListener.h"

#include <algorithm>

namespace qov {

void ContactListener::BeginContact(b2Contact* contact) {
    m_vContacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void ContactListener::EndContact(b2Contact* contact) {
    const contactData pair{contact->GetFixtureA(), contact->GetFixtureB()};
    auto it = std::find(m_vContacts.begin(), m_vContacts.end(), pair);
    if (it != m_vContacts.end()) m_vContacts.erase(it);
}

}  // namespace qov
