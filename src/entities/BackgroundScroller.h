#pragma once
// Two copies of the background tile scrolling down endlessly. Both are
// placed from one scroll offset, so they always lie exactly 2H apart (the
// tile is 2H tall) and cover the screen without a gap or an overlap,
// whatever the frame times: a tile that has left the screen by a whole
// height sits 2H above the other, its overshoot kept.

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace qov {

class BackgroundScroller {
public:
    static constexpr const char* kTileImage = "TILE_1.png";

    explicit BackgroundScroller(qe::Node* scene);
    ~BackgroundScroller() = default;
    BackgroundScroller(const BackgroundScroller&) = delete;
    BackgroundScroller& operator=(const BackgroundScroller&) = delete;

    void SetColour(const qe::Color3B& colour);
    void tick(float dt);

    qe::RefPtr<qe::Sprite> m_pTileA;  // kTileImage; null when missing
    qe::RefPtr<qe::Sprite> m_pTileB;
    qe::Node* m_pScene;  // not owned
    qe::Size m_winSize;  // pixels, at creation
    // Pixels scrolled since creation, wrapped into one cycle of both tiles
    // (4H). Double, so that hours of frames add up without drift.
    double m_dScroll = 0.0;

private:
    void placeTiles();
};

}  // namespace qov
