/*
 * Declares three behaviours that hardly know one another and meet through the shared
 * UnitSelectedList and the panels they are given. The panel, display and list references are
 * public and come from outside, so the methods test them before use. In the fusion layer, the
 * clear button and a finished sort both end in OnClearSelection, and in the button bar three
 * openers share one private method.
 */
#pragma once
// The fusion layer of the older unit hub: the viewer's unit levelled with gold while up
// to five material units are picked, with the not-enough-gold panel and the
// confirmation panel of a rare material; and the hub's button bar that opens the
// level-up, evolution and equipment layers.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UIButton;
class UILabel;
class UIUnitDragListHandler;
class UnitMasterScrollList;
class UnitMaterialList;
class UnitSoloDisplay;
class UnitSoloUpLvlDisplay;

// The picked units themselves are in the static UnitSelectedList; this class holds the grid
// objects that show them, and the two must change together.
class UnitFusionLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitFusionLayer, VantaEngine::RiziBehaviour)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Labels = System::Collections::Generic::List<objrt::Ref<UILabel>>;
    // Tested before a unit is added: with four picked a fifth is accepted, with five the click is
    // refused.
    static constexpr int32_t kMaxMaterials = 5;

    objrt::Ref<UnitMaterialList> m_materialList;
    objrt::Ref<UnitMasterScrollList> m_materialMasterScroll;
    objrt::Ref<UnitSoloUpLvlDisplay> m_leftDisplay;
    objrt::Ref<UnitSoloUpLvlDisplay> m_rightDisplay;
    // ConfirmSelection hides this layer when it shows GoldLayer or nextLayer in its place.
    objrt::Ref<VantaEngine::GameObject> currentLayer;
    objrt::Ref<VantaEngine::GameObject> GoldLayer;
    objrt::Ref<VantaEngine::GameObject> nextLayer;
    objrt::Ref<VantaEngine::GameObject> m_layerMain;
    objrt::Ref<VantaEngine::GameObject> m_layerSelectUnit;
    objrt::Ref<VantaEngine::GameObject> m_layerNotEnoughCoin;
    objrt::Ref<VantaEngine::GameObject> m_layerLevelSuccess;
    objrt::Ref<VantaEngine::GameObject> m_layerLevelConfirm;
    objrt::Ref<VantaEngine::GameObject> m_scrollListUnit;
    // Looked up in Awake on m_scrollListUnit, so it stays null when that object isn't set.
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    // The grid objects now tinted grey, kept so that the tint can be undone.
    objrt::Ref<Objects> m_selectedUnit;
    objrt::Ref<Labels> m_textList;
    objrt::Ref<UlviAction> m_onSort;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init();
    void OnClearSelection();
    void ClearSelection();
    void ConfirmSelection();
    void RefreshCountList();
    void OnMaterialButtonClick();
    void OnUnitConfirmClicked();
    void OnClearButtonClicked() { OnClearSelection(); }
    void OnSortCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { OnClearSelection(); }
    // A grid item of the picking view: its unit is picked or put back (five at most).
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> item);

private:
    void Show(const objrt::Ref<VantaEngine::GameObject>& layer, bool on);
    void RefreshDisplays();
};

// Applies or abandons a pick made on another layer: Next empties the shared list, Cancel keeps it.
class UnitFuseConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitFuseConfirm, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitMaterialList> uml;
    objrt::Ref<VantaEngine::GameObject> m_currentLayer;
    objrt::Ref<VantaEngine::GameObject> m_backLayer;
    objrt::Ref<UnitSoloDisplay> m_resultLayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void InitLocalizedText() {}
    void Fuse();
    void Next();
    void Cancel();
};

class UnitButtonHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitButtonHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_currentLayer;
    // Indexed like m_unitDisplay: 0 for levelling, 1 for evolution, 2 for equipment. The order of
    // the entries must match the numbers in Enhance, Evolve and Gear.
    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::GameObject>>> m_layer;
    objrt::Ref<objrt::Array<objrt::Ref<UnitSoloDisplay>>> m_unitDisplay;
    objrt::Ref<UnitSoloUpLvlDisplay> m_unitUpDisplay;
    // Update uses entry 0 for levelling and entry 1 for evolution; further entries aren't touched.
    objrt::Ref<objrt::Array<objrt::Ref<UIButton>>> m_buttons;
    objrt::Ref<UILabel> m_labelTitle;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
    void Enhance() { Open(0, "Level Up Units"); }
    void Evolve() { Open(1, "Evolve"); }
    void Gear() { Open(2, "Equipment"); }
    void PowerRelease();

private:
    void Open(int32_t k, const char* title);
};
}
