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

// One quad of a run drawn together (a glyph of a label): src in its
// texture's pixels, the quad in points inside the run's node.
struct RunQuad {
    Texture2D* texture = nullptr;
    PixelRect src;
    Point offset;
    Size size;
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
    // A run of quads in one colour whose content is named by `content`
    // (a number no other run's content ever has): a renderer may keep it
    // drawn as one picture for as long as it is drawn alike. By default,
    // quad by quad.
    virtual void drawRun(unsigned content, const RunQuad* quads, int count, const AffineTransform& world, Color4B color,
                         BlendMode blend) {
        (void)content;
        for (int i = 0; i < count; ++i)
            drawTexturedQuad(quads[i].texture, quads[i].src, quads[i].offset, quads[i].size, world, color, blend);
    }
    // Square points of the given size in points, at window positions.
    virtual void drawPoints(const Point* points, int count, float pointSize, Color4B color) = 0;
};

}  // namespace qe
