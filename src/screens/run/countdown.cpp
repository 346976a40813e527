/*
 * Runs a numeric countdown as a named routine on one label. Starting replaces a routine already
 * running, and each number slides in, rests and slides out before the count drops by one. Only a
 * countdown that reaches its end calls the callback; stopping ends the routine earlier.
 */
#include "screens/run/countdown.h"

#include <string>
#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"

namespace {
constexpr const char* kRoutine = "CountDown";
}

void Countdown::StartCountdown(int count) {
    gameObject()->SetActive(true);
    i = count;
    StopRoutine(kRoutine);
    StartRoutine(kRoutine, CountDown());
}

void Countdown::StopCountDown() {
    StopRoutine(kRoutine);
    gameObject()->SetActive(false);
}

engine::Routine Countdown::CountDown() {
    if (!countdown || !tween)
        engine::Debug::LogError("[Countdown] no label or tween: the numbers are not shown");
    while (i > 0) {
        // A number takes two slides plus the hold: with a duration of 0.3 that is 0.3 + 0.2 + 0.3
        // = 0.8 seconds. Without a tween only the 0.2 remains, and the callback still comes.
        const float slide = tween ? tween->duration : 0;
        if (countdown) {
            countdown->transform().localPosition = startPos;
            countdown->SetText(std::to_string(i));
        }
        if (tween) {
            tween->from = startPos;
            tween->to = engine::Vector3::zero();
            tween->PlayForward();
            tween->ResetToBeginning();
        }
        co_await engine::Seconds(slide);
        co_await engine::Seconds(kHoldTime);
        if (tween) {
            tween->from = engine::Vector3::zero();
            tween->to = endPos;
            tween->PlayForward();
            tween->ResetToBeginning();
        }
        co_await engine::Seconds(slide);
        --i;
    }
    // moved out first: a callback that sets the next one keeps it
    std::function<void()> done = std::move(OnAnimDone);
    // A moved-from std::function holds an unspecified value, so it is emptied explicitly.
    OnAnimDone = nullptr;
    if (done) done();
    gameObject()->SetActive(false);
}
