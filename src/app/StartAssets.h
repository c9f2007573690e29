#pragma once
// The files the first screens cannot do without. When not one of them is
// in any search directory the assets are not there at all (the program
// copied alone, QUOVANA_ASSETS pointing elsewhere): the program says where
// it looked and stops before opening a window. One file missing is only
// logged when it is asked for, and the game goes on.

#include <string>

namespace qe {
class Resources;
}

namespace app {

bool startAssetsFound(const qe::Resources& resources);
// The line to print when they are not: names the directories looked at.
std::string missingAssetsMessage(const qe::Resources& resources);
// The sprite sheets a game cannot be played without (the Blaster and its
// ball, the enemies): missing, cut short or damaged, a game would show an
// empty field and never end. Checked at start, without decoding the
// pictures: the description parses, its picture's chunks are whole and its
// frames fit the picture. Empty when they are sound, else the line to
// print, naming each file and what is wrong with it.
std::string playAssetsProblem(const qe::Resources& resources);
// QUOVANA_ASSETS names a directory without them while another directory
// has them: the warning to give (the run goes on with those), or "".
std::string assetsVariableWarning(const qe::Resources& resources);

}  // namespace app
