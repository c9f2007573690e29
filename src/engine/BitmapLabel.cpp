#include "engine/BitmapLabel.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace qe {

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fontFile) {
    auto* label = new BitmapLabel();
    label->setAnchorPoint({0.5f, 0.5f});
    label->m_strFont = fontFile;
    label->m_pFont = FontAtlas::get(fontFile);
    if (label->m_pFont) {
        for (int page = 0; page < label->m_pFont->pageCount(); ++page)
            label->m_vPages.emplace_back(TextureCache::inst()->addImage(label->m_pFont->pageFile(page)));
    }
    label->m_strText = text;
    label->relayout();
    label->autorelease();
    return label;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == m_strText) return;
    m_strText = text;
    relayout();
}

void BitmapLabel::setString(const char* text) {
    if (!text) text = "";
    if (m_strText == text) return;
    m_strText = text;
    relayout();
}

void BitmapLabel::relayout() {
    if (!m_pFont) {
        m_vQuads.clear();
        setContentSize({0, 0});
        return;
    }
    const TextExtent extent = m_pFont->layout(m_strText, m_vQuads);
    m_fTextHeight = extent.height / kContentScale;
    setContentSize({extent.width / kContentScale, m_fTextHeight});
}

void BitmapLabel::draw(Renderer& renderer, const AffineTransform& world) {
    const Color4B colour = color4();
    for (const GlyphQuad& quad : m_vQuads) {
        if (quad.page < 0 || quad.page >= static_cast<int>(m_vPages.size())) continue;
        Texture2D* page = m_vPages[static_cast<size_t>(quad.page)].get();
        const SDL_Rect src{quad.srcX, quad.srcY, quad.srcWidth, quad.srcHeight};
        // Layout is in pixels from the top-left, y down; we draw from the
        // bottom-left in points, y up.
        const Point offset{quad.dstX / kContentScale, m_fTextHeight - (quad.dstY + quad.srcHeight) / kContentScale};
        const Size size{quad.srcWidth / kContentScale, quad.srcHeight / kContentScale};
        renderer.drawTexturedQuad(page, src, offset, size, world, colour, BlendMode::Normal);
    }
}

}  // namespace qe
