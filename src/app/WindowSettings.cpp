/*
 * Carries the window's size, position and fullscreen flag between the stored settings and the
 * runner's options. On the way in, each stored value is checked, and one that fails leaves the
 * caller's value standing. Size is settled before position, because the position test depends on
 * where the window's centre falls. On the way out, the placement is written and flushed in one go.
 */
#include "app/WindowSettings.h"

#include <climits>

#include "engine/StoredSettings.h"

namespace app {

namespace {

// Read as a whole number; false when missing or not a number.
bool readInt(const qe::StoredSettings& settings, const char* key, int& out) {
    if (!settings.hasKey(key)) return false;
    // INT_MIN is the default asked for, so getting it back means the text was no number; a stored
    // INT_MIN is therefore refused too.
    const int value = settings.getIntegerForKey(key, INT_MIN);
    if (value == INT_MIN) return false;
    out = value;
    return true;
}

bool sizeFits(int width, int height, const std::vector<SDL_Rect>& displays) {
    if (width < qe::WindowPlacement::kMinWidth || height < qe::WindowPlacement::kMinHeight) return false;
    // With no display list to compare against, a fixed upper limit of 16384 per side still stops
    // absurd sizes.
    if (displays.empty()) return width <= 16384 && height <= 16384;
    // One display has to hold both dimensions; two displays side by side do not add up.
    for (const SDL_Rect& d : displays)
        if (width <= d.w && height <= d.h) return true;
    return false;
}

bool centreOnADisplay(int x, int y, int width, int height, const std::vector<SDL_Rect>& displays) {
    // Widened before adding, since a stored position near the int limits would overflow. On a
    // 1920-wide display at 0, a 400-wide window at x = 1700 has its centre at 1900 and passes,
    // though it hangs over the edge; at x = 1800 the centre is 2000 and it fails.
    const long long cx = static_cast<long long>(x) + width / 2;
    const long long cy = static_cast<long long>(y) + height / 2;
    for (const SDL_Rect& d : displays)
        if (cx >= d.x && cx < static_cast<long long>(d.x) + d.w && cy >= d.y && cy < static_cast<long long>(d.y) + d.h)
            return true;
    return false;
}

// The stored position for a window of this size, if it is on a display.
bool storedPosition(const qe::StoredSettings& settings, int width, int height, const std::vector<SDL_Rect>& displays,
                    int& x, int& y) {
    // Read into temporaries so that x and y change together or not at all.
    int sx = 0, sy = 0;
    if (!readInt(settings, kWindowXKey, sx) || !readInt(settings, kWindowYKey, sy)) return false;
    if (!centreOnADisplay(sx, sy, width, height, displays)) return false;
    x = sx;
    y = sy;
    return true;
}

}  // namespace

qe::WindowPlacement readWindowPlacement(const qe::StoredSettings& settings, const qe::WindowPlacement& fallback,
                                        const std::vector<SDL_Rect>& displays) {
    qe::WindowPlacement placement = fallback;
    int width = 0, height = 0;
    // Width and height are taken as a pair: one bad value discards both.
    if (readInt(settings, kWindowWidthKey, width) && readInt(settings, kWindowHeightKey, height) &&
        sizeFits(width, height, displays)) {
        placement.width = width;
        placement.height = height;
    }
    // The result can be ignored because a refused position leaves the fallback's in place. The
    // size passed is the one just chosen, not necessarily the stored one.
    storedPosition(settings, placement.width, placement.height, displays, placement.x, placement.y);
    if (settings.hasKey(kFullscreenKey))
        placement.fullscreen = settings.getBoolForKey(kFullscreenKey, fallback.fullscreen);
    return placement;
}

void writeWindowPlacement(qe::StoredSettings& settings, const qe::WindowPlacement& placement) {
    settings.setIntegerForKey(kWindowWidthKey, placement.width);
    settings.setIntegerForKey(kWindowHeightKey, placement.height);
    // A window never placed by hand stays centred next time.
    if (placement.x != qe::WindowPlacement::kCentred && placement.y != qe::WindowPlacement::kCentred) {
        settings.setIntegerForKey(kWindowXKey, placement.x);
        settings.setIntegerForKey(kWindowYKey, placement.y);
    }
    settings.setBoolForKey(kFullscreenKey, placement.fullscreen);
}

void useStoredWindow(qe::RunnerOptions& options, bool sizeGiven, bool fullscreenGiven) {
    const qe::StoredSettings& settings = *qe::StoredSettings::inst();
    const std::vector<SDL_Rect> displays = qe::Runner::displayBounds();
    if (sizeGiven) {
        // Only the position is remembered then, where it still fits.
        storedPosition(settings, options.windowWidth, options.windowHeight, displays, options.windowX, options.windowY);
        // Returning here also leaves options.fullscreen as the command line set it.
        return;
    }
    // The current options become the fallback, so whatever is not stored or does not fit comes
    // back unchanged.
    qe::WindowPlacement fallback;
    fallback.width = options.windowWidth;
    fallback.height = options.windowHeight;
    fallback.x = options.windowX;
    fallback.y = options.windowY;
    fallback.fullscreen = options.fullscreen;
    const qe::WindowPlacement stored = readWindowPlacement(settings, fallback, displays);
    options.windowWidth = stored.width;
    options.windowHeight = stored.height;
    options.windowX = stored.x;
    options.windowY = stored.y;
    if (!fullscreenGiven) options.fullscreen = stored.fullscreen;
}

void storeWindow(const qe::WindowPlacement& placement) {
    qe::StoredSettings* settings = qe::StoredSettings::inst();
    writeWindowPlacement(*settings, placement);
    settings->flush();
}

}  // namespace app
