/*
 * Turns each reachability check into a change of the banner. Offline, CheckInternet shows it or
 * replays its reminder; online, it starts Recovery, which shows the notice, waits and fades the
 * banner out. fade_ holds the current fade, while recoverySequences_ and fadingOut_ show whether a
 * recovery is under way, so a new loss of network can cancel it halfway.
 */
#include "ui/ConnectCheck.h"

#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/UiTweens.h"
#include "platform/ui/Widgets.h"

namespace {
bool Reachable() {
    return platform::Services::Network().Get() != platform::NetworkReachability::NotReachable;
}
}  // namespace

void ConnectCheck::OnCreate() {
    CheckInternet();
}

void ConnectCheck::OnStart() {
    ClaimInstance(this);
}

void ConnectCheck::FadeHolder(float to, std::function<void()> done) {
    // The earlier fade is stopped first, or two fades would drive the same group towards different
    // values.
    fade_.Kill();
    platform::CanvasGroup* group = checkHolder.Get();
    if (!group) {
        // With nothing to fade, done still runs, so the caller's clean-up is not lost.
        if (done) done();
        return;
    }
    fade_ = platform::DOFade(*group, to, fadeTime);
    if (done) fade_.OnComplete(std::move(done));
}

bool ConnectCheck::RecoveryRunning() const {
    // Recovery's sequence ends once it has started the fade-out, so the handles alone would miss
    // that last stretch.
    if (fadingOut_) return true;
    for (auto h : recoverySequences_)
        if (platform::Engine::Current().IsRunning(h)) return true;
    return false;
}

bool ConnectCheck::StopRecoveries() {
    // Has to be read before the handles are stopped and cleared, since the answer depends on them.
    const bool running = RecoveryRunning();
    for (auto h : recoverySequences_) StopSequence(h);
    recoverySequences_.clear();
    if (running) {
        fade_.Kill();
        fadingOut_ = false;
        if (platform::Text* notice = checkCompleteText.Get()) notice->gameObject->SetActive(false);
    }
    return running;
}

void ConnectCheck::CheckInternet() {
    const bool reachable = Reachable();
    platform::CanvasGroup* holder = checkHolder.Get();
    if (!holder) return;
    platform::GameObject* banner = holder->gameObject;
    if (!reachable) {
        // Lost again while the connected-again notice runs: that recovery
        // ends and the banner stays up.
        const bool wasRecovering = StopRecoveries();
        if (banner->ActiveInHierarchy()) {
            // The cancelled recovery may have left the banner half faded, so it is brought back to
            // full. Otherwise a fade-in still under way is left alone.
            if (wasRecovering) FadeHolder(1.0f, nullptr);
            if (platform::UIAnimator* a = checkAgainText.Get()) a->SetTrigger("NoInternet");
        } else {
            banner->SetActive(true);
            FadeHolder(1.0f, nullptr);
        }
        return;
    }
    // A hidden banner means no loss was being shown, so there is nothing to recover from.
    if (!banner->ActiveInHierarchy()) return;
    recoverySequences_.push_back(StartSequence(Recovery()));
}

platform::Sequence ConnectCheck::Recovery() {
    if (platform::Text* notice = checkCompleteText.Get()) notice->gameObject->SetActive(true);
    // With the default times the notice stands for 1.25 s and the fade takes 0.5 s, so the banner
    // is gone after about 1.75 s.
    co_await platform::Seconds(showTime);
    platform::Ref<ConnectCheck> self(this);
    // Set before the call because FadeHolder may run the callback at once, which clears the flag.
    // Set afterwards, it would stay true.
    fadingOut_ = true;
    FadeHolder(0.0f, [self] {
        ConnectCheck* c = self.Get();
        if (!c) return;
        c->fadingOut_ = false;
        if (platform::Text* notice = c->checkCompleteText.Get()) notice->gameObject->SetActive(false);
        if (platform::CanvasGroup* h = c->checkHolder.Get()) h->gameObject->SetActive(false);
    });
}

LR_REGISTER(ConnectCheck, f("checkHolder", &ConnectCheck::checkHolder);
            f("checkAgainText", &ConnectCheck::checkAgainText);
            f("checkCompleteText", &ConnectCheck::checkCompleteText); f("fadeTime", &ConnectCheck::fadeTime);
            f("showTime", &ConnectCheck::showTime);)
