#include "game/screens/home/MainScreenSceneHandler.h"

#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/GameServerService.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;

void MainScreenSceneHandler::Start()
{
    // Only the home screen the scene service entered (not a level loaded by hand).
    Ref<System::String> scene = UlviBase::Service::Get<SceneService>()->get_CurrentScene();
    if (!scene || objrt::ToUtf8(scene) != "MainScreen")
        return;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->ShowStatusLayer(true, true, true, MorvaLayer::Popup4);
    if (!S().s_newsShown)
        FetchDataAndShowNews();
}

void MainScreenSceneHandler::FetchDataAndShowNews()
{
    S().s_newsShown = true;
    UlviBase::Service::Get<GameServerService>()->GetServerNewsData(
        0, objrt::NewDelegate<UlviAction>(this, &MainScreenSceneHandler::FetchNewsCompleted));
}

void MainScreenSceneHandler::FetchNewsCompleted(Args param)
{
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (!response || !response->IsSuccess())
    {
        if (response)
            PopupService::HandleErrorMessage(response->status_data);
        return;
    }
    Ref<System::String> decoded = response->GetDecodedResponse();
    Ref<ServerNewsData> news = decoded ? UlviBase::Json::Read<ServerNewsData>(objrt::ToUtf8(decoded)) : nullptr;
    if (!news || !news->news_list)
        return;
    UlviBase::Service::Get<PopupService>()->ShowNewsPopup(news->news_list, response->status_data->time);
}

void MainScreenSceneHandler::OnChangeLevelSelect(Args param)
{
    if (param && param->Length() > 0 && (*param)[0])
        m_selectedChapter = objrt::Unbox<int32_t>((*param)[0]);
}

void MainScreenSceneHandler::OnInboxClicked()
{
    UlviBase::Service::Get<PopupService>()->ShowInboxLayer();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MainScreenSceneHandler, "", "MainScreenSceneHandler")
{
    using T = game::MainScreenSceneHandler;
    c.Field("m_newsCounter", &T::m_newsCounter, Private);
    c.Field("m_selectedChapter", &T::m_selectedChapter, Private);
    c.StaticField("s_newsShown", &T::Statics::s_newsShown, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("FetchDataAndShowNews", &T::FetchDataAndShowNews, Public);
    c.Method("FetchNewsCompleted", &T::FetchNewsCompleted, Public);
    c.Method("SetNewsCounterLabel", &T::SetNewsCounterLabel, Public);
    c.Method("OnChangeLevelSelect", &T::OnChangeLevelSelect, Public);
    c.Method("OnInboxClicked", &T::OnInboxClicked, Public);
}
