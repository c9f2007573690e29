#pragma once
// What the platform's drawing library makes for the engine, held by the
// engine's textures and pictures without knowing what they are. Only the code that makes and uses them (the platform
// layer's, and the engine's own sources) knows; no header says, so nothing that includes the engine takes in a
// platform's headers.

namespace qe {

struct NativeTexture;   // a picture uploaded to draw with
struct NativeImage;     // a decoded picture in memory
struct NativeRenderer;  // what textures are made for and drawn with
struct NativeStream;    // the bytes a picture is read from

}  // namespace qe
