#pragma once
// The browser's own audio decoder (Web Audio's decodeAudioData), which works
// off the page's main thread. The page has no threads of ours, and a music
// layer decoded by the mixer there holds the page for a quarter of a second
// on a phone. Built into the browser's program only.

#include <functional>

struct Mix_Chunk;

namespace qe {

// Decodes the sound file at path into a chunk in the open mixer's format
// and sample rate. done runs on the main thread, a few frames later, with
// the chunk (then the receiver's), or with nullptr when the browser could
// not decode it (no decoder, no mixer, a file it does not read): the caller
// then decodes it itself.
void decodeSoundInBrowser(const char* path, std::function<void(Mix_Chunk* chunk)> done);

}  // namespace qe
