#pragma once
// The treasure boxes dropped in a quest battle: an enemy's boxes land in a row
// beside it and lie on the field until the wave is won, when all of them open
// together with one "CHEST_OPEN".
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class RewardItem;

class TreasureBoxHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TreasureBoxHandler, VantaEngine::RiziBehaviour)

public:
    using Boxes = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Rewards = System::Collections::Generic::List<objrt::Ref<RewardItem>>;

    float m_maxCollectingInterval;
    float m_collectingDuration;
    float m_interval;
    objrt::Ref<Boxes> m_treasueBoxes;

    void ctor();
    void Start();
    void Update() {}

    // One box per reward, dropped from the enemy; none for no reward.
    objrt::Ref<UlviBase::Task> generateDropTask(objrt::Ref<VantaEngine::GameObject> target,
                                                objrt::Ref<Rewards> rewardItemList);
    // The boxes on the field opened side by side; none while nothing lies there.
    objrt::Ref<UlviBase::Task> generateTreasureBoxCollectionTask();
    objrt::Ref<VantaEngine::GameObject> createTreasureBox(objrt::Ref<RewardItem> rewardItem,
                                                          objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Coro singleDropItemFlow(objrt::Ref<UlviBase::LinkListTask> task, objrt::Ref<VantaEngine::GameObject> target,
                                   objrt::Ref<RewardItem> rewardItem, int32_t index, int32_t count);
    objrt::Coro collectFlow(objrt::Ref<VantaEngine::GameObject> treasureBox, objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro removeBoxFlow(objrt::Ref<VantaEngine::GameObject> treasureBox);
    objrt::Coro openSoundFlow();
    objrt::Coro openBoxFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    // The landing offset along x of box `index` of `count`: a row centred on the enemy.
    static float RowOffset(float interval, int32_t index, int32_t count)
    {
        return -static_cast<float>(count - 1) * interval / 2.0f + static_cast<float>(index) * interval;
    }
    // A tap on a box: the boxes open when the wave is won.
    void onBoxClicked() {}
};
}
