// Decorative animations: a two-element walk-in chain and a monster fade-in.
#include "LevelObjectsFixture.h"
#include "characters/AmbientAnims.h"
#include "platform/anim/SkeletonAnimation.h"

namespace objtest {

TEST_F(ObjectsWorld, ATwoElementChainWalksTheSecondFromTheFirstAndHidesIt) {
    platform::GameObject* c = Chapter(R"({"id": "chapter", "children": [
      {"id": "first", "name": "First", "position": [0, 0], "components": [{"type": "SkeletonAnimation", "skeleton": "door"}]},
      {"id": "second", "name": "Second", "position": [1, 0], "components": [{"type": "SkeletonAnimation", "skeleton": "door"}]},
      {"id": "chain", "name": "Chain", "components": [{"type": "PlayerAutoMove", "speedPlay": 2.0,
         "currentPlayerAnim": "@first:SkeletonAnimation", "playerAnim": ["@second:SkeletonAnimation"]}]}]})");
    platform::GameObject* first = c->transform.Find("First")->gameObject;
    platform::GameObject* second = c->transform.Find("Second")->gameObject;
    Frames(1);
    EXPECT_FALSE(second->ActiveSelf()) << "the chain ran on the list before the insertion";
    // Activated again, the chain now holds both and walks the second one in.
    c->transform.Find("Chain")->gameObject->SetActive(false);
    c->transform.Find("Chain")->gameObject->SetActive(true);
    Frames(1);
    EXPECT_FALSE(first->ActiveSelf()) << "element 0 is never shown";
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_LT(Pos(second).x, 0.1f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Pos(second).x, 1.0f);
    Seconds(1.6f);
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(ObjectsWorld, AMonsterFadesInFromClear) {
    platform::GameObject* c =
        Chapter(R"({"id": "m", "components": [{"type": "SkeletonAnimation", "skeleton": "door"},
        {"type": "MoggoFadeIn", "fadeSpeed": 2.0}]})");
    auto* s = c->GetComponent<platform::SkeletonAnimation>();
    EXPECT_EQ(s->TintAlpha(), 0.0f);
    Seconds(0.3f);
    EXPECT_GT(s->TintAlpha(), 0.3f);
    Seconds(0.5f);
    EXPECT_EQ(s->TintAlpha(), 1.0f);
}

}  // namespace objtest
