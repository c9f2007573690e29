/*
 * Turns sheet descriptions into sprite frames kept by name. Loading runs in a fixed order: the
 * description is parsed, its texture name resolved, the texture loaded, and the rectangles checked
 * against that texture's size before they are stored. Lookups share the frame map and a set of
 * names already reported missing, so a repeated miss is logged once.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/TextureCache.h"

namespace qe {

namespace {

// The texture beside the description: a sheet in a directory names its
// texture relative to that directory.
std::string siblingName(const std::string& plistName, const std::string& fileName) {
    // "ui/menu.plist" with "menu.png" gives "ui/menu.png". A name that starts with a slash, or a
    // description outside a directory, leaves the file name as it is.
    const size_t slash = plistName.find_last_of('/');
    if (slash == std::string::npos || fileName.empty() || fileName.front() == '/') return fileName;
    return plistName.substr(0, slash + 1) + fileName;
}

bool toPixelRect(const Rect& r, PixelRect& out) {
    // Checked before the casts, because converting NaN or an out-of-range float to int is
    // undefined. Fractions such as 12.5 are refused, not rounded, and the upper bound keeps x + w
    // far from int overflow.
    auto whole = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 65536.0f && v == std::floor(v); };
    if (!whole(r.origin.x) || !whole(r.origin.y) || !whole(r.size.width) || !whole(r.size.height)) return false;
    out = {static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
           static_cast<int>(r.size.height)};
    return out.w > 0 && out.h > 0;
}

}  // namespace

bool sheetTextureName(const PlistValue& root, const std::string& plistName, std::string& textureName) {
    const PlistValue* frames = root.get("frames");
    if (!frames || !frames->isDict()) return false;
    const PlistValue* metadata = root.get("metadata");
    std::string name = metadata ? metadata->getString("textureFileName") : std::string();
    if (name.empty()) {
        // Packers that leave it out mean the image of the same name.
        const size_t dot = plistName.find_last_of('.');
        // plistName still carries its directory, so siblingName is not needed: "ui/menu.plist"
        // becomes "ui/menu.png".
        name = (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + ".png";
    } else {
        name = siblingName(plistName, name);
    }
    textureName = std::move(name);
    return true;
}

int extractSheetFrames(const PlistValue& root, int texturePixelsWide, int texturePixelsHigh,
                       std::vector<SheetFrame>& out) {
    const PlistValue* frames = root.get("frames");
    if (!frames || !frames->isDict()) return 0;
    int rejected = 0;
    for (size_t i = 0; i < frames->size(); ++i) {
        const PlistValue* entry = frames->at(i);
        Rect rect;
        PixelRect pixels{};
        const bool rotated = entry->getBool("rotated");
        // The order matters: parsing fills rect, toPixelRect fills pixels, and only then are the
        // edges compared. In a texture 256 wide, x 200 with width 56 just fits; width 57 is
        // rejected.
        if (!entry->isDict() || !parsePlistRect(entry->getString("frame"), rect) || !toPixelRect(rect, pixels) ||
            rotated || pixels.x + pixels.w > texturePixelsWide || pixels.y + pixels.h > texturePixelsHigh) {
            ++rejected;
            continue;
        }
        SheetFrame& frame = out.emplace_back();
        frame.name = frames->keyAt(i);
        frame.rect = pixels;
        // A malformed offset does not cost the frame: it is treated as centred.
        if (!parsePlistPoint(entry->getString("offset", "{0,0}"), frame.offset)) frame.offset = {0, 0};
        // Both dimensions are replaced if either is too small: a 64x64 rectangle with source size
        // 100x50 gets 64x64. This keeps the trimming margins in quadOffset from going negative.
        if (!parsePlistSize(entry->getString("sourceSize"), frame.originalSize) ||
            frame.originalSize.width < pixels.w || frame.originalSize.height < pixels.h)
            frame.originalSize = {static_cast<float>(pixels.w), static_cast<float>(pixels.h)};
    }
    return rejected;
}

SpriteFrameCache* SpriteFrameCache::inst() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    PlistValue root;
    if (!readPropertyList(plistName, root)) return false;
    std::string textureName;
    if (!sheetTextureName(root, plistName, textureName)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sheet %s has no frames", plistName.c_str());
        return false;
    }
    // Needed before extraction, since its pixel size bounds the rectangles.
    Texture2D* texture = TextureCache::inst()->addImage(textureName);
    if (!texture) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sheet %s: its texture %s cannot be loaded", plistName.c_str(),
                 textureName.c_str());
        return false;
    }

    std::vector<SheetFrame> frames;
    const int rejected = extractSheetFrames(root, texture->pixelsWide(), texture->pixelsHigh(), frames);
    // A name already in the cache is taken over by the new frame; sprites showing the old one keep
    // it through their own reference.
    for (const SheetFrame& frame : frames)
        addSpriteFrame(SpriteFrame::create(texture, frame.rect, frame.offset, frame.originalSize), frame.name);
    if (rejected)
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sheet %s: %d frames skipped (bad or rotated rectangles)",
                 plistName.c_str(), rejected);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    m_frames[name] = frame;
    // If the frame is removed later, the next failed lookup is logged again.
    m_reportedMissing.erase(name);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert reports true only for a name not yet in the set, which is what limits the warning to
    // the first miss.
    if (!frame && m_reportedMissing.insert(name).second)
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sprite frame not found: %s", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of one means the map holds the last reference, so no sprite shows the frame.
        // erase returns the next iterator, which keeps the loop valid.
        if (it->second->refCount() == 1)
            it = m_frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeAllSpriteFrames() {
    m_frames.clear();
    m_reportedMissing.clear();
}

}  // namespace qe
