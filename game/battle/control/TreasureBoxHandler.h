#pragma once
// The treasure boxes dropped in a quest battle, collected between waves and at
// its end.
#include "api/Behaviours.h"
#include "game/base/Task.h"

namespace game
{
class TreasureBoxHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TreasureBoxHandler, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The task collecting the boxes on the ground; none while nothing lies there.
    objrt::Ref<UlviBase::Task> generateTreasureBoxCollectionTask() { return nullptr; }
};
}
