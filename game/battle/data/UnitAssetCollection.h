#pragma once
// The store of loaded unit art: per kind (prefab, thumbnail, portrait), the asset of
// each display unit id.
#include "api/VantaObject.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// The kinds of unit art; combined by bitwise or, the option of a load request.
enum class UNIT_ASSET_TYPE : int32_t
{
    PREFAB = 2,
    THUMB = 4,
    PORTRAIT = 8,
    ALL = 15,
};

class UnitAssetCollection : public System::Object
{
    OBJRT_CLASS(UnitAssetCollection, System::Object)

public:
    using Assets = System::Collections::Generic::Dictionary<uint32_t, objrt::Ref<VantaEngine::Object>>;
    using Collection = System::Collections::Generic::Dictionary<UNIT_ASSET_TYPE, objrt::Ref<Assets>>;

    objrt::Ref<Collection> m_collection;

    void ctor();
    objrt::Ref<VantaEngine::Object> getAsset(uint32_t unitID, UNIT_ASSET_TYPE type);
    // Ignores a missing or destroyed asset; replaces an earlier one.
    void setAsset(uint32_t unitID, UNIT_ASSET_TYPE type, objrt::Ref<VantaEngine::Object> asset);
    // An entry exists and its object is alive.
    bool doesExist(uint32_t unitID, UNIT_ASSET_TYPE type);
    // How many of thumbnail, prefab and portrait have an entry (0 to 3),
    // whatever the entry holds.
    int32_t getAssetCnt(uint32_t unitID);
    // Removes a living entry; false, and the entry kept, otherwise.
    bool removeAsset(uint32_t unitID, UNIT_ASSET_TYPE type);
    objrt::Ref<System::Collections::Generic::List<uint32_t>> getExistAssetUnitIDs(UNIT_ASSET_TYPE type);
    bool isEmpty();
    void clear();
    // Only the art of the fixed start-up units is held (also when nothing is):
    // the unit asset service then counts its unit art as not loaded.
    bool isStartUpData();
};
}
