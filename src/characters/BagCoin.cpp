/*
 * Runs the bag's pick-up as one timed sequence: a short wait, the pick loop, then the idle loop, 1
 * s in all.
 */
#include "characters/BagCoin.h"

void BagCoin::PlayPlayerBagPicking() {
    StartSequence(Picking());
}

platform::Sequence BagCoin::Picking() {
    co_await platform::Seconds(PICK_DELAY);
    PlayAnimation(pick, true, 1.0f);
    co_await platform::Seconds(PICK_TIME);
    PlayAnimation(idle, true, 1.0f);
}

void BagCoin::Describe(platform::FieldList<BagCoin>& f) {
    DescribeBase(f);
    f("idle", &BagCoin::idle);
    f("pick", &BagCoin::pick);
}

LR_REGISTER(BagCoin, BagCoin::Describe(f);)
