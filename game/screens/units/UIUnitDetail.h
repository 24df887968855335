#pragma once
// The unit detail: the viewer of one unit with its name, stars, stats and equipment, a
// horizontal pager of the animated models of a list of units (dragging centres another
// unit), and the buttons that open the enhancement, evolution and equipment screens for
// the shown unit; the view button slides the panels away to uncover the model. The
// screen follows those screens' changes through their events. Also the sale layer's
// header title.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class GUIMenuSlide;
class MXDraggablePanel;
class Unit;
class UIButton;
class UILabel;
class UnitSoloDisplay;

using DetailUnits = System::Collections::Generic::List<objrt::Ref<Unit>>;
using DetailArgs = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

// One page of the pager: the model of the unit at its data index.
class UIUnitDetailDragItem : public UIObjectListItem
{
    OBJRT_CLASS(UIUnitDetailDragItem, UIObjectListItem)

public:
    objrt::Ref<VantaEngine::GameObject> m_unitModel;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Ref<DetailUnits> m_unitList;

    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    objrt::Ref<Unit> GetUnitData();
    objrt::Coro SetUnitPrefabCoroutine();
    // A load that finishes after the page moved to another unit drops its model.
    objrt::Coro loadUnitCoroutine(uint32_t unitId);
};

class UIUnitDetailDragList : public UIObjectList
{
    OBJRT_CLASS(UIUnitDetailDragList, UIObjectList)

public:
    static constexpr int32_t kPages = 5;
    static constexpr int32_t kPageSize = 1280;
    void InitList(objrt::Ref<DetailUnits> units);
};

class UIUnitDetail : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitDetail, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<UIButton> m_btnEnhance;
    objrt::Ref<UIButton> m_btnEvolve;
    objrt::Ref<UIButton> m_btnEquip;
    objrt::Ref<UIUnitDetailDragList> m_dragList;
    objrt::Ref<GUIMenuSlide> m_menuSlideUnitPreview;
    objrt::Ref<GUIMenuSlide> m_menuSlideBottom;
    objrt::Ref<UILabel> m_btnEnhanceLabel;
    objrt::Ref<UILabel> m_btnEvolveLabel;
    objrt::Ref<UILabel> m_btnPowerReleaseLabel;
    objrt::Ref<UILabel> m_btnViewLabel;
    objrt::Ref<UILabel> m_equippedItemsLabel;
    objrt::Ref<UILabel> m_btnEquipmentsLabel;
    objrt::Ref<DetailUnits> m_unitList;
    int32_t m_currentIndex;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Bool m_toggleView;

    void Awake();
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void Init(objrt::Ref<Unit> unitData);
    void Init(objrt::Ref<DetailUnits> unitList, int32_t index);
    void InitLocalizedText();
    void RefreshButton();
    void OnEnhanceButtonClicked();
    void OnEvolveButtonClicked();
    void OnGearButtonClicked();
    void OnPowerReleaseButtonClicked() {}
    void OnViewButtonClicked();
    void OnHomeButtonClicked();
    void OnBackButtonClicked(DetailArgs args);
    void OnDragCenterDone(DetailArgs args);
    void OnUnitEvolveEvent(DetailArgs args);
    void OnEquipmentChangeEvent(DetailArgs args);
    void OnUnitEnhanceEvent(DetailArgs args);
    objrt::Ref<VantaEngine::GameObject> get_getEnhanceBtnObj();
    objrt::Ref<VantaEngine::GameObject> get_getEvolveBtnObj();
    objrt::Ref<VantaEngine::GameObject> get_getGearBtnObj();

private:
    void Subscribe(bool add);
};

// The sale layer's header title while the layer is shown.
class UISellUnit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISellUnit, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_layerSell;
    objrt::Ref<VantaEngine::GameObject> m_layerSellConfirm;

    void OnEnable();
    void OnDisable();
    void Init();
    void OnBackButtonClicked(DetailArgs args);
};
}
