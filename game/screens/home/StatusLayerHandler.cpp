#include "game/screens/home/StatusLayerHandler.h"

#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;

void StatusLayerHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_pvpGemObjs = objrt::New<ObjectList>();
}

void StatusLayerHandler::updateData()
{
    ++m_refreshes;
}

void StatusLayerHandler::init(bool isTopLeft, bool isTopCenter, bool isTopRight)
{
    m_isTopLeft = isTopLeft;
    m_isTopCenter = isTopCenter;
    m_isTopRight = isTopRight;
    updateData();
}

void StatusLayerHandler::OnConvertGoldClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GemConversionData> conversions = player ? player->gem_conversion : nullptr;
    const char* message = !conversions                                  ? "POPUP_CONVERT_VIP_REQ"
                          : conversions->HasConvertLimitReachForTheDay() ? "POPUP_CONVERT_LIMIT"
                                                                         : nullptr;
    if (message)
    {
        popups->ShowGeneralInfoPopup(String::NewUtf8("POPUP_CONVERT_GOLD_TITLE"), String::NewUtf8(message),
                                     String::NewUtf8("OK"), true, nullptr, true);
        return;
    }
    popups->ShowConvertGoldPopup();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StatusLayerHandler, "", "StatusLayerHandler")
{
    using T = game::StatusLayerHandler;
    c.Ctor(&T::ctor);
    c.Field("m_isTopLeft", &T::m_isTopLeft, Private);
    c.Field("m_isTopCenter", &T::m_isTopCenter, Private);
    c.Field("m_isTopRight", &T::m_isTopRight, Private);
    c.Field("m_refreshes", &T::m_refreshes, Private);
    c.Method("init", &T::init, Public);
    c.Method("updateData", &T::updateData, Public);
    c.Method("OnConvertGoldClicked", &T::OnConvertGoldClicked, Public);
}
