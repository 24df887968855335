#pragma once
// The unit handlers of quest and arena battles: each builds a side's units from
// the loading service's definitions, one unit object per formation slot from its
// prefab (asset 282 standing in for a missing one; in a quest the scene's test
// prefab of the slot last), with its battle state, control, pools, movement and
// decorations, and places them on the terrain.
#include "game/battle/control/BattleUnitHandler.h"

namespace game
{
class PVEUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(PVEUnitHandler, BattleUnitHandler)

public:
    using Prefabs = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    // The asset that stands in for any unit whose own is missing.
    static constexpr uint32_t kStandInAsset = 282;

    // The scene's prefabs by formation slot, for units whose assets are missing,
    // and the prefab of an enemy brought back in its slot.
    objrt::Ref<Prefabs> m_playerTestPrefabs;
    // Enemy prefabs for each of the first three waves; the handler takes its stand-in
    // enemies from m_mobTestPrefabs by formation id instead, and the scenes carry none
    // (not serialized).
    objrt::Ref<Prefabs> m_mobTestPrefabsWave1;
    objrt::Ref<Prefabs> m_mobTestPrefabsWave2;
    objrt::Ref<Prefabs> m_mobTestPrefabsWave3;
    objrt::Ref<Prefabs> m_mobTestPrefabs;
    objrt::Ref<VantaEngine::GameObject> m_mobRevivePrefab;

    void ctor() { BattleUnitHandler::ctor(); }

    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    // `addToUnitList` false: an enemy brought back into the slot it had.
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;

    // The unit's prefab: its asset, else asset 282, else nothing.
    static objrt::Ref<VantaEngine::GameObject> AssetPrefab(objrt::Ref<UnitData> unitData);
    // The object carries the unit's animation player and view.
    static bool IsUnitPrefab(const objrt::Ref<VantaEngine::GameObject>& prefab);
    // The stand-in of the slot among the prefabs, if there is one.
    static objrt::Ref<VantaEngine::GameObject> TestPrefab(const objrt::Ref<Prefabs>& prefabs, int32_t slot);
};

class PVPUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(PVPUnitHandler, BattleUnitHandler)

public:
    // The scene's prefabs by formation slot of each side, for units whose assets
    // are missing (as the quest handler has them).
    objrt::Ref<PVEUnitHandler::Prefabs> m_playerTestPrefabs;
    objrt::Ref<PVEUnitHandler::Prefabs> m_opponentTestPrefabs;

    void ctor() { BattleUnitHandler::ctor(); }

    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;

private:
    // One arena unit of either side in its formation slot.
    objrt::Ref<VantaEngine::GameObject> InitSide(objrt::Ref<UnitData> unitData, bool opponent);
};
}
