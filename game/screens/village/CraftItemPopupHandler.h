#pragma once
// The crafting of a recipe: the item, how many to make (the crafting screen offers one),
// and one craft per unit on confirmation, materials and gold taken on the device.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MItemEquipment;
class MItemRecipe;
class MMaterialRequestData;
class UILabel;
class UISlider;
class UITexture;
class UnitRarityControlNew;

class CraftItemPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CraftItemPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Requests = System::Collections::Generic::List<objrt::Ref<MMaterialRequestData>>;
    struct Statics
    {
        // No arguments: a craft was made.
        objrt::Ref<UlviAction> OnConfrimClickedAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<CraftItemPopupHandler>(); }

    objrt::Ref<UISlider> m_qtySlider;
    objrt::Ref<UILabel> m_qtyLabel;
    objrt::Ref<UILabel> m_selectQuantityTitle;
    objrt::Ref<UILabel> m_requiredMaterialsTitle;
    objrt::Ref<UILabel> m_itemNameLabel;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<UILabel> m_itemQtyLabel;
    objrt::Ref<VantaEngine::RiziBehaviour> m_requiredResourceHandler;
    objrt::Ref<VantaEngine::GameObject> m_craftConfirmBtn;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    float m_maxSliderCount;
    float m_minSliderCount;
    float m_currentSlideCount;
    objrt::Ref<Requests> m_reqResourceList;
    objrt::Ref<MItemRecipe> m_currentRecipe;
    objrt::Ref<MItemEquipment> m_currentItemData;

    void ctor();
    void InitItemRecipePopup(objrt::Ref<MItemRecipe> recipe, objrt::Ref<MItemEquipment> itemData, int32_t quantity,
                             int32_t maxCraftAmount);
    void Update();
    void onConfirmClicked();
    void onCancelClicked();
    void OnSliderIncrease();
    void OnSliderDecrease();
    objrt::Ref<VantaEngine::GameObject> get_GetCraftConfirmButton() { return m_craftConfirmBtn; }
};
}
