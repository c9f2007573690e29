// The sheet description reader: parsePropertyList on the input, a walk of
// the value tree through every accessor, then what the sprite-frame cache
// takes from it (the texture name and the frame rectangles) for a few
// texture sizes. Every frame kept must lie inside the texture.

#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrameCache.h"

namespace {

bool finite(qe::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Recurses through the tree by index. Results read with (void) are not compared with anything:
// those calls only have to return. The root is passed depth 1 and each child one more, so a plain
// value inside a container at the limit has depth kMaxPlistDepth + 1, which is why only dicts and
// arrays are held to it.
void walk(const qe::PlistValue& value, int depth) {
    if (value.isDict() || value.isArray()) QFUZZ_CHECK(depth <= qe::kMaxPlistDepth);
    (void)value.asDouble(1.5);
    (void)value.asFloat(2.5f);
    (void)value.asInt(7);
    (void)value.asBool(true);
    if (value.isString()) {
        const std::string& text = value.asString();
        qe::Point point;
        qe::Size size;
        qe::Rect rect;
        // The out parameter is looked at only when the parser accepts the text; a refusal is a
        // valid outcome for any string.
        if (qe::parsePlistPoint(text, point)) QFUZZ_CHECK(finite(point));
        if (qe::parsePlistSize(text, size)) QFUZZ_CHECK(std::isfinite(size.width) && std::isfinite(size.height));
        if (qe::parsePlistRect(text, rect))
            QFUZZ_CHECK(finite(rect.origin) && std::isfinite(rect.size.width) && std::isfinite(rect.size.height));
    }
    if (value.isDict() || value.isArray()) QFUZZ_CHECK(value.asString().empty());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const qe::PlistValue* child = value.at(i);
        QFUZZ_CHECK(child != nullptr);
        if (value.isDict()) {
            const std::string& key = value.keyAt(i);
            if (i > 0) QFUZZ_CHECK(value.keyAt(i - 1) < key);  // sorted, one entry per key
            // Compares addresses, not contents: lookup by key and by index must reach the same
            // node.
            QFUZZ_CHECK(value.get(key) == child);
            (void)value.getFloat(key);
            (void)value.getInt(key);
            (void)value.getBool(key);
            (void)value.getString(key, "default");
        } else {
            QFUZZ_CHECK(value.keyAt(i).empty());
        }
        walk(*child, depth + 1);
    }
    // Checked for plain values too: an index equal to size() must give null.
    QFUZZ_CHECK(value.at(value.size()) == nullptr);
}

// Needs a root whose "frames" is a dict; the caller returns early otherwise.
void checkFrames(const qe::PlistValue& root, int wide, int high) {
    std::vector<qe::SheetFrame> frames;
    const int rejected = qe::extractSheetFrames(root, wide, high, frames);
    const qe::PlistValue* dict = root.get("frames");
    QFUZZ_CHECK(dict != nullptr && rejected >= 0);
    // Each entry is either kept or counted as rejected: 5 entries with 2 rejected must leave 3
    // frames.
    QFUZZ_CHECK(frames.size() + static_cast<std::size_t>(rejected) == dict->size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const qe::SheetFrame& f = frames[i];
        if (i > 0) QFUZZ_CHECK(frames[i - 1].name < f.name);
        QFUZZ_CHECK(dict->get(f.name) != nullptr);
        QFUZZ_CHECK(f.rect.x >= 0 && f.rect.y >= 0 && f.rect.w > 0 && f.rect.h > 0);
        // Touching the far edge is allowed: at width 64, x 60 with w 4 passes and w 5 fails.
        QFUZZ_CHECK(f.rect.x + f.rect.w <= wide && f.rect.y + f.rect.h <= high);
        QFUZZ_CHECK(finite(f.offset));
        QFUZZ_CHECK(std::isfinite(f.originalSize.width) && std::isfinite(f.originalSize.height));
        QFUZZ_CHECK(f.originalSize.width >= static_cast<float>(f.rect.w) &&
                    f.originalSize.height >= static_cast<float>(f.rect.h));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qe::PlistValue root;
    std::string error;
    if (!qe::parsePropertyList(data, size, root, &error)) {
        // A failed parse must leave no partial tree behind and must give a reason.
        QFUZZ_CHECK(root.isNone() && !error.empty());
        return 0;
    }
    QFUZZ_CHECK(!root.isNone());
    walk(root, 1);

    std::string texture;
    const bool isSheet = qe::sheetTextureName(root, "sheets/Fuzz.plist", texture);
    const qe::PlistValue* frames = root.get("frames");
    QFUZZ_CHECK(isSheet == (frames != nullptr && frames->isDict()));
    if (!isSheet) {
        QFUZZ_CHECK(texture.empty());
        return 0;
    }
    QFUZZ_CHECK(!texture.empty());
    // A relative texture name must be resolved against the folder of the plist path given above;
    // rfind at position 0 is a prefix test.
    if (texture.front() != '/') QFUZZ_CHECK(texture.rfind("sheets/", 0) == 0);
    checkFrames(root, 2048, 2048);
    checkFrames(root, 64, 32);
    // The only rectangle that can be kept here is x 0, y 0, w 1, h 1.
    checkFrames(root, 1, 1);
    return 0;
}
