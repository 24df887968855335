#pragma once
// The unit sale screen: a grid of the player's units outside every squad, up to ten
// picks by tapping a grid unit or pressing an entry of the drag list, numbered in the
// order they were made; the sale list shows the picks and their price. The sell
// button sells; the screen then clears and refills.
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/DragBases.h"

namespace game
{
class UILabel;
class UITexture;
class UIUnitDragListHandler;
class UnitClearButton;
class UnitSellList;
class UnitSellMasterScrollList;

class SellLayerControl : public DControlListener
{
    OBJRT_CLASS(SellLayerControl, DControlListener)

public:
    using Labels = System::Collections::Generic::List<objrt::Ref<UILabel>>;
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Textures = objrt::Array<objrt::Ref<UITexture>>;
    static constexpr int32_t kMaxPicks = 10;

    objrt::Ref<UnitSellMasterScrollList> m_masterScroll;
    objrt::Ref<UnitSellList> m_selectionList;
    objrt::Ref<Labels> m_textList;
    objrt::Ref<VantaEngine::GameObject> m_scrollListUnit;
    objrt::Ref<Textures> m_selectedUnitIcon;
    objrt::Ref<UnitClearButton> m_unitClearButton;
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<Objects> m_selectedUnit;

    void ctor();
    void Awake();
    void OnEnable() override;
    void OnDisable() override;
    void Init();
    void PopulateUnitList();
    void RefreshCountList();
    void OnClearSelection();
    void OnSelection(Args args) override;
    void OnDeselection(Args args) override;
    void OnDrag(Args args) override;
    void OnClear(Args args);
    void OnSortCompleted(Args args);
    void OnUnitSellComplete(Args args);
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> go);
    void OnClearButtonClicked();

private:
    void Subscribe(bool add);
    objrt::Ref<UlviAction> m_onSelection, m_onDeselection, m_onDrag, m_onClear, m_onSort, m_onSold;
};
}
