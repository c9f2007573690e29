/*
 * Keeps a map from screen names to factories and opens screens through it. Registrations fill the
 * map during static start-up; later showScreen looks a name up, builds the scene and hands it to
 * the director.
 */
#include "frontend/ScreenFlow.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"

namespace qov {

namespace {
// Function-local: registrations run during static initialisation.
std::map<std::string, ScreenFactory>& registry() {
    static std::map<std::string, ScreenFactory> screens;
    return screens;
}
}  // namespace

void registerScreen(const std::string& name, ScreenFactory factory) { registry()[name] = std::move(factory); }

qe::Node* makeScreen(const std::string& name, const ScreenArgs& args) {
    auto it = registry().find(name);
    // A factory may also return null; showScreen treats that like an unknown name.
    return it == registry().end() ? nullptr : it->second(args);
}

bool hasScreen(const std::string& name) { return registry().count(name) != 0; }

std::vector<std::string> screenNames() {
    std::vector<std::string> names;
    // The map is ordered, so names come out sorted, whatever order the sources registered in.
    for (const auto& [name, factory] : registry()) names.push_back(name);
    return names;
}

bool showScreen(const std::string& name, const ScreenArgs& args) {
    qe::Node* scene = makeScreen(name, args);
    if (!scene) {
        qe::logPrint(qe::LogPriority::Error, qe::kDefaultLogTag, "No screen named %s", name.c_str());
        return false;
    }
    qe::Director::inst()->replaceScene(scene);
    return true;
}

}  // namespace qov
