#pragma once
// The equipment choice of one slot of a unit: a grid of the pieces of the slot's type
// the player holds, the worn one first with its remove overlay; a tap equips or
// unequips, a long press shows the piece's tooltip (compared with the worn one), and
// every change closes the popup. Changes stay in the player's state; nothing is sent.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class Equipment;
class MXDraggablePanel;
class UILabel;
class UITexture;
class Unit;
class UnitRarityControlNew;
enum class EquipmentType : int32_t;

using EquipmentChoices = System::Collections::Generic::Dictionary<objrt::Ref<Equipment>, bool>;
using EquipmentPieces = System::Collections::Generic::List<objrt::Ref<Equipment>>;

class UIEquipmentDragListHandler : public MultiDimensionList
{
    OBJRT_CLASS(UIEquipmentDragListHandler, MultiDimensionList)

public:
    // The grid: five cells a row at 115 by 117.
    static constexpr int32_t ITEM_PER_ROW = 5;
    static constexpr int32_t ITEM_WIDTH = 115;
    static constexpr int32_t ITEM_HEIGHT = 117;

    objrt::Ref<UILabel> m_labelSort;
    objrt::Ref<EquipmentChoices> m_dictEquipment;
    objrt::Ref<EquipmentPieces> ListItem;
    objrt::Ref<Equipment> m_equipped;

    void ctor();
    // Lists the pieces by ascending master id, the worn one moved first.
    void InitList(objrt::Ref<EquipmentChoices> pieces, objrt::Ref<Equipment> equipped);
    // Reverses the order, the worn piece kept first.
    void SortClick();
    void HideText();
    void SetLocalization();
    // Moves the last piece (the worn one after a reversal) to the front.
    void ShiftRemoveButton();

private:
    void HandData();
    void Build(int32_t count);
};

class UIEquipmentDragListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(UIEquipmentDragListItem, MultiDimensionListItem)

public:
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<VantaEngine::GameObject> m_imgRemove;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<VantaEngine::GameObject> m_equipButton;
    objrt::Ref<EquipmentPieces> itemList;
    uint32_t m_itemID;
    objrt::Ref<Equipment> m_equipped;

    void ctor() { MultiDimensionListItem::ctor(); }
    // [the piece list, the worn piece].
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    uint32_t GetItemID() { return m_itemID; }
    objrt::Ref<VantaEngine::GameObject> get_getEquipButton() { return m_equipButton; }
    // The base item's enable and disable hooks do not run for this cell.
    void OnEnable() override {}
    void OnDisable() override {}
    void OnLocalize() {}

private:
    void Fill(int32_t index);
};

class UIEquip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEquip, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [was equipped, equipment id, the slot type].
        objrt::Ref<UlviAction> OnEquipmentChangeEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIEquip>(); }

    objrt::Ref<VantaEngine::GameObject> m_dragItemList;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_equipmentBtnLabel;
    objrt::Ref<UILabel> m_noEquipmentLabel;
    objrt::Ref<UIEquipmentDragListHandler> m_equipDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<Unit> m_currentUnit;
    EquipmentType m_currentType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init(EquipmentType equipmentType, objrt::Ref<Unit> unit);
    void PopulateItemList(EquipmentType equipmentType);
    void OnSortBtnClicked();
    void OnCloseBtnClicked();
    void OnThisItemSelected(objrt::Ref<VantaEngine::GameObject> cell);
    void OnEquipButtonClicked(uint32_t equipmentId);
    void OnUnequipButtonClicked();
    void showtooltip(Args values);
    void hidetooltip(Args values);
    // The worn piece of the slot: weapon for 1, armor for 2, accessory otherwise.
    objrt::Ref<Equipment> getequippeditem();

    // Hides the popup service's equipment tooltip and destroys its object.
    static void HideEquipmentTooltip();
};
}
