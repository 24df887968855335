/*
 * Fills the confirm layer from a gacha record and turns its two buttons into static events. The
 * premium price decides which title and description are used, and the record is kept so that the
 * yes button can pass it on. Start does nothing, so the code that opens the layer has to call init
 * for the texts about the summon and InitLocalizedText for the button labels.
 */
#include "game/screens/gacha/GachaConfirmLayer.h"

#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/records/GachaRecords.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
void SetLocalized(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// The key's text as a format string; a text that is no valid format is shown as it is.
template <class... A> Ref<String> Formatted(const Ref<UILabel>& label, const char* key, const A&... args)
{
    // The label's game object goes along with the key when the label is alive; otherwise null is
    // passed and the text is still loaded.
    Ref<String> format = SqlText::LoadSqlText(String::NewUtf8(key), Alive(label) ? label->get_gameObject() : nullptr);
    try
    {
        return objrt::fmt::Format(format, args...);
    }
    catch (const objrt::ManagedException&)
    {
        return format;
    }
}
}

void GachaConfirmLayerHandler::init(Ref<Gacha> gacha)
{
    m_gacha = gacha;
    // The null is already stored at this point, so a layer set up without a gacha keeps its old
    // texts and would send null on yes.
    if (!gacha)
        return;
    Ref<String> description;
    // Any premium price above 0 makes this a premium summon. A price of 300 fills one placeholder
    // with 300; a price of 0 with a social cost of 100 and 5 cards fills two, 100 and then 5, so
    // the regular text must expect them in that order.
    if (gacha->get_PremiumCurrencyCost() > 0)
    {
        SetLocalized(m_labelTitle, "PREMIUM_SUMMON_TEXT");
        description = Formatted(m_labelDesc, "GACHA_PREMIUM_DESCRIPTION_TEXT", gacha->get_PremiumCurrencyCost());
    }
    else
    {
        SetLocalized(m_labelTitle, "REGULAR_SUMMON_TEXT");
        description = Formatted(m_labelDesc, "GACHA_REGULAR_DESCRIPTION_TEXT", gacha->get_SocialCurrencyCost(),
                                gacha->get_CardAmount());
    }
    if (Alive(m_labelDesc))
        m_labelDesc->set_text(description);
}

void GachaConfirmLayerHandler::InitLocalizedText()
{
    SetLocalized(m_yesBtnLabel, "YES_TEXT");
    SetLocalized(m_noBtnLabel, "NO_TEXT");
}

void GachaConfirmLayerHandler::OnYesBtnClicked()
{
    // Listeners find the gacha in element 0. The event is raised before the close call.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_gacha;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSummonClicked, args);
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}

void GachaConfirmLayerHandler::OnNoBtnClicked()
{
    // Passes an empty array instead of null, so a listener can check the length without a null
    // test.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNoClicked, objrt::Array<Ref<System::Object>>::New(0));
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaConfirmLayerHandler, "", "GachaConfirmLayerHandler")
{
    using T = game::GachaConfirmLayerHandler;
    c.StaticField("OnSummonClicked", &T::Statics::OnSummonClicked, Public);
    c.StaticField("OnNoClicked", &T::Statics::OnNoClicked, Public);
    c.Field("m_yesBtn", &T::m_yesBtn, Public);
    c.Field("m_noBtn", &T::m_noBtn, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_yesBtnLabel", &T::m_yesBtnLabel, Public);
    c.Field("m_noBtnLabel", &T::m_noBtnLabel, Public);
    c.Field("m_gacha", &T::m_gacha, Private | NotSerialized);
    c.Method("Start", &T::Start, Private);
    c.Method("init", &T::init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Property("getYesBtn", &T::get_getYesBtn, nullptr, Public);
    c.Method("OnYesBtnClicked", &T::OnYesBtnClicked, Public);
    c.Method("OnNoBtnClicked", &T::OnNoBtnClicked, Public);
}
