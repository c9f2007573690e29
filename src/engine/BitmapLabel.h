#pragma once
// Text in a bitmap font (AngelCode .fnt): UTF-8, tinted by the label's
// colour and faded by its opacity. The content size is the laid-out text in
// points, anchored at its centre. A label whose font is missing shows
// nothing but otherwise behaves (its content size is empty).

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

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    BitmapLabel() = default;
    void relayout();

    std::string m_strText;
    std::string m_strFont;
    const FontAtlas* m_pFont = nullptr;
    std::vector<RefPtr<Texture2D>> m_vPages;
    std::vector<GlyphQuad> m_vQuads;
    float m_fTextHeight = 0.0f;  // points
};

}  // namespace qe
