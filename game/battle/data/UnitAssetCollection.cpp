/*
 * Keeps loaded unit art in two levels of dictionaries, first by kind and then by unit id; the
 * inner one is made when the first asset of its kind is stored. Lookups take the same two steps
 * and treat a missing kind like a missing unit. Presence has two meanings here: doesExist and
 * removeAsset ask for a living object, while the counting and listing methods go by the key alone.
 * The end of the file registers these types and the stage types with the object runtime.
 */
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/data/StageData.h"

#include "game/data/meta/GameConstant.h"

namespace game
{
using objrt::Ref;

void UnitAssetCollection::ctor()
{
    System::Object::ctor();
    m_collection = objrt::New<Collection>();
}

// Gives null when the kind or the unit is missing. The stored reference is returned without a
// check, so it may be an object the engine has destroyed; doesExist tells the two apart.
Ref<VantaEngine::Object> UnitAssetCollection::getAsset(uint32_t unitID, UNIT_ASSET_TYPE type)
{
    Ref<Assets> assets = nullptr;
    Ref<VantaEngine::Object> asset = nullptr;
    if (m_collection->TryGetValue(type, assets) && assets)
        assets->TryGetValue(unitID, asset);
    return asset;
}

namespace
{
// Missing, or destroyed by the engine since it was stored.
bool Gone(const Ref<VantaEngine::Object>& asset)
{
    // A destroyed engine object can still have a non-null reference, so a plain null test would
    // not do.
    return !VantaEngine::Object::op_Implicit(asset);
}
}

void UnitAssetCollection::setAsset(uint32_t unitID, UNIT_ASSET_TYPE type, Ref<VantaEngine::Object> asset)
{
    // Returning here leaves an earlier entry for the unit as it was.
    if (Gone(asset))
        return;
    Ref<Assets> assets = nullptr;
    if (!m_collection->TryGetValue(type, assets) || !assets)
    {
        assets = objrt::New<Assets>();
        m_collection->set_Item(type, assets);
    }
    assets->set_Item(unitID, asset);
}

bool UnitAssetCollection::doesExist(uint32_t unitID, UNIT_ASSET_TYPE type)
{
    return !Gone(getAsset(unitID, type));
}

int32_t UnitAssetCollection::getAssetCnt(uint32_t unitID)
{
    if (!m_collection)
        return 0;
    int32_t count = 0;
    // The kinds are named one by one because they are the dictionary's keys; ALL is a mask for
    // requests. A living thumbnail and a destroyed portrait count as 2.
    for (UNIT_ASSET_TYPE type : {UNIT_ASSET_TYPE::THUMB, UNIT_ASSET_TYPE::PREFAB, UNIT_ASSET_TYPE::PORTRAIT})
    {
        Ref<Assets> assets = nullptr;
        if (m_collection->TryGetValue(type, assets) && assets && assets->ContainsKey(unitID))
            ++count;
    }
    return count;
}

bool UnitAssetCollection::removeAsset(uint32_t unitID, UNIT_ASSET_TYPE type)
{
    if (!doesExist(unitID, type))
        return false;
    // doesExist has just found a living entry, so the kind is present and its dictionary is not
    // null.
    Ref<Assets> assets = m_collection->get_Item(type);
    assets->set_Item(unitID, nullptr);
    assets->Remove(unitID);
    return true;
}

// Returns a new list, empty and not null when the kind is unknown. Units whose asset was destroyed
// are listed too.
Ref<System::Collections::Generic::List<uint32_t>> UnitAssetCollection::getExistAssetUnitIDs(UNIT_ASSET_TYPE type)
{
    Ref<System::Collections::Generic::List<uint32_t>> ids = objrt::New<System::Collections::Generic::List<uint32_t>>();
    Ref<Assets> assets = nullptr;
    if (m_collection->TryGetValue(type, assets) && assets)
        for (auto entry : *assets)
            ids->Add(entry.key);
    return ids;
}

// Counts kinds, not assets: a kind whose last asset was removed keeps its empty dictionary, and
// this stays false until clear.
bool UnitAssetCollection::isEmpty()
{
    return !m_collection || m_collection->get_Count() == 0;
}

void UnitAssetCollection::clear()
{
    m_collection->Clear();
}

bool UnitAssetCollection::isStartUpData()
{
    Ref<objrt::Array<uint32_t>> startUp = GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST;
    for (auto kind : *m_collection)
        if (kind.value)
            for (auto entry : *kind.value)
            {
                bool known = false;
                // Without a start-up list no id is known, so a single entry makes the answer
                // false.
                for (int32_t i = 0; startUp && i < startUp->Length(); ++i)
                    known = known || (*startUp)[i] == entry.key;
                if (!known)
                    return false;
            }
    return true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UNIT_ASSET_TYPE, "", "UNIT_ASSET_TYPE")
{
    // The numbers repeat those of the enum's declaration and must change together with them.
    // PREFAB, THUMB and PORTRAIT combine to 14, so ALL has one bit more than the three.
    c.Enum({{"PREFAB", 2}, {"THUMB", 4}, {"PORTRAIT", 8}, {"ALL", 15}});
}

OBJRT_REGISTER(game::UnitAssetCollection, "", "UnitAssetCollection")
{
    using T = game::UnitAssetCollection;
    c.Field("m_collection", &T::m_collection, Public);
    c.Ctor(&T::ctor);
    c.Method("getAsset", &T::getAsset, Public);
    c.Method("setAsset", &T::setAsset, Public);
    c.Method("doesExist", &T::doesExist, Public);
    c.Method("getAssetCnt", &T::getAssetCnt, Public);
    c.Method("removeAsset", &T::removeAsset, Public);
    c.Method("getExistAssetUnitIDs", &T::getExistAssetUnitIDs, Public);
    c.Method("isEmpty", &T::isEmpty, Public);
    c.Method("clear", &T::clear, Public);
    c.Method("isStartUpData", &T::isStartUpData, Public);
}

// StageData.h is included above for this registration and the next.
OBJRT_REGISTER(game::StageType, "", "StageType")
{
    c.Enum({{"MINIONS", 0}, {"MINI_BOSS", 1}, {"FINAL_BOSS", 2}});
}

OBJRT_REGISTER(game::StageData, "", "StageData")
{
    using T = game::StageData;
    c.Field("m_stageType", &T::m_stageType, Public);
    c.Field("m_EnemyPrefabs", &T::m_EnemyPrefabs, Public);
    c.Field("m_mobUnitList", &T::m_mobUnitList, Public);
    c.Ctor(&T::ctor);
}
