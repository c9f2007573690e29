#include "entities/PopupStack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "entities/TextPopup.h"

namespace qov {

namespace {

constexpr float kSampleStep = 1.0f / 30.0f;  // seconds between the moments compared

bool cover(const qe::Rect& a, const qe::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Half the height the label reaches on its way (its scale changes linearly,
// so the larger end counts).
float tallestHalf(const TextPopup& popup) {
    const float h = popup.m_pLabel ? popup.m_pLabel->contentSize().height : 0.0f;
    return h * std::max(std::fabs(popup.m_fStartScale), std::fabs(popup.m_fEndScale)) * 0.5f;
}

// Lines that move together: the same way, from the same moment.
bool inStep(const TextPopup& a, const TextPopup& b) {
    return a.m_bSink == b.m_bSink && std::max(0.0f, a.m_fDelay) == std::max(0.0f, b.m_fDelay);
}

float holdBetween(float value, float lo, float hi) {
    if (lo > hi) return (lo + hi) * 0.5f;
    return std::clamp(value, lo, hi);
}

}  // namespace

bool PopupStack::showing(const Kept& kept) const {
    const TextPopup& p = *kept.popup;
    return p.m_uShown == kept.shown && p.m_bEnabled && p.m_fElapsed <= p.m_fLifetime && p.m_pLabel &&
           p.m_pLabel->isVisible();
}

bool PopupStack::overlaps(const TextPopup& old, std::span<const Line> lines) const {
    float longest = 0.0f;
    for (const Line& line : lines) longest = std::max(longest, line.popup->m_fLifetime);
    for (float t = 0.0f; t <= longest; t += kSampleStep) {
        const std::optional<qe::Rect> was = old.boxAfter(t);
        if (!was) {
            if (old.m_fElapsed + t > old.m_fLifetime) return false;  // gone before any meets it
            continue;
        }
        for (const Line& line : lines)
            if (const std::optional<qe::Rect> now = line.popup->boxAfter(t); now && cover(*was, *now)) return true;
    }
    return false;
}

void PopupStack::place(std::span<const Line> asked) {
    std::vector<Line> lines;
    for (const Line& line : asked)
        if (line.popup && line.popup->m_pLabel) lines.push_back(line);
    if (lines.empty()) return;

    // Stacked: a line that moves with the one above keeps at least their
    // heights apart; any other keeps its place beside the line above.
    std::vector<float> ys(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ys[i] = lines[i].at.y;
        if (i == 0) continue;
        const TextPopup& above = *lines[i - 1].popup;
        const TextPopup& line = *lines[i].popup;
        const float shiftAbove = ys[i - 1] - lines[i - 1].at.y;
        if (inStep(above, line)) {
            ys[i] = std::min(ys[i] + shiftAbove, ys[i - 1] - tallestHalf(above) - tallestHalf(line) - kGap);
        } else {
            ys[i] += shiftAbove;
        }
    }

    // The shifts that keep every line inside the view, and the one nearest 0.
    float lo = -std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qe::Rect room = lines[i].popup->startRoom();
        lo = std::max(lo, room.minY() - ys[i]);
        hi = std::min(hi, room.maxY() - ys[i]);
    }
    const auto placeAll = [&](float shift) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const qe::Rect room = lines[i].popup->startRoom();
            lines[i].popup->placeAt({holdBetween(lines[i].at.x, room.minX(), room.maxX()), ys[i] + shift});
        }
    };
    const float nearest = holdBetween(0.0f, lo, hi);
    placeAll(nearest);

    std::erase_if(m_vLines, [this](const Kept& kept) { return !showing(kept); });
    std::vector<TextPopup*> covered;
    for (const Kept& kept : m_vLines)
        if (overlaps(*kept.popup, lines)) covered.push_back(kept.popup);

    if (!covered.empty() && lo <= hi) {
        // Just below the lines it would cover, or else just above them, if
        // the view has room there.
        float bottom = std::numeric_limits<float>::max();
        float top = -std::numeric_limits<float>::max();
        for (const TextPopup* old : covered)
            if (const std::optional<qe::Rect> box = old->boxAfter(0.0f)) {
                bottom = std::min(bottom, box->minY());
                top = std::max(top, box->maxY());
            }
        float highest = -std::numeric_limits<float>::max();
        float lowest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            highest = std::max(highest, ys[i] + nearest + tallestHalf(*lines[i].popup));
            lowest = std::min(lowest, ys[i] + nearest - tallestHalf(*lines[i].popup));
        }
        for (const float shift : {nearest + (bottom - kGap - highest), nearest + (top + kGap - lowest)}) {
            if (shift < lo || shift > hi) continue;
            placeAll(shift);
            bool clear = true;
            for (const TextPopup* old : covered) clear = clear && !overlaps(*old, lines);
            if (clear) {
                covered.clear();
                break;
            }
        }
        if (!covered.empty()) placeAll(nearest);
    }
    for (TextPopup* old : covered) old->finish();
    std::erase_if(m_vLines, [this](const Kept& kept) { return !showing(kept); });
    for (const Line& line : lines) m_vLines.push_back({line.popup, line.popup->m_uShown});
}

}  // namespace qov
