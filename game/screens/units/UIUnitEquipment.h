#pragma once
// The detail pager's equipment layer of one unit: its preview, its three worn pieces in
// slots ("Eq1" weapon, "Eq2" armor, "Eq3" accessory), the count of equipment pieces
// held, and the grid of those pieces. Touching a worn slot takes its piece off; a
// cell's equip button puts the cell's piece on. Changes stay in the player's state.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Equipment;
class MXDraggablePanel;
class UIEquipmentDragListHandler;
class UILabel;
class UITexture;
class Unit;
class UnitSoloDisplay;

// The slot last touched.
enum class EquipSlot : int32_t
{
    Weapon = 0,
    Armor = 1,
    Accessory = 2,
    None = 3,
};

class UIUnitEquipment : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEquipment, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    struct Statics
    {
        // Fired, without values, after every change of the unit's pieces.
        objrt::Ref<UlviAction> OnEquipmentChangeEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEquipment>(); }

    objrt::Ref<UnitSoloDisplay> m_unitSoloDisplay;
    objrt::Ref<UITexture> m_equipSlot1;
    objrt::Ref<UITexture> m_equipSlot2;
    objrt::Ref<UITexture> m_equipSlot3;
    objrt::Ref<VantaEngine::GameObject> m_selectedEquip;
    objrt::Ref<UITexture> m_imgSelectedEquippedItem;
    objrt::Ref<UILabel> m_labelSelectedEquippedItemTitle;
    objrt::Ref<UILabel> m_labelSelectedEquippedItemDesc;
    objrt::Ref<UILabel> m_labelTotalItem;
    objrt::Ref<UILabel> m_equipmentBtnLabel;
    objrt::Ref<UILabel> m_noEquipmentLabel;
    objrt::Ref<VantaEngine::GameObject> m_dragItemList;
    objrt::Ref<UIEquipmentDragListHandler> m_equipDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<Equipment> m_curSelectedEquip;
    EquipSlot m_curSelectedSlot;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init(objrt::Ref<Unit> unitData);
    void Init();
    void PopulateItemList();
    void UpdateUserEquip();
    void UpdateUserStat();
    void UpdateSelectedEquip();
    void OnEquipmentChanged();
    void ResetItemScroll();
    void OnEquippedItemClicked(objrt::Ref<VantaEngine::GameObject> slot);
    void OnEquipButtonClicked(objrt::Ref<VantaEngine::GameObject> button);
    void OnUnequipButtonClicked();
    void OnBackButtonClicked();
    void OnBackButtonClicked(Args) { OnBackButtonClicked(); }
    void OnHomeButtonClicked();
    void OnItemClicked(int32_t) {}

private:
    // Takes the worn piece off: one returns to the inventory.
    bool TakeOff(const objrt::Ref<Equipment>& piece);
};
}
