#pragma once
// The training battle's button panel: each press is one request to the training
// controller of the battle manager (attack, the passive skills, the heroic rush,
// pause and resume), or sets the engine's time scale to normal or double.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class TrainningControl;

class TrainningMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TrainningMenuHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    float m_alterSpeed;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_alterSpeed = 0.1f;
    }
    void onAttackClick();
    void onPassive1Click();
    void onPassive2Click();
    void onHeroicClick();
    void pause();
    void resume();
    void onX1Click();
    void onX2Click();

private:
    objrt::Ref<TrainningControl> Control();
};

// Components of the training scene that carry no behaviour of their own (no messages,
// so the engine calls nothing on them).
class TrainingAttackTask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TrainingAttackTask, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class TrainingHeroicTask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TrainingHeroicTask, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
