#pragma once
// What the scene graph draws on: textured quads, solid quads and points in
// the logical window's points (origin bottom left). The platform's Renderer
// puts them on its drawing library's renderer; the engine's headers know
// nothing of that library.

#include "engine/Geometry.h"

namespace qe {

class Texture2D;

enum class BlendMode { Normal, Additive };

// A rectangle of a texture in pixels, top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Starts a frame (clears the output) and finishes it (draws whatever is
    // still batched).
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // src: rectangle of the texture in pixels; quad: the quad's size in
    // points, local corners (0,0)..(w,h); world: the node's transform to
    // window points; offset moves the quad inside the node.
    virtual void drawTexturedQuad(Texture2D* texture, const PixelRect& src, Point offset, Size quad,
                                  const AffineTransform& world, Color4B color, BlendMode blend, bool flipX = false,
                                  bool flipY = false) = 0;
    virtual void drawSolidQuad(Size quad, const AffineTransform& world, Color4B color) = 0;
    // Square points of the given size in points, at window positions.
    virtual void drawPoints(const Point* points, int count, float pointSize, Color4B color) = 0;
};

}  // namespace qe
