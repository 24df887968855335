#pragma once
// The tutorial's boss fight as a battle mode: its controller (boss music, the
// entering state), the entering state that loads and places the fixed rosters,
// the unit handler that builds them with the boss fight's unit data, and the
// fade of the scene's cover.
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/tasks/StateTask.h"

namespace VantaEngine
{
class AudioClip;
}

namespace game
{
class UIWidget;
class BossFightFadeHandler;

class BossFightControl : public BattleControl
{
    OBJRT_CLASS(BossFightControl, BattleControl)

public:
    objrt::Ref<VantaEngine::AudioClip> m_bgmClip;
    objrt::Ref<BossFightFadeHandler> m_fadeHandler;

    void ctor() { BattleControl::ctor(); }
    // Plays the boss music and starts the entering state; a scene loaded
    // without the scene service first loads the rosters itself.
    void init() override;
    void onPlayerKO(objrt::Ref<VantaEngine::GameObject> unit) override;
    objrt::Ref<BossFightFadeHandler> get_fadeHandler() { return m_fadeHandler; }
    // Loads what the scene needs when the game's boot or the scene service did not.
    objrt::Coro debugLoadingFlow();
    // Waits while a scene change covers the screen.
    objrt::Coro untilShownFlow();
    objrt::Coro startFlow(bool loadFirst);
};

class EnteringBossFightTask : public StateTask
{
    OBJRT_CLASS(EnteringBossFightTask, StateTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    objrt::Coro onEnterFlow();
    objrt::Coro postUnitLoadingFlow();
    objrt::Coro onExitFlow();
};

class BossFightUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(BossFightUnitHandler, BattleUnitHandler)

public:
    using Prefabs = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    // The level's unit prefabs by formation slot, for units whose downloaded
    // asset is no battle unit (a model without its animation player and view).
    objrt::Ref<Prefabs> m_playerTestPrefabs;
    objrt::Ref<Prefabs> m_mobTestPrefabs;

    void ctor() { BattleUnitHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool add) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
    // The mob at formation id 1, 2 or 5 for the index 0, 1 or 2; null otherwise.
    objrt::Ref<VantaEngine::GameObject> getMeleeMob(int32_t index);
    // The mob at formation id 0.
    objrt::Ref<VantaEngine::GameObject> get_boss();
};

class BossFightFadeHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BossFightFadeHandler, VantaEngine::RiziBehaviour)

public:
    float m_fadeTime;
    objrt::Ref<UIWidget> m_targetWidget;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The cover fades out a second after the scene's first frame.
    void Start();
    void Update() {}
    objrt::Coro fadeOutFlow(float duration);
    objrt::Coro fadeInFlow(float duration);
};
}
