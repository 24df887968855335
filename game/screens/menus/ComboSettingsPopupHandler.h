#pragma once
// The combo popup: the element system explained (the six elements, the buffs, the
// element types). The tutorial points at its close button and the battle menu hears
// its closing.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class ComboListHandler;

class ComboSettingsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ComboSettingsPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the popup has started closing.
        objrt::Ref<UlviAction> onComboSettingPopupClosed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ComboSettingsPopupHandler>(); }

    objrt::Ref<ComboListHandler> m_comboListHandler;
    objrt::Ref<VantaEngine::GameObject> m_closeComboButton;
    objrt::Ref<UILabel> m_comboListLabel;
    objrt::Ref<UILabel> m_elementRelationLabel;
    objrt::Ref<UILabel> m_lightLabel;
    objrt::Ref<UILabel> m_darkLabel;
    objrt::Ref<UILabel> m_fireLabel;
    objrt::Ref<UILabel> m_earthLabel;
    objrt::Ref<UILabel> m_airLabel;
    objrt::Ref<UILabel> m_waterLabel;
    objrt::Ref<UILabel> m_atkBuffLabel;
    objrt::Ref<UILabel> m_defBuffLabel;
    objrt::Ref<UILabel> m_recBuffLabel;
    objrt::Ref<UILabel> m_dexBuffLabel;
    objrt::Ref<UILabel> m_elementType1Label;
    objrt::Ref<UILabel> m_elementType2Label;

    // Puts the labels' texts in the player's language.
    void Start();
    // Closes the topmost popup with its animation, then tells the listeners.
    void OnCloseClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetComboCloseButton() { return m_closeComboButton; }
};
}
