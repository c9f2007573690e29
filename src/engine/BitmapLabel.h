#pragma once
// Text in a bitmap font (AngelCode .fnt): UTF-8, tinted by the label's
// colour and faded by its opacity. The content size is the laid-out text in
// points, anchored at its centre. A label whose font is missing shows
// nothing but otherwise behaves (its content size is empty).
//
// A font "X.fnt" may have two sibling faces with the same layout in points,
// and the label draws from the one that suits it (faceFor, the one place
// that chooses):
// - "X_Dark.fnt": the same glyph cells without the dark outline baked into
//   the base face, for dark text (black captions on light buttons), whose
//   counters the outline would fill in;
// - "X_Large.fnt": the glyphs at a whole multiple of the size, every metric
//   multiplied alike, for text drawn larger than the base face's resolution.
// A face that is missing, or lacks a glyph of the text, gives way to the
// base face. The content size always comes from the base face.

#include <string>
#include <vector>

#include "engine/FontAtlas.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace qe {

class BitmapLabel : public Node {
public:
    static BitmapLabel* create(const std::string& text, const std::string& fontFile);

    // Lays the text out again only when it changed; reuses its buffers.
    void setString(const std::string& text);
    void setString(const char* text);
    const std::string& string() const { return m_strText; }
    const std::string& fontFile() const { return m_strFont; }
    bool hasFont() const { return m_pFont != nullptr; }

    void draw(Canvas& renderer, const AffineTransform& world) override;

    enum class Face { Base, Dark, Large };
    // The face for text drawn at `drawScale` times its size (points to
    // window points) in `colour`.
    static Face faceFor(float drawScale, const Color3B& colour);
    // The face the last draw used.
    Face drawnFace() const { return m_eDrawnFace; }
    // Loads the sibling faces' pages of `fontFile` ahead of their first use.
    static void preloadFaces(const std::string& fontFile);

private:
    BitmapLabel() = default;
    void relayout();
    // Lays the text out in `face` for drawing; false when it cannot draw it.
    bool useFace(Face face);

    struct FaceData {
        const FontAtlas* font = nullptr;
        std::vector<RefPtr<Texture2D>> pages;
        float pixelsPerPoint = 0.0f;
        bool loaded = false;
    };
    static std::string siblingName(const std::string& fontFile, Face face);
    static const FontAtlas* siblingFont(const std::string& fontFile, Face face);

    std::string m_strText;
    std::string m_strFont;
    const FontAtlas* m_pFont = nullptr;
    std::vector<GlyphQuad> m_vQuads;  // in the face m_eLaidOut
    // m_vQuads as drawn in the face m_eRun, and the number naming that
    // content (0: to be made again).
    void makeRun();
    std::vector<RunQuad> m_vRun;
    unsigned m_uRunContent = 0;
    Face m_eRun = Face::Base;
    float m_fTextHeight = 0.0f;  // points
    FaceData m_aFaces[3];
    Face m_eLaidOut = Face::Base;
    Face m_eDrawnFace = Face::Base;
    size_t m_uBaseGlyphs = 0;    // quads of the text in the base face
    unsigned m_uFaceMisses = 0;  // faces (bit per Face) that cannot draw the text
};

}  // namespace qe
