#pragma once
// The enhancement of a unit: the unit's preview, a material panel that slides in with a
// grid of the units that may be fused into it (five at most, numbered in the order
// picked), the stats after the fusion, the experience gained and the gold it costs.
// Common materials are fused at once; a rare one asks first and then plays the success
// animation.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class GUIMenuSlide;
class Unit;
class UILabel;
class UILevelSelectUnit;
class UIUnitDragListHandler;
class UnitMaterialList;
class UnitSoloDisplay;
class UnitSoloUpLvlDisplay;

class UIUnitEnhance : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEnhance, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Cards = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Labels = System::Collections::Generic::List<objrt::Ref<UILabel>>;
    static constexpr int32_t kMaxMaterials = 5;

    struct Statics
    {
        // Fired, without values, when the player leaves the screen.
        objrt::Ref<UlviAction> OnUnitEnhanceEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEnhance>(); }

    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<UnitMaterialList> m_materialList;
    objrt::Ref<UnitSoloUpLvlDisplay> m_rightDisplay;
    objrt::Ref<UILevelSelectUnit> m_levelSelectUnit;
    objrt::Ref<VantaEngine::GameObject> m_scrollListUnit;
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<VantaEngine::GameObject> m_layerMain;
    objrt::Ref<VantaEngine::GameObject> m_layerSelectUnit;
    objrt::Ref<VantaEngine::GameObject> m_layerSelectUnit_new;
    objrt::Ref<VantaEngine::GameObject> m_layerNotEnoughCoin;
    objrt::Ref<VantaEngine::GameObject> m_layerLevelConfirm;
    objrt::Ref<VantaEngine::GameObject> currentLayer;
    objrt::Ref<VantaEngine::GameObject> GoldLayer;
    objrt::Ref<VantaEngine::GameObject> nextLayer;
    objrt::Ref<GUIMenuSlide> m_menuSlideUnitInfo;
    objrt::Ref<GUIMenuSlide> m_menuSlideUnitList;
    objrt::Ref<UILabel> m_xpGainLabel;
    objrt::Ref<UILabel> m_levelupCostLabel;
    objrt::Ref<VantaEngine::GameObject> m_materialSlot1;
    objrt::Ref<VantaEngine::GameObject> m_confirmBtnObj;
    objrt::Ref<Cards> m_selectedUnit;
    objrt::Ref<Labels> m_textList;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init(objrt::Ref<Unit> unitData);
    void InitLocalizedText();
    void SetMainMenuActive();
    void ClearSelection();
    // Numbers the picked cards' labels 1, 2, 3, ... in the order picked.
    void RefreshCountList();
    void OnSortCompleted(Args values);
    void OnMaterialButtonClick();
    void OnUnitConfirmClicked();
    void OnClearButtonClicked();
    void OnLevelUpButtonClicked();
    void OnConfirmFuseButtonClicked();
    void OnBackButtonClicked();
    void OnHeaderBackClicked(Args) { OnBackButtonClicked(); }
    void OnHomeButtonClicked();
    // A tap on a card of the material grid picks the card's unit or puts it back.
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> card);
    objrt::Ref<VantaEngine::GameObject> get_getMaterialSlot1() { return m_materialSlot1; }
    objrt::Ref<VantaEngine::GameObject> get_getConfrimBtn() { return m_confirmBtnObj; }
    objrt::Ref<Unit> get_getCurrentUnitData() { return m_currentUnit; }

private:
    void Subscribe(bool add);
    void RedrawPreview();
};
}
