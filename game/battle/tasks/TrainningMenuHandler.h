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
    void Start() {}
    void Update() {}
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

// Empty components of the training scene.
class TrainingAttackTask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TrainingAttackTask, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
};

class TrainingHeroicTask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TrainingHeroicTask, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
};
}
