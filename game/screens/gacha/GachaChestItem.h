#pragma once
// One card of the summon result layer: the icon, name, stars and quantity (or shard
// count) of one result item, the new-item badge and, for a unit the player did not
// own before, a sunburst. Holding a finger on the card shows the item's tooltip.
#include "System/Collections/Generic/Dictionary.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class GachaItem;
class MPlayerUnitData;
class UILabel;
class UITexture;
class UnitRarityControlNew;

class GachaChestItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaChestItem, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ShardMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;

    // The result kinds the card tells apart; 0 is an empty slot.
    static constexpr int32_t kUnit = 1, kShard = 2, kItem = 3, kEquipment = 4, kGold = 5;

    objrt::Ref<GachaItem> m_gachaItem;
    int32_t m_gachaItemType;
    objrt::Ref<ShardMap> m_shardUnitDictionary;
    objrt::Ref<UITexture> m_gachaTexture;
    objrt::Ref<UILabel> m_quantityLabel;
    objrt::Ref<UILabel> m_gachaItemNameLabel;
    objrt::Ref<VantaEngine::GameObject> m_sunburstObject;
    objrt::Ref<UnitRarityControlNew> m_gachaItemRarity;
    objrt::Ref<VantaEngine::GameObject> m_newItemIconObject;
    objrt::Ref<MPlayerUnitData> m_gachaUnitData;
    objrt::Bool m_isnewUnit;
    int32_t m_dataIndex;
    uint32_t m_gachaUnitID;
    objrt::Ref<objrt::Array<objrt::Ref<::UlviAction>>> m_subscriptions;

    void OnEnable();
    void OnDisable();
    void SetData(objrt::Ref<GachaItem> gachaItem, objrt::Ref<ShardMap> duplicateShardDict);
    bool IsUnitShard(uint32_t unitID);
    int32_t get_GetCurrentGachaType() { return m_gachaItemType; }
    objrt::Ref<GachaItem> get_GetCurrentGachaItem() { return m_gachaItem; }
    bool get_IsNewUnit() { return m_isnewUnit; }
    uint32_t get_GachaUnitID() { return m_gachaUnitID; }
    int32_t get_ItemIndex() { return m_dataIndex; }
    void set_ItemIndex(int32_t value) { m_dataIndex = value; }
    void OnShowTooltip(Args args);
    void OnHideTooltip(Args args);

private:
    void PopulateData();
    void SetQuantity(int32_t count, bool shard);
};
}
