#include "engine/BitmapLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Maths.h"
#include "engine/Resources.h"
#include "engine/TextureCache.h"

namespace qe {

namespace {

// Text drawn more than this much larger than its size would show the base
// face's pixels (the last few percent are not worth a face change).
constexpr float kLargeFrom = 1.05f;
// Perceived brightness (0-255) below which text counts as dark.
constexpr float kDarkBelow = 60.0f;

size_t index(BitmapLabel::Face face) { return static_cast<size_t>(face); }

// A font's page, loaded as any picture is and counted as a font page.
Texture2D* fontPage(const std::string& file) {
    Texture2D* page = TextureCache::inst()->addImage(file);
    if (page) page->setKind(TextureKind::FontPage);
    return page;
}

// Every laid-out run gets a number of its own, for renderers that keep runs.
unsigned s_uRunContents = 0;

}  // namespace

BitmapLabel::Face BitmapLabel::faceFor(float drawScale, const Color3B& colour) {
    if (drawScale > kLargeFrom) return Face::Large;
    const float brightness = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
    return brightness < kDarkBelow ? Face::Dark : Face::Base;
}

std::string BitmapLabel::siblingName(const std::string& fontFile, Face face) {
    const size_t dot = fontFile.rfind('.');
    const std::string stem = dot == std::string::npos ? fontFile : fontFile.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : fontFile.substr(dot);
    return stem + (face == Face::Dark ? "_Dark" : "_Large") + ext;
}

// A sibling face is optional: its absence is no fault, so it is not looked
// up (and logged as missing) unless its file is there.
const FontAtlas* BitmapLabel::siblingFont(const std::string& fontFile, Face face) {
    const std::string name = siblingName(fontFile, face);
    return Resources::inst().exists(name) ? FontAtlas::get(name) : nullptr;
}

void BitmapLabel::preloadFaces(const std::string& fontFile) {
    for (Face face : {Face::Dark, Face::Large})
        if (const FontAtlas* font = siblingFont(fontFile, face))
            for (int page = 0; page < font->pageCount(); ++page) fontPage(font->pageFile(page));
}

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fontFile) {
    auto* label = new BitmapLabel();
    label->setAnchorPoint({0.5f, 0.5f});
    label->m_strFont = fontFile;
    label->m_pFont = FontAtlas::get(fontFile);
    if (label->m_pFont) {
        FaceData& base = label->m_aFaces[index(Face::Base)];
        base.font = label->m_pFont;
        base.pixelsPerPoint = kContentScale;
        base.loaded = true;
        for (int page = 0; page < label->m_pFont->pageCount(); ++page)
            base.pages.emplace_back(fontPage(label->m_pFont->pageFile(page)));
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
    m_uRunContent = 0;
    if (!m_pFont) {
        m_vQuads.clear();
        setContentSize({0, 0});
        return;
    }
    const TextExtent extent = m_pFont->layout(m_strText, m_vQuads);
    m_eLaidOut = Face::Base;
    m_uBaseGlyphs = m_vQuads.size();
    m_uFaceMisses = 0;
    m_fTextHeight = extent.height / kContentScale;
    setContentSize({extent.width / kContentScale, m_fTextHeight});
}

bool BitmapLabel::useFace(Face face) {
    if (face == m_eLaidOut) return true;
    if (face == Face::Base) {
        m_pFont->layout(m_strText, m_vQuads);
        m_eLaidOut = Face::Base;
        return true;
    }
    const unsigned bit = 1u << index(face);
    if (m_uFaceMisses & bit) return false;
    FaceData& data = m_aFaces[index(face)];
    if (!data.loaded) {
        data.loaded = true;
        data.font = siblingFont(m_strFont, face);
        if (data.font) {
            // Every metric of a sibling is the base face's times one factor.
            data.pixelsPerPoint =
                kContentScale * static_cast<float>(data.font->lineHeight()) / static_cast<float>(m_pFont->lineHeight());
            for (int page = 0; page < data.font->pageCount(); ++page)
                data.pages.emplace_back(fontPage(data.font->pageFile(page)));
        }
    }
    // A face that lacks a glyph the base face draws would not read the same.
    if (data.font) data.font->layout(m_strText, m_vQuads);
    if (!data.font || m_vQuads.size() != m_uBaseGlyphs) {
        m_uFaceMisses |= bit;
        m_pFont->layout(m_strText, m_vQuads);
        m_eLaidOut = Face::Base;
        return false;
    }
    m_eLaidOut = face;
    return true;
}

void BitmapLabel::draw(Canvas& renderer, const AffineTransform& world) {
    if (!m_pFont || m_vQuads.empty()) return;
    const float drawScale = std::max(qe::maths::hypot(world.a, world.b), qe::maths::hypot(world.c, world.d));
    const Face wanted = faceFor(drawScale, color());
    if (!useFace(wanted)) useFace(Face::Base);
    m_eDrawnFace = m_eLaidOut;
    if (m_uRunContent == 0 || m_eRun != m_eLaidOut) makeRun();
    if (!m_vRun.empty())
        renderer.drawRun(m_uRunContent, m_vRun.data(), static_cast<int>(m_vRun.size()), world, color4(),
                         BlendMode::Normal);
}

void BitmapLabel::makeRun() {
    m_vRun.clear();
    m_eRun = m_eLaidOut;
    m_uRunContent = ++s_uRunContents;
    if (m_uRunContent == 0) m_uRunContent = ++s_uRunContents;  // 0 stays "none"
    const FaceData& face = m_aFaces[index(m_eLaidOut)];
    const float ppp = face.pixelsPerPoint;
    for (const GlyphQuad& quad : m_vQuads) {
        if (quad.page < 0 || quad.page >= static_cast<int>(face.pages.size())) continue;
        RunQuad& run = m_vRun.emplace_back();
        run.texture = face.pages[static_cast<size_t>(quad.page)].get();
        run.src = {quad.srcX, quad.srcY, quad.srcWidth, quad.srcHeight};
        // Layout is in pixels from the top-left, y down; we draw from the
        // bottom-left in points, y up.
        run.offset = {quad.dstX / ppp, m_fTextHeight - (quad.dstY + quad.srcHeight) / ppp};
        run.size = {quad.srcWidth / ppp, quad.srcHeight / ppp};
    }
}

}  // namespace qe
