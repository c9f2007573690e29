/*
 * Keeps a map from scene name to factory, filled while static objects are constructed and read
 * later to build a scene or list the names.
 */
#include "app/SceneRegistry.h"

#include <map>

namespace app {

namespace {
// Function-local: registrations run during static initialisation.
std::map<std::string, SceneFactory>& registry() {
    static std::map<std::string, SceneFactory> scenes;
    return scenes;
}
}  // namespace

void registerScene(const std::string& name, SceneFactory factory) { registry()[name] = std::move(factory); }

qe::Node* makeScene(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second();
}

bool hasScene(const std::string& name) { return registry().count(name) != 0; }

// Names come out in ascending string order, the map's own order, not the order of registration.
std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry()) names.push_back(name);
    return names;
}

}  // namespace app
