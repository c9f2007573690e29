#pragma once
// The screens reach each other through here, by name, never by including
// each other: each screen registers itself from its own source file with a
// static ScreenRegistration. The same names open a screen from the command
// line (--scene NAME), for tests, screenshots and benchmarks.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qe {
class Node;
}

namespace qov {

// What the screen being opened is told. A screen opened on its own (from
// the command line, or as the first scene) loads what it needs itself and
// shows sample figures; one opened by another screen is handed the
// finished game's figures where it shows them.
struct ScreenArgs {
    bool onItsOwn = true;
    unsigned long long score = 0;
    unsigned long tags = 0;
    unsigned int chain = 0;

    static ScreenArgs fromFlow() { return ScreenArgs{false}; }
    static ScreenArgs gameResults(unsigned long long score, unsigned long tags, unsigned int chain) {
        return ScreenArgs{false, score, tags, chain};
    }
};

using ScreenFactory = std::function<qe::Node*(const ScreenArgs&)>;

// Registers `factory` under `name`; a later registration of the same name
// replaces the earlier one.
void registerScreen(const std::string& name, ScreenFactory factory);
// A new scene, or nullptr when no screen has that name.
qe::Node* makeScreen(const std::string& name, const ScreenArgs& args = {});
bool hasScreen(const std::string& name);
std::vector<std::string> screenNames();

// Replaces the running scene with the named screen, opened by another one.
// False, and the running scene stays, when no screen has that name.
bool showScreen(const std::string& name, const ScreenArgs& args = ScreenArgs::fromFlow());

struct ScreenRegistration {
    // Takes a factory of the screen's arguments, or one of none.
    template <class Factory>
    ScreenRegistration(const char* name, Factory factory) {
        if constexpr (std::is_invocable_v<Factory, const ScreenArgs&>)
            registerScreen(name, std::move(factory));
        else
            registerScreen(name, [factory = std::move(factory)](const ScreenArgs&) { return factory(); });
    }
};

}  // namespace qov
