#pragma once
// The art of units: each unit's prefab, thumbnail and portrait, taken from the one
// bundle per unit that the content service locates, kept in two collections (the
// screens' and the battle's, dropped at different times) under the unit's display
// id. Screens load one unit at a time; lists of units become batches of parallel
// loads, 10 at a time until the start-up load, 20 from then on.
#include "game/battle/data/UnitAssetCollection.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Records.h"
#include "game/content/BundlerLoader.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MUnitData;
class MUnit;

class UnitBundleLoader : public BundlerLoader
{
    OBJRT_CLASS(UnitBundleLoader, BundlerLoader)

public:
    objrt::Ref<UnitAssetCollection> m_unitAssets;
    uint32_t m_unitID;

    void ctor();
    void ctor(objrt::Ref<UnitAssetCollection> unitAssets);
    // Fetches the unit's bundle (only when the prefab is asked for) and takes the
    // asked kinds the collection lacks out of it.
    objrt::Coro loadUnitResourceFlow(objrt::Ref<MUnitData> metaUnit, int32_t unitBundleOption, bool overWrite);
    objrt::Coro loadUnitResourceFlow(objrt::Ref<MUnit> metaUnit, int32_t unitBundleOption, bool overWrite);
    void saveResouce(objrt::Ref<System::String> key, objrt::Ref<VantaEngine::Object> asset) override;
    // "o…" is the portrait, "t…" the thumbnail, anything else the prefab.
    static UNIT_ASSET_TYPE getTypeFromKey(objrt::Ref<System::String> key);
    void clear() override;
    objrt::Ref<VantaEngine::Object> getUnitResource(UNIT_ASSET_TYPE type);

private:
    objrt::Coro LoadFlow(objrt::Ref<UlviBase::MBaseObject> record, uint32_t displayId, objrt::Ref<System::String> key,
                         int32_t option, bool overWrite);
};

class UnitAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(UnitAssetService, UlviBase::CSingleton)

public:
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    using Ids = System::Collections::Generic::List<uint32_t>;
    using AssetIds = System::Collections::Generic::List<int32_t>;
    using Records = System::Collections::Generic::List<objrt::Ref<MUnitData>>;
    using RecordOptions = System::Collections::Generic::Dictionary<objrt::Ref<MUnitData>, int32_t>;

    objrt::Ref<UnitAssetCollection> m_unitAssets;
    objrt::Ref<UnitAssetCollection> m_battleUnitAssets;
    int32_t m_parallelLoadingCnt;

    void ctor();
    void Awake() { init(); }
    void init();

    // The record of the id (monster data first, then player units), or the default
    // unit's.
    objrt::Ref<MUnitData> getMUnitFromID(uint32_t unitID);
    objrt::Ref<MUnitData> get_defaultMetaUnitData();
    objrt::Ref<MUnit> get_defaultMetaUnit();
    bool isValidUnitID(uint32_t) { return true; }
    bool isNotLoaded();

    objrt::Coro loadSingleUnitFlow(uint32_t unitId, int32_t option);
    objrt::Coro loadSingleUnitFlow(objrt::Ref<MUnitData> metaUnit, int32_t option);
    objrt::Coro loadBattleUnitFlow(objrt::Ref<MUnitData> metaUnit, int32_t option);
    objrt::Coro loadBattleUnitFlow(int32_t assetID, int32_t option);

    objrt::Ref<Tasks> generateListLoadTask(objrt::Ref<Ids> unitList, int32_t option, bool useDefaultID);
    objrt::Ref<Tasks> generateListLoadTask(objrt::Ref<RecordOptions> unitLoadingMap);
    objrt::Ref<Tasks> generateBattleListLoadTask(objrt::Ref<Records> metaUnitList, int32_t option);
    objrt::Ref<Tasks> generateBattleListLoadTask(objrt::Ref<AssetIds> assetIDList, int32_t option);
    // Empties the screens' collection first.
    objrt::Ref<Tasks> generateBattleUnitAssetLoadingTask(objrt::Ref<Records> metaUnitList, int32_t option);
    objrt::Ref<Tasks> generateBattleUnitAssetLoadingTask(objrt::Ref<AssetIds> assetIDList, int32_t option);
    // The start-up load of the player's art: thumbnails of every unit, prefabs of
    // the formations' units; from now on 20 loads per batch.
    objrt::Ref<Tasks> generateAllLoadingTask();
    // The loads that bring back the thumbnails of the records the screens' collection
    // lacks (a viewer's release or a battle emptied it): each such record's bundle is
    // fetched with its prefab, the only way a thumbnail is taken from it. Records
    // whose thumbnail is there make no load.
    objrt::Ref<Tasks> generateMissingThumbnailTask(objrt::Ref<Records> metaUnitList);

    objrt::Ref<VantaEngine::Object> getAsset(uint32_t unitID, UNIT_ASSET_TYPE type);
    objrt::Ref<VantaEngine::Object> getBattleAsset(uint32_t displayUnitID, UNIT_ASSET_TYPE type);
    void releaseUnitAsset();
    void releaseBattleAssets();

    // GameUtility's unit lookup: "monster_data", then "unit_data"; null for none.
    static objrt::Ref<MUnitData> UnitDataOf(uint32_t id);

private:
    objrt::Coro LoadInto(objrt::Ref<UnitAssetCollection> target, objrt::Ref<MUnitData> metaUnit, int32_t option);
    objrt::Ref<Tasks> Batches(objrt::Ref<Tasks> tasks);
};
}
