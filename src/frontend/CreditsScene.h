#pragma once
// The credit texts on six pages under the title; each touch shows the next
// page, a touch on the last returns to the main menu. Opening it unlocks
// the "Credits" achievement.

#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace qov {

class CreditsScene : public qe::Layer {
public:
    static constexpr int kPageCount = 6;

    static qe::Scene* scene();
    static CreditsScene* node();
    bool init() override;
    // Back to the main menu from any page.
    bool keyBackClicked() override;

    void touchesBegan(const qe::TouchSet& touches) override;
    // Shows page `index` (from 0) alone; an index without a page changes
    // nothing. For screenshots and tests.
    void showPage(int index);

    int m_iPage = 0;
    std::vector<qe::RefPtr<qe::Node>> m_pPages;
};

}  // namespace qov
