#pragma once
// A quest battle built in code: a battle manager with the real battle controller,
// stage, terrain and unit handlers, three waves of opponents against a party of
// code-built units with fixed statistics, fought by the quest's flow states in
// auto mode. FlowDemo, on the level's battle manager object, builds it at start
// and runs the quest as the quest controller does; the tests build the same
// manager.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// A unit that hits the first standing enemy with a fixed damage plus a seeded
// share, gaining MP with every hit.
class FlowDemoUnitControl : public BattleUnitControl
{
    OBJRT_CLASS(FlowDemoUnitControl, BattleUnitControl)

public:
    int32_t m_damage;
    int32_t m_mpGain;
    // Frames an action lasts.
    int32_t m_actionFrames;

    void ctor() { BattleUnitControl::ctor(); }
    objrt::Ref<UlviBase::Task> generateAction() override;
    objrt::Coro actFlow();
};

// The fixed party and waves: the players on load, each wave's opponents when
// that wave loads; the damage shares come from a seeded generator.
class FlowDemoUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(FlowDemoUnitHandler, BattleUnitHandler)

public:
    using Counts = System::Collections::Generic::List<int32_t>;

    int32_t m_playerCount;
    objrt::Ref<Counts> m_waveSizes;
    uint32_t m_seed;
    // Statistics of the code-built units.
    int32_t m_playerHP, m_playerDamage, m_playerMP, m_playerDex;
    int32_t m_opponentHP, m_opponentDamage, m_opponentDex;
    int32_t m_actionFrames;
    // Copied for every player unit and opponent as its look; none in a run
    // without drawing.
    objrt::Ref<VantaEngine::GameObject> m_unitTemplate;
    objrt::Ref<VantaEngine::GameObject> m_opponentTemplate;

    void ctor();
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;

    // The next share of the seeded generator, 0 .. range - 1.
    int32_t NextShare(int32_t range);
    objrt::Ref<VantaEngine::GameObject> MakeUnit(UNIT_SIDE side, int32_t slot, int32_t hp, int32_t mp,
                                                 int32_t damage, int32_t dex, int32_t element);
};

class FlowDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FlowDemo, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kFrameRate = 60;
    // The looks of the player units and the opponents, from the level.
    objrt::Ref<VantaEngine::GameObject> unitTemplate;
    objrt::Ref<VantaEngine::GameObject> opponentTemplate;
    objrt::Ref<VantaEngine::GameObject> m_manager;
    objrt::Bool m_started;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Builds the manager; its components start on the next frame.
    void Start();
    // Then auto mode goes on and the quest starts.
    void Update();

    // The three-wave quest (6 players; waves of 3, 3 and a final boss wave of 3;
    // the middle one a mini boss) on a new manager, with an auto-battle handler
    // switched off. Every wave's terrain stop is 4 units further along x.
    static objrt::Ref<VantaEngine::GameObject> BuildQuest(uint32_t seed, int32_t players,
                                                          objrt::Ref<FlowDemoUnitHandler::Counts> waveSizes);
    // What the quest controller's start does: the handlers made known to the
    // battle controller, the entry state on a new battle list, the list started.
    static void StartQuest(objrt::Ref<VantaEngine::GameObject> manager);
};
}
