#pragma once
// Named sprite frames, filled from sheet descriptions (the property lists
// that sheet packers write: a "frames" dictionary of rectangles and
// "metadata.textureFileName").

#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace qe {

class SpriteFrameCache {
public:
    static SpriteFrameCache* inst();

    // Loads the sheet's texture and adds every frame it names. False (one
    // log line naming the file) when the description or its texture is
    // missing or malformed; frames already added stay.
    bool addSpriteFramesWithFile(const std::string& plistName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr (logged) when no frame has the name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The same without the log line, for optional frames.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> m_frames;
};

}  // namespace qe
