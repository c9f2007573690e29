#pragma once
// Named sprite frames, filled from sheet descriptions (the property lists
// that sheet packers write: a "frames" dictionary of rectangles and
// "metadata.textureFileName").

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace qe {

class PlistValue;

// One frame a sheet description names, checked against its texture.
struct SheetFrame {
    std::string name;
    PixelRect rect{0, 0, 0, 0};  // pixels, top-left origin, inside the texture
    Point offset;                // pixels, y up
    Size originalSize;           // pixels, at least the rectangle's size
};

// The texture a parsed sheet description names, resolved beside the
// description (a sheet in dir/ naming its picture gives dir/ and that name; no
// name gives the description's own name with ".png"). False, `textureName`
// untouched, when the description has no "frames" dictionary.
bool sheetTextureName(const PlistValue& root, const std::string& plistName, std::string& textureName);
// The frames of a parsed description that fit a texture of the given pixel
// size, in name order, appended to `out`. Returns how many were skipped
// (bad, rotated or outside the texture).
int extractSheetFrames(const PlistValue& root, int texturePixelsWide, int texturePixelsHigh,
                       std::vector<SheetFrame>& out);

class SpriteFrameCache {
public:
    static SpriteFrameCache* inst();

    // Loads the sheet's texture and adds every frame it names. False (one
    // log line naming the file) when the description or its texture is
    // missing or malformed; frames already added stay.
    bool addSpriteFramesWithFile(const std::string& plistName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when no frame has the name, logged the first time it is asked
    // for (a frame missing from a sheet is asked for every frame by some).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The same without the log line, for optional frames.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    // Also forgets which missing names were reported.
    void removeAllSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> m_frames;
    // Missing names already logged; a name added afterwards leaves it.
    mutable std::set<std::string, std::less<>> m_reportedMissing;
};

}  // namespace qe
