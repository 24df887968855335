#pragma once
// One slot of the battle-item bar: the item the player carries into battle at the
// slot, with its amount (held to the item's stack size), greyed out and disabled when
// empty; a tap is announced to the HUD with the slot's object.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MItemMaterial;
class UILabel;
class UITexture;

class BattleItemButtonHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleItemButtonHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> onItemSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleItemButtonHandler>(); }

    objrt::Ref<UILabel> m_amountLabel;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Bool m_isEmpty;
    int32_t m_index;

    void ctor();
    static void add_onItemSelected(objrt::Ref<UlviAction> handler);
    static void remove_onItemSelected(objrt::Ref<UlviAction> handler);
    bool get_isEmpty() { return m_isEmpty; }
    int32_t get_index() { return m_index; }

    // Shows the battle inventory's item at the slot, or empties the slot.
    void UpdateItemButton();
    void UpdateUI(objrt::Ref<MItemMaterial> item, int32_t amount);
    void EmptyItemFromSlot();
    // The slot's button is enabled only when asked and not empty; the icon white
    // then, grey otherwise.
    void enableButton(bool enable);
    void onEquipSlotClicked();
};

// Lets an object outside an animated hierarchy follow the scale of one inside it.
class AnimateObjectOutsideParent : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimateObjectOutsideParent, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> Master1;
    objrt::Ref<VantaEngine::GameObject> Master2;
    objrt::Ref<VantaEngine::GameObject> Master3;
    objrt::Ref<VantaEngine::GameObject> Slave1;
    objrt::Ref<VantaEngine::GameObject> Slave2;
    objrt::Ref<VantaEngine::GameObject> Slave3;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update();
};
}
