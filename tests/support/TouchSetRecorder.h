#pragma once
// A layer that writes down each touch set it receives as a line, "began 1 2"
// (the phase, then the ids in the set's order), and keeps the last set's
// points.

#include <string>
#include <vector>

#include "engine/Layer.h"

namespace qt {

class TouchSetRecorder : public qe::Layer {
public:
    static TouchSetRecorder* create() {
        auto* layer = new TouchSetRecorder();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const qe::TouchSet& set) override { add("began", set); }
    void touchesMoved(const qe::TouchSet& set) override { add("moved", set); }
    void touchesEnded(const qe::TouchSet& set) override { add("ended", set); }
    void touchesCancelled(const qe::TouchSet& set) override { add("cancelled", set); }

    std::vector<std::string> sets;
    std::vector<qe::Point> lastPoints;

private:
    void add(const char* phase, const qe::TouchSet& set) {
        std::string line = phase;
        lastPoints.clear();
        for (const qe::Touch* touch : set) {
            line += " " + std::to_string(touch->id);
            lastPoints.push_back(touch->location);
        }
        sets.push_back(line);
    }
};

}  // namespace qt
