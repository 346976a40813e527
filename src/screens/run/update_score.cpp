/*
 * Fills the result panel and then slides the gold in. The calling sequence awaits Init, which
 * awaits PlayInAnim; that returns once the tweens are started, not when they end.
 */
#include "screens/run/update_score.h"

#include <string>

#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace UI {

namespace {
void Rewind(engine::TweenPosition* t) {
    if (!t) return;
    t->PlayForward();  // the start of a forward play is the slide's start
    t->ResetToBeginning();
    // Held at the start until PlayInAnim plays it after its half second.
    t->SetEnabled(false);
}
}  // namespace

engine::Routine UpdateScore::Init(int64_t totalScore, int64_t currency) {
    if (scoreLabel) scoreLabel->SetText(std::to_string(totalScore));
    if (currencyLabel) currencyLabel->SetText(std::to_string(currency));
    // A tie is no record: with 500 saved, 500 keeps the plain title and 501 gets the new one.
    const bool best = PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore) < totalScore;
    for (engine::GameObject* go : highScoreElements)
        if (go) go->SetActive(best);
    if (scoreTitleLabel) scoreTitleLabel->SetText(best ? "NEW HIGH SCORE" : "SCORE");
    co_await PlayInAnim();
}

engine::Routine UpdateScore::PlayInAnim() {
    Rewind(coinScoreTween);
    Rewind(actualCoinTween);
    co_await engine::Seconds(0.5f);
    if (coinScoreTween) coinScoreTween->PlayForward();
    if (actualCoinTween) actualCoinTween->PlayForward();
}

}  // namespace UI
