/*
 * Puts localized texts on the combo popup's labels at Start, and on closing dismisses the popup
 * and tells subscribers through a static event. The combo rows themselves are not filled here: the
 * list handler is only a registered field, so whoever opens the popup has to supply the combos.
 */
#include "game/screens/menus/ComboSettingsPopupHandler.h"

#include "game/base/Alive.h"
#include "game/screens/menus/ComboListHandler.h"
#include "game/content/MorvaExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;

void ComboSettingsPopupHandler::Start()
{
    // The table holds addresses of the label fields, not copies, so each field is read when the
    // loop reaches it. Keys do not always follow the field names: the dark label uses SHADOW_TEXT.
    // A new label needs one more pair here, as well as its registration below.
    const std::pair<Ref<UILabel>*, const char*> texts[] = {
        {&m_comboListLabel, "POPUP_COMBOLIST_TITLE"}, {&m_elementRelationLabel, "ELEMENT_SYSTEM_INFO_TEXT"},
        {&m_lightLabel, "LIGHT_TEXT"},                {&m_darkLabel, "SHADOW_TEXT"},
        {&m_fireLabel, "FIRE_TEXT"},                  {&m_waterLabel, "WATER_TEXT"},
        {&m_airLabel, "AIR_TEXT"},                    {&m_earthLabel, "EARTH_TEXT"},
        {&m_atkBuffLabel, "ATTACK_BUFF_TEXT"},        {&m_defBuffLabel, "DEFENSE_BUFF_TEXT"},
        {&m_recBuffLabel, "RECOVERY_BUFF_TEXT"},      {&m_dexBuffLabel, "DEXTERITY_BUFF_TEXT"},
        {&m_elementType1Label, "ELEMENT_TYPE_1_TEXT"}, {&m_elementType2Label, "ELEMENT_TYPE_2_TEXT"}};
    // A label that is not assigned or already destroyed is skipped, and the rest are still filled.
    for (const auto& [label, key] : texts)
        if (Alive(*label))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(*label, System::String::NewUtf8(key), true, nullptr);
}

void ComboSettingsPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, true);
    // Raised after the close request, and also when no popup service is found, so subscribers can
    // rely on it for each click. The array has length 0, so handlers must not read an element from
    // it.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onComboSettingPopupClosed,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ComboSettingsPopupHandler, "", "ComboSettingsPopupHandler")
{
    using T = game::ComboSettingsPopupHandler;
    // Registered as static because one event is shared by all instances of the popup; handlers
    // stay attached after a popup is gone until they are removed.
    c.StaticField("onComboSettingPopupClosed", &T::Statics::onComboSettingPopupClosed, Public);
    c.Field("m_comboListHandler", &T::m_comboListHandler, Public);
    c.Field("m_closeComboButton", &T::m_closeComboButton, Public);
    c.Field("m_comboListLabel", &T::m_comboListLabel, Public);
    c.Field("m_elementRelationLabel", &T::m_elementRelationLabel, Public);
    c.Field("m_lightLabel", &T::m_lightLabel, Public);
    c.Field("m_darkLabel", &T::m_darkLabel, Public);
    c.Field("m_fireLabel", &T::m_fireLabel, Public);
    c.Field("m_earthLabel", &T::m_earthLabel, Public);
    c.Field("m_airLabel", &T::m_airLabel, Public);
    c.Field("m_waterLabel", &T::m_waterLabel, Public);
    c.Field("m_atkBuffLabel", &T::m_atkBuffLabel, Public);
    c.Field("m_defBuffLabel", &T::m_defBuffLabel, Public);
    c.Field("m_recBuffLabel", &T::m_recBuffLabel, Public);
    c.Field("m_dexBuffLabel", &T::m_dexBuffLabel, Public);
    c.Field("m_elementType1Label", &T::m_elementType1Label, Public);
    c.Field("m_elementType2Label", &T::m_elementType2Label, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("get_GetComboCloseButton", &T::get_GetComboCloseButton, Public);
}
