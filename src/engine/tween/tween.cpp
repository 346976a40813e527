/*
 * Moves values over time. Each frame TweenSystem::AfterUpdate passes the registered tweens their
 * delta, Tween::Goto turns the total time into a loop and a position within it, and the concrete
 * kind writes the value in ApplyAt. Startup runs once, when the delay is over, so start values are
 * read then and not at creation. A Sequence drives its parts through the same Goto; they are
 * marked nested_, which makes the system and their own update calls pass over them. Killed tweens
 * stay in the list, inactive, until the next AfterUpdate.
 */
#include "engine/tween/tween.h"


#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/small_blocks.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Float steps that add up to a duration count as reaching its end.
constexpr double kEndSlack = 1e-6;

// Not clamped, because back and elastic curves give progress below 0 or above 1.
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Color LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class T>
class ValueTween : public Tween {
  public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    std::function<void(T& start, T& end)> adjust;  // after the start is read (rotations take the short way)

  protected:
    void Startup() override {
        // Without a getter the start equals the end, and the setter gets the end value throughout.
        start_ = getter_ ? getter_() : end_;
        if (adjust) adjust(start_, end_);
    }
    void ApplyAt(float t, int) override {
        if (setter_) setter_(LerpUnclamped(start_, end_, Eased(t)));
    }

  private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
};

// Swings around the start value and settles back on it.
class PunchTween : public Tween {
  public:
    PunchTween(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity)
        : Tween(duration),
          t_(t),
          punch_(punch),
          vibrato_(std::max(1, vibrato)),
          elasticity_(Mathf::Clamp01(elasticity)) {}

  protected:
    void Startup() override { start_ = t_->localScale; }
    // The sine makes vibrato_ half swings while (1 - x) shrinks them to nothing, so the scale ends
    // exactly on start_. Swings against the punch are multiplied by elasticity_: at 0 the scale
    // never goes to the far side of the start.
    void ApplyAt(float t, int) override {
        const float x = Eased(t);
        float wave = (1 - x) * std::sin(Mathf::PI * vibrato_ * x);
        if (wave < 0) wave *= elasticity_;
        t_->localScale = start_ + punch_ * wave;
    }

  private:
    // A raw pointer: Goto and Rewind test the target's life token before they touch it. The target
    // must therefore stay the object that owns this transform, as PunchScale sets it.
    Transform* t_;
    Vector3 punch_;
    int vibrato_;
    float elasticity_;
    Vector3 start_;
};

// Random swings of the local rotation, alternating in sign, dying away when fading out.
class ShakeTween : public Tween {
  public:
    ShakeTween(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut)
        : Tween(duration),
          t_(t),
          strength_(strength),
          vibrato_(std::max(1, vibrato)),
          randomness_(Mathf::Clamp(randomness, 0.0f, 180.0f)),
          fadeOut_(fadeOut) {}

  protected:
    void Startup() override {
        start_ = t_->localEulerAngles;
        // The number of segments, at least 2 so that there is one swing. Vibrato 10 over 0.5 s
        // gives 5: points 1 to 4 swing, with decay 0.8, 0.6, 0.4 and 0.2, while the first and last
        // stay zero so the rotation starts and ends at start_.
        const int k = std::max(2, Mathf::RoundToInt(vibrato_ * duration_));
        points_.assign(static_cast<size_t>(k) + 1, Vector3::zero());
        for (int i = 1; i < k; ++i) {
            const float decay = fadeOut_ ? 1.0f - float(i) / float(k) : 1.0f;
            const float sign = (i % 2) ? 1.0f : -1.0f;
            auto axis = [&](float s) {
                // Randomness only weakens a swing: 90 leaves between half and all of the strength,
                // drawn separately for each axis.
                return s * decay * sign * (1.0f - Random::Range(0.0f, randomness_ / 180.0f));
            };
            points_[static_cast<size_t>(i)] = {axis(strength_.x), axis(strength_.y), axis(strength_.z)};
        }
    }
    void ApplyAt(float t, int) override {
        const float x = Eased(t) * float(points_.size() - 1);
        // Held to the last segment so that i + 1 stays in range: with 5 segments, x = 5 gives i =
        // 4 and f = 1.
        const size_t i = std::min(points_.size() - 2, static_cast<size_t>(std::max(0.0f, std::floor(x))));
        const float f = x - float(i);
        t_->localEulerAngles = start_ + LerpUnclamped(points_[i], points_[i + 1], f);
    }

  private:
    Transform* t_;
    Vector3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vector3 start_;
    std::vector<Vector3> points_;
};

TweenSystem& System() {
    return Engine::Get().GetSystem<TweenSystem>();
}

template <class T>
std::shared_ptr<Tween> Register(std::shared_ptr<T> t) {
    System().Add(t);
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tween

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    target_ = target;
    // The token is held apart from the object, so it can still be read after the object is gone.
    // Without a target there is no token, and TargetGone stays false.
    targetAlive_ = target ? target->lifeToken() : nullptr;
    return *this;
}

bool Tween::TargetGone() const {
    return targetAlive_ && !*targetAlive_;
}

float Tween::Eased(float loopTime) const {
    // A tween without length counts as being at its end.
    return EvaluateEase(ease_, duration_ > 0 ? loopTime / duration_ : 1.0f);
}

void Tween::Advance(float dt) {
    if (!active_ || !playing_ || nested_) return;
    Goto(elapsed_ + dt);
}

void Tween::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    if (!active_ || !playing_ || nested_) return;
    Goto(elapsed_ + (independent_ ? unscaledDeltaTime : deltaTime));
}

// Moves to an absolute time, delay included, forward or back. Every update, Complete and the
// owning sequence come through here, and both the getter and the callbacks may kill the tween on
// the way, hence the repeated tests of active_.
void Tween::Goto(double total) {
    if (!active_) return;
    if (TargetGone()) {
        // The object is gone: nothing of it may be touched, not even by callbacks.
        active_ = playing_ = false;
        // The hook still runs, so that a sequence switches off its parts; onKill_ is not called.
        OnKilled();
        return;
    }
    elapsed_ = total;
    const double t = total - delay_;
    // Still in the delay: only elapsed_ has moved, and the start value is not read yet.
    if (t < 0) return;
    if (!started_) {
        // Stays set through Rewind and Restart, so a tween run again uses the start value it first
        // read.
        started_ = true;
        Startup();
        if (!active_) return;
    }
    const double d = duration_;
    int loop = 0;
    double pos = 0;
    bool end = false;
    if (d <= 0) {
        // Without length, all loops are over at once; an endless one stays on loop 0 and never
        // ends.
        loop = loops_ > 0 ? loops_ - 1 : 0;
        end = loops_ > 0;
    } else if (loops_ > 0 && t >= loops_ * d - kEndSlack) {
        // Past the end, the position is held at the end of the last loop: 3 loops of 0.5 s at 1.6
        // s give loop 2, position 0.5.
        loop = loops_ - 1;
        pos = d;
        end = true;
    } else {
        // 1.25 s into loops of 0.5 s gives loop 2, position 0.25. The slack can round up just
        // before a boundary, which would leave a slightly negative position, so the next line
        // stops at 0.
        loop = static_cast<int>(std::floor(t / d + kEndSlack));
        pos = std::max(0.0, t - loop * d);
    }
    if (loop != lastLoop_) {
        // Called once per change, even when a long frame has jumped over several loops; -1 means
        // that no loop has been applied yet.
        if (lastLoop_ >= 0) OnLoopChanged(lastLoop_, loop);
        lastLoop_ = loop;
    }
    // Odd yoyo loops are mirrored, so a yoyo of two loops finishes on its start value.
    const bool backward = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    ApplyAt(static_cast<float>(backward ? d - pos : pos), loop);
    if (end && !complete_ && active_) Finish();
}

void Tween::Finish() {
    complete_ = true;
    // A part keeps playing_, as its sequence may still run it backward or again.
    if (!nested_) playing_ = false;
    if (onComplete_) {
        // Called through a copy, so the callback may set a new onComplete_ while it runs; the
        // original stays for the next Restart.
        auto fn = onComplete_;
        fn();
    }
    if (autoKill_ && !nested_ && active_) Kill();
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    // An endless tween has no end to jump to and is killed where it stands. Complete may already
    // have killed the tween through autoKill_, hence the second test.
    if (complete && !complete_ && loops_ > 0) {
        Complete();
        if (!active_) return;
    }
    active_ = playing_ = false;
    OnKilled();
    if (onKill_) {
        // Emptied before the call, and active_ is already false, so the callback runs at most once
        // even if it calls Kill again.
        auto fn = std::move(onKill_);
        onKill_ = nullptr;
        fn();
    }
}

void Tween::Complete() {
    if (!active_ || complete_ || loops_ < 0) return;
    // Skips the delay and all remaining loops; Goto then runs Finish and with it onComplete_.
    Goto(delay_ + static_cast<double>(loops_) * duration_ + kEndSlack);
}

void Tween::Rewind() {
    // The value goes back only if the tween ever started; otherwise there is no start value to
    // write.
    if (started_ && active_ && !TargetGone()) ApplyAt(0, 0);
    ResetState();
}

void Tween::ResetState() {
    lastLoop_ = -1;
    complete_ = false;
    // The delay counts again from here.
    elapsed_ = 0;
}

void Tween::Restart() {
    // A tween that killed itself on completion cannot be run again; that takes autoKill_ off.
    if (!active_) return;
    Rewind();
    playing_ = true;
}

float Tween::Duration(bool includeLoops) const {
    if (!active_) return 0;
    return includeLoops && loops_ > 0 ? duration_ * loops_ : duration_;
}

int Tween::CompletedLoops() const {
    if (!active_ || duration_ <= 0) return active_ && complete_ ? std::max(1, loops_) : 0;
    const double t = std::max(0.0, elapsed_ - delay_);
    // With a 0.2 s delay and 0.5 s loops, 1.3 s elapsed is 1.1 s of running, so 2 loops.
    int n = static_cast<int>(std::floor(t / duration_ + kEndSlack));
    return loops_ > 0 ? std::min(n, loops_) : n;
}

float Tween::Elapsed(bool includeLoops) const {
    if (!active_) return 0;
    const double t = std::max(0.0, elapsed_ - delay_);
    if (duration_ <= 0) return 0;
    if (includeLoops && loops_ > 0) return static_cast<float>(std::min(t, double(loops_) * duration_));
    // The remainder below would read about 0 at the very end of the last loop.
    if (complete_) return duration_;
    return static_cast<float>(t - std::floor(t / duration_ + kEndSlack) * duration_);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    if (!active_) return 0;
    if (duration_ <= 0) return complete_ ? 1.0f : 0.0f;
    if (includeLoops && loops_ > 0) return Mathf::Clamp01(Elapsed(true) / (duration_ * loops_));
    return Mathf::Clamp01(Elapsed(false) / duration_);
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence& Sequence::Append(std::shared_ptr<Tween> t) {
    // A tween belongs to one sequence at most; one already nested, or the sequence itself, is
    // ignored.
    if (!t || t->nested_ || t.get() == this) return *this;
    t->nested_ = true;
    Item it;
    it.start = duration_;
    // Delay 0.1 and two loops of 0.3 s take up 0.7 s. An endless tween counts as one loop. The
    // span is fixed here, so set the delay and loops before appending.
    it.span = t->delay_ + t->duration_ * std::max(1, t->loops_);
    it.tween = std::move(t);
    duration_ += it.span;
    items_.push_back(std::move(it));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    Item it;
    // Takes no time of its own: it is due when everything appended before it has ended.
    it.start = duration_;
    it.callback = std::move(fn);
    items_.push_back(std::move(it));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

// Brings every part to the given time. The comparison with lastTime_ chooses the direction, and a
// callback that ends the sequence stops the walk.
void Sequence::ApplyAt(float time, int) {
    auto self = shared_from_this();  // callbacks may drop the last outside reference
    if (time >= lastTime_) {
        for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
            Item& it = items_[i];
            if (it.tween) {
                const double local = double(time) - it.start;
                // Parts already over are set to their end again on each pass, in order, so where
                // two write the same value the later one wins. The slack lets a part reach its own
                // finish.
                if (local >= 0) it.tween->Goto(std::min(local, double(it.span) + kEndSlack));
            } else if (!it.fired && it.start <= time + kEndSlack) {
                // Marked before the call, so a callback that moves the sequence does not fire
                // itself again.
                it.fired = true;
                it.callback();
            }
        }
    } else {
        // Going back (yoyo): parts run backward, callbacks wait for the next forward pass.
        for (size_t i = items_.size(); i-- > 0 && IsActive();) {
            Item& it = items_[i];
            if (it.tween) {
                // A part that never started has changed nothing, so there is nothing to undo.
                if (!it.tween->started_) continue;
                const double local = std::clamp(double(time) - it.start, 0.0, double(it.span));
                // Once back inside its span a part counts as unfinished, and its onComplete_ can
                // fire on the next forward pass.
                it.tween->complete_ = it.tween->complete_ && local >= it.span;
                // Not below the delay: Goto would return there without writing, and the value
                // would stop short of its start.
                it.tween->Goto(std::max(local, double(it.tween->delay_)));
            } else if (it.start > time) {
                it.fired = false;
            }
        }
    }
    lastTime_ = time;
}

void Sequence::OnLoopChanged(int previous, int) {
    // Finish the round that just ended (its last callbacks may fall between two frames); then a
    // restart begins again from the start values while a yoyo runs on from where it turned.
    const bool wasBackward = loopType() == LoopType::Yoyo && previous % 2 == 1;
    ApplyAt(wasBackward ? 0.0f : duration_, previous);
    if (loopType() == LoopType::Restart) RewindParts();
}

void Sequence::RewindParts() {
    // Last to first, so that where several parts move the same value, the earliest one's start is
    // what remains.
    for (size_t i = items_.size(); i-- > 0;) {
        Item& it = items_[i];
        if (it.tween) it.tween->Rewind();
        it.fired = false;
    }
    // Below any real time, so the next ApplyAt goes forward.
    lastTime_ = -1;
}

void Sequence::Rewind() {
    // The parts are rewound directly rather than through ApplyAt, which could fire callbacks due
    // at time 0.
    RewindParts();
    ResetState();
}

void Sequence::OnKilled() {
    // The parts are switched off without their own onKill_.
    for (auto& it : items_)
        if (it.tween) it.tween->active_ = it.tween->playing_ = false;
}

// ---------------------------------------------------------------------------------------------
// TweenSystem

void TweenSystem::Run(const std::shared_ptr<Tween>& t, float dt) {
    // An exception ends only the tween that threw it; the rest of the list still gets its frame.
    try {
        t->Goto(t->elapsed_ + dt);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[Tween] exception in a tween callback: ") + e.what());
        t->Kill();
    } catch (...) {
        Debug::LogError("[Tween] unknown exception in a tween callback");
        t->Kill();
    }
}

void TweenSystem::AfterUpdate() {
    // The count is taken first, so tweens added by callbacks wait for the next frame. Each is
    // fetched by index and held by a copy, because such an addition may move the vector's storage.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        auto t = tweens_[i];
        if (!t->active_ || !t->playing_ || t->nested_ || t->update_ == UpdateType::Manual) continue;
        Run(t, t->update_ == UpdateType::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // Parts of sequences leave the list here too; their sequence keeps them alive. Entries are
    // removed only after the loop, since its indexes rely on it.
    std::erase_if(tweens_, [](const auto& t) { return !t->active_ || t->nested_; });
}

void TweenSystem::ManualUpdate(float dt, float udt) {
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        auto t = tweens_[i];
        if (!t->active_ || !t->playing_ || t->nested_ || t->update_ != UpdateType::Manual) continue;
        Run(t, t->independent_ ? udt : dt);
    }
}

int TweenSystem::Kill(const Object* target, bool complete) {
    int n = 0;
    // Works on a copy, as the callbacks run by Kill may add tweens. A null target matches nothing,
    // although tweens without a target exist.
    auto list = tweens_;
    for (auto& t : list)
        if (t->active_ && !t->nested_ && t->target_ == target && target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void TweenSystem::KillAll(bool complete) {
    auto list = tweens_;
    for (auto& t : list)
        if (!t->nested_) t->Kill(complete);
}

bool TweenSystem::IsTweening(const Object* target) const {
    for (const auto& t : tweens_)
        if (t->active_ && t->playing_ && !t->nested_ && t->target_ == target && target) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    // Paused tweens count here, while IsTweening wants them playing.
    for (const auto& t : tweens_)
        if (t->active_ && !t->nested_) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Tweens

namespace {
// Tweens come and go every few frames: from the small-block lists, so they allocate nothing.
template <class T, class... A>
std::shared_ptr<T> Make(A&&... a) {
    // The tween and its reference counts share one block, which goes back once the last shared or
    // weak pointer is gone.
    return std::allocate_shared<T>(small_blocks::Allocator<T>(), std::forward<A>(a)...);
}
}  // namespace

std::shared_ptr<Tween> Tweens::To(std::function<float()> g, std::function<void(float)> s, float end,
                                  float d) {
    // No target is set, so nothing stops the tween when what g and s refer to goes away; the
    // caller sets one, as the helpers below do.
    return Register(Make<ValueTween<float>>(std::move(g), std::move(s), end, d));
}

std::shared_ptr<Tween> Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end,
                                  float d) {
    return Register(Make<ValueTween<Vector3>>(std::move(g), std::move(s), end, d));
}

std::shared_ptr<Tween> Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end,
                                  float d) {
    return Register(Make<ValueTween<Color>>(std::move(g), std::move(s), end, d));
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
    auto s = Make<Sequence>();
    System().Add(s);
    return s;
}

std::shared_ptr<Tween> Tweens::Scale(Transform& t, Vector3 end, float d) {
    Transform* p = &t;
    auto tw = To([p] { return p->localScale; }, [p](Vector3 v) { p->localScale = v; }, end, d);
    // The lambdas hold a bare pointer, and this target is what stops the tween when the object is
    // destroyed.
    tw->SetTarget(t.gameObject());
    return tw;
}

std::shared_ptr<Tween> Tweens::LocalMove(Transform& t, Vector3 end, float d) {
    Transform* p = &t;
    auto tw = To([p] { return p->localPosition; }, [p](Vector3 v) { p->localPosition = v; }, end, d);
    tw->SetTarget(t.gameObject());
    return tw;
}

std::shared_ptr<Tween> Tweens::LocalMoveX(Transform& t, float endX, float d) {
    Transform* p = &t;
    // Writes x alone, leaving y and z free for other tweens.
    auto tw = To([p] { return p->localPosition.x; }, [p](float x) { p->localPosition.x = x; }, endX, d);
    tw->SetTarget(t.gameObject());
    return tw;
}

std::shared_ptr<Tween> Tweens::LocalRotate(Transform& t, Vector3 endEuler, float d) {
    Transform* p = &t;
    // Made directly instead of through To, which returns a plain Tween without the adjust member.
    auto tw = Make<ValueTween<Vector3>>([p] { return p->localEulerAngles; },
                                                    [p](Vector3 v) { p->localEulerAngles = v; }, endEuler, d);
    tw->adjust = [](Vector3& start, Vector3& end) {
        // Moves the end to the nearest equal angle: from 350 to 10 the difference is 20, so it
        // runs to 370 and not back through 180.
        end = {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
               start.z + Mathf::DeltaAngle(start.z, end.z)};
    };
    tw->SetTarget(t.gameObject());
    return Register(tw);
}

std::shared_ptr<Tween> Tweens::PunchScale(Transform& t, Vector3 punch, float d, int vibrato,
                                          float elasticity) {
    auto tw = Make<PunchTween>(&t, punch, d, vibrato, elasticity);
    tw->SetTarget(t.gameObject());
    return Register(tw);
}

std::shared_ptr<Tween> Tweens::ShakeRotation(Transform& t, float d, Vector3 strength, int vibrato,
                                             float randomness, bool fadeOut) {
    auto tw = Make<ShakeTween>(&t, d, strength, vibrato, randomness, fadeOut);
    tw->SetTarget(t.gameObject());
    return Register(tw);
}

std::shared_ptr<Tween> Tweens::ColorTo(Widget& w, Color end, float d) {
    Widget* p = &w;
    auto tw = To([p] { return p->color; }, [p](Color c) { p->color = c; }, end, d);
    // The target is the widget itself, so Kill with its game object does not reach this tween.
    tw->SetTarget(&w);
    return tw;
}

std::shared_ptr<Tween> Tweens::Fade(Widget& w, float end, float d) {
    Widget* p = &w;
    auto tw = To([p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, end, d);
    tw->SetTarget(&w);
    return tw;
}

std::shared_ptr<Tween> Tweens::Fade(Panel& panel, float end, float d) {
    Panel* p = &panel;
    auto tw = To([p] { return p->alpha; }, [p](float a) { p->SetAlpha(a); }, end, d);
    tw->SetTarget(&panel);
    return tw;
}

int Tweens::Kill(const Object* target, bool complete) {
    // Looks for an existing engine and system instead of demanding them, so the call does nothing
    // when there are none, as during shutdown.
    Engine* e = Engine::Current();
    TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr;
    return s ? s->Kill(target, complete) : 0;
}

int Tweens::Kill(const Transform& t, bool complete) {
    // Transform tweens carry the game object as their target, so that is what has to be matched.
    return Kill(t.gameObject(), complete);
}

void Tweens::KillAll(bool complete) {
    Engine* e = Engine::Current();
    if (TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr) s->KillAll(complete);
}

bool Tweens::IsTweening(const Object* target) {
    Engine* e = Engine::Current();
    TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr;
    return s && s->IsTweening(target);
}

void Tweens::ManualUpdate(float dt, float udt) {
    Engine* e = Engine::Current();
    if (TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr) s->ManualUpdate(dt, udt);
}

}  // namespace engine
