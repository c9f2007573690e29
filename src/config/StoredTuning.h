#pragma once

namespace qov {

class GameGlobal;
// The tuning values that the player's stored choices override at start-up.

// Overwrites BGMVolume from "BGMVol", SFXVolume from "SFXVol" and
// Played_Tutorial from "PLAYEDONCE", each with its default when the key is
// absent, so that the stored choices win over the compiled-in values. A
// stored volume outside 0..1 is clamped into it; one that is not a number
// takes the default.
void applyStoredSettings(GameGlobal& global);

}  // namespace qov
