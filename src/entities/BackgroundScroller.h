#pragma once
// Two copies of the background tile scrolling down endlessly: a tile that
// has left the screen by a whole height goes back to the top at 3H.

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class BackgroundScroller {
public:
    explicit BackgroundScroller(qe::Node* scene);
    ~BackgroundScroller() = default;
    BackgroundScroller(const BackgroundScroller&) = delete;
    BackgroundScroller& operator=(const BackgroundScroller&) = delete;

    void SetColour(const qe::Color3B& colour);
    void tick(float dt);

    qe::RefPtr<qe::Sprite> m_pTileA;  // "TILE_1.png"; null when missing
    qe::RefPtr<qe::Sprite> m_pTileB;
    qe::Node* m_pScene;               // not owned
    qe::Size m_winSize;               // pixels, at creation
};
