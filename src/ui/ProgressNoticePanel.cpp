/*
 * Polls for a pending notice about saved progress, fades the panel in when the opening story is
 * not active, and fades it out on Close. The closing_ flag covers the fade-out, when the panel
 * still counts as showing, so a second click does nothing.
 */
#include "ui/ProgressNoticePanel.h"

#include "characters/Stories.h"
#include "platform/ProgressNotice.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "ui/SFXManager.h"

void ProgressNoticePanel::OnStart() {
    if (message) message->text = platform::ProgressNotice::kText;
}

void ProgressNoticePanel::Update() {
    if (Showing() || closing_ || !platform::ProgressNotice::Pending() || !panel) return;
    // The opening story holds the screen for its few seconds; the notice follows it.
    if (auto* story = gameObject->GetScene()->FindFirst<OpenStory>();
        story && story->gameObject->ActiveInHierarchy())
        return;
    panel->SetActive(true);
    if (group) {
        // Starts from transparent so the panel does not flash at full strength first.
        group->alpha = 0.0f;
        platform::DOFade(*group, 1.0f, 0.4f);
    }
}

void ProgressNoticePanel::Close() {
    if (!Showing() || closing_) return;
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayUIClick();
    // Cleared before the panel hides; otherwise the next Update would open it again.
    platform::ProgressNotice::Clear();
    if (!group) {
        panel->SetActive(false);
        return;
    }
    closing_ = true;
    platform::Ref<ProgressNoticePanel> self(this);
    // Stops a fade-in still running, which would fight over the same alpha.
    platform::KillTweens(group->gameObject);
    platform::DOFade(*group, 0.0f, 0.3f).OnComplete([self] {
        if (!self) return;
        self->closing_ = false;
        if (self->panel) self->panel->SetActive(false);
    });
}

LR_REGISTER(ProgressNoticePanel, f("panel", &ProgressNoticePanel::panel);
            f("message", &ProgressNoticePanel::message); f("group", &ProgressNoticePanel::group);
            f.Method("Close", &ProgressNoticePanel::Close);)
