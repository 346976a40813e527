/*
 * Fills a reward card and clears it again. Set widens the background and moves the icon for armour
 * but doesn't undo that for other kinds, so a reused card needs Reset first.
 */
#include "screens/chests/case_reward_card_script.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace UI {

void CaseRewardCardScript::Set(CaseRewardType type, int count, const std::string& countToDisplay) {
    if (BGHighlight) BGHighlight->SetActive(true);
    if (Count) {
        Count->gameObject()->SetActive(true);
        if (countToDisplay.empty()) {
            Count->SetText("x" + std::to_string(count));
        } else {
            // Only armour that comes with its own text takes the wide layout; with an empty text
            // it leaves the layout alone and shows, say, x5.
            if (type == CaseRewardType::ArmorPart) {
                SetIconOffset(kArmorIconX, 0);
                if (BG) BG->SetWidth(kWideBGWidth);
            }
            Count->SetText(countToDisplay);
        }
    }
    for (engine::Tweener* tween :
         {static_cast<engine::Tweener*>(ScaleAnimation), static_cast<engine::Tweener*>(AlphaAnimation)}) {
        if (!tween) continue;
        // Rewound first, so a card filled again pops from the start.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void CaseRewardCardScript::Set(CaseRewardType type, int count) {
    Set(type, count, "");
}

void CaseRewardCardScript::Reset() {
    SetIconOffset(0, 0);
    if (BG) BG->SetWidth(kBGWidth);
    if (BGHighlight) BGHighlight->SetActive(false);
    // Set turns the count back on.
    if (Count) Count->gameObject()->SetActive(false);
}

void CaseRewardCardScript::SetIconOffset(float x, float /*y*/) {
    if (!Icon) return;
    engine::Vector3 at = Icon->transform().localPosition;
    at.x = x;
    Icon->transform().localPosition = at;
}

}  // namespace UI
