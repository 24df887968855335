/*
 * Declares the popup with two ways of filling it, one for equipment and one for an evolution
 * material, each taking text keys and the amount crafted.
 */
#pragma once
// The crafting result: its title by key, the amount made and the item's name.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MEvolutionMaterial;
class MItemEquipment;
class UILabel;
class UITexture;

class VillageCraftPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageCraftPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelItemName;
    objrt::Ref<UILabel> m_itemQty;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<VantaEngine::GameObject> m_okBtn;

    // The message is not shown.
    void Init(objrt::Ref<System::String> enumTitle, objrt::Ref<System::String> enumMsg,
              objrt::Ref<MItemEquipment> itemGroup, int32_t amountCrafted);
    // The counterpart of Init for an evolution material, with the other three parameters the same.
    void InitEvolutionData(objrt::Ref<System::String> enumTitle, objrt::Ref<System::String> enumMsg,
                           objrt::Ref<MEvolutionMaterial> evoItem, int32_t amountCrafted);
    void OnOkClicked();
    // Hands out the button object itself, so changes made by the caller show on the popup.
    objrt::Ref<VantaEngine::GameObject> GetOkButton() { return m_okBtn; }
};
}
