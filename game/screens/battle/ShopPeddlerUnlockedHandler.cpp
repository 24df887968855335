/*
 * Fills and closes a popup about one peddler type. InitShopPeddlerType turns the type into its
 * name through TypeName and builds both the text key and the sprite name from it, so the enum, the
 * texts and the sprites are tied together by spelling. CloseShopPeddlerPopup closes the topmost
 * popup and then raises a static event without arguments. The blocks at the end register the enum
 * and the class by name.
 */
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

#include <cctype>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
}

// These strings become parts of text keys and sprite names, so renaming one here also changes
// which text and picture are looked up.
const char* ShopPeddlerUnlockedHandler::TypeName(SHOP_PEDDLER_TYPE type)
{
    switch (type)
    {
    case SHOP_PEDDLER_TYPE::NONE: return "NONE";
    case SHOP_PEDDLER_TYPE::GRISTEL: return "GRISTEL";
    case SHOP_PEDDLER_TYPE::ZORN_BOSS: return "ZORN_BOSS";
    case SHOP_PEDDLER_TYPE::MERCHANT: return "MERCHANT";
    case SHOP_PEDDLER_TYPE::SPECIAL: return "SPECIAL";
    }
    // Reached only by a value outside the enum; the text key built from it is then the bare prefix
    // "SHOP_PEDDLER_".
    return "";
}

void ShopPeddlerUnlockedHandler::InitShopPeddlerType(SHOP_PEDDLER_TYPE type)
{
    m_currentShopPeddlerType = type;
    using Extensions = VantaExtensions::MorvaExtensions;
    Extensions::SetLocalizedSqlText(m_OkButtonLabel, String::NewUtf8("OK_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_TitleLabel, String::NewUtf8("SHOP_PEDDLER_POPUP_TITLE_TEXT"), true, nullptr);
    // One name serves two lookups: MERCHANT gives the key "SHOP_PEDDLER_MERCHANT" here and the
    // sprite "merchant" below.
    const std::string name = TypeName(type);
    Ref<String> peddler =
        LocalizationService::GetLocalizedText(String::NewUtf8("SHOP_PEDDLER_" + name), get_gameObject());
    // The localized peddler name is the single argument handed over with the layout title.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = peddler;
    Extensions::SetLocalizedSqlText(m_LayoutTitleTextLabel, String::NewUtf8("SHOP_PEDDLER_POPUP_LAYOUT_TEXT"), true,
                                    args);
    Extensions::SetLocalizedSqlText(m_LayoutTitleDescLabel, String::NewUtf8("SHOP_PEDDLER_POPUP_LAYOUT_DESC_TEXT"),
                                    true, nullptr);
    if (Alive(m_PeddlerSprite))
    {
        std::string sprite = name;
        // The cast to unsigned char matters because tolower is undefined for negative values other
        // than EOF.
        for (char& c : sprite)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_PeddlerSprite->set_spriteName(String::NewUtf8(sprite));
    }
}

void ShopPeddlerUnlockedHandler::CloseShopPeddlerPopup()
{
    // The close call comes before the event, so listeners run after it.
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnShopPeddlerPopupComplete,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SHOP_PEDDLER_TYPE, "", "SHOP_PEDDLER_TYPE")
{
    // The names and numbers repeat the enum in the header; a new kind has to be added there, here
    // and in TypeName.
    c.Enum({{"NONE", 0}, {"GRISTEL", 1}, {"ZORN_BOSS", 2}, {"MERCHANT", 3}, {"SPECIAL", 4}});
}

OBJRT_REGISTER(game::ShopPeddlerUnlockedHandler, "", "ShopPeddlerUnlockedHandler")
{
    using T = game::ShopPeddlerUnlockedHandler;
    c.StaticField("OnShopPeddlerPopupComplete", &T::Statics::OnShopPeddlerPopupComplete, Public);
    c.Field("m_OkButtonLabel", &T::m_OkButtonLabel, Public);
    c.Field("m_TitleLabel", &T::m_TitleLabel, Public);
    c.Field("m_LayoutTitleTextLabel", &T::m_LayoutTitleTextLabel, Public);
    c.Field("m_LayoutTitleDescLabel", &T::m_LayoutTitleDescLabel, Public);
    c.Field("m_PeddlerSprite", &T::m_PeddlerSprite, Public);
    c.Field("m_currentShopPeddlerType", &T::m_currentShopPeddlerType, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitShopPeddlerType", &T::InitShopPeddlerType, Public);
    c.Method("CloseShopPeddlerPopup", &T::CloseShopPeddlerPopup, Private);
}
