#include "game/content/LocalizationService.h"

#include "api/Resources.h"
#include "game/widgets/UIFont.h"
#include "objrt/text.h"

namespace game
{
namespace VE = VantaEngine;

void LocalizationService::FindGenericFonts()
{
    if (VE::Object::op_Implicit(m_generic_berlin_regular) && VE::Object::op_Implicit(m_generic_berlin_demibold))
        return;
    objrt::Ref<objrt::Array<objrt::Ref<UIFont>>> fonts = VE::Object::FindObjectsOfType<UIFont>();
    if (!fonts || fonts->Length() == 0)
        return;
    objrt::Ref<UIFont> regular = (*fonts)[0];
    objrt::Ref<UIFont> demibold = (*fonts)[0];
    for (int32_t i = 0; i < fonts->Length(); ++i)
    {
        objrt::Ref<UIFont> font = (*fonts)[i];
        const std::u16string_view name = font->get_gameObject()->get_name()->View();
        if (name == u"GenericRegular")
            regular = font;
        else if (name == u"GenericDemibold")
            demibold = font;
    }
    if (!VE::Object::op_Implicit(m_generic_berlin_regular))
        m_generic_berlin_regular = regular;
    if (!VE::Object::op_Implicit(m_generic_berlin_demibold))
        m_generic_berlin_demibold = demibold;
}

objrt::Ref<System::String> LocalizationService::GetLocalizedText(objrt::Ref<System::String> enumKey,
                                                                 objrt::Ref<System::Object>)
{
    return enumKey;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LocalizationService, "", "LocalizationService")
{
    using T = game::LocalizationService;
    c.Field("m_generic_berlin_regular", &T::m_generic_berlin_regular, Public);
    c.Field("m_generic_berlin_demibold", &T::m_generic_berlin_demibold, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("GetLocalizedText", &game::LocalizationService::GetLocalizedText, Public);
}
