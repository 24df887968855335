#include "game/screens/home/MainScreenSceneHandler.h"

#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/GameServerService.h"
#include "game/screens/home/MainScreenUnitListHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;

void MainScreenSceneHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_minAnimationTime = 5.0f;
    m_maxAnimationTime = 10.0f;
}

void MainScreenSceneHandler::Start()
{
    // Only the home screen the scene service entered (not a level loaded by hand).
    Ref<System::String> scene = UlviBase::Service::Get<SceneService>()->get_CurrentScene();
    if (!scene || objrt::ToUtf8(scene) != "MainScreen")
        return;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->ShowStatusLayer(true, true, true, MorvaLayer::Popup4);
    if (!S().s_newsShown)
    {
        S().s_newsShown = true;
        VantaExtensions::CoroutineExtensions::StartTask(this, FetchDataAndShowNews());
    }
}

objrt::Coro MainScreenSceneHandler::FetchDataAndShowNews()
{
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetServerNewsData(0, nullptr);
    co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task->get_Response();
    if (!response || !response->IsSuccess())
    {
        if (response)
            PopupService::HandleErrorMessage(response->status_data);
        co_return;
    }
    Ref<System::String> decoded = response->GetDecodedResponse();
    Ref<ServerNewsData> news = decoded ? UlviBase::Json::Read<ServerNewsData>(objrt::ToUtf8(decoded)) : nullptr;
    if (!news || !news->news_list)
        co_return;
    UlviBase::Service::Get<PopupService>()->ShowNewsPopup(news->news_list, response->status_data->time);
}

void MainScreenSceneHandler::SetNewsCounterLabel(int32_t count)
{
    m_newsCounter = count;
    if (m_newsCountObject)
        m_newsCountObject->SetActive(count > 0);
}

void MainScreenSceneHandler::OnChangeLevelSelect(Args param)
{
    if (param && param->Length() > 0 && (*param)[0])
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->m_selectedChapter = objrt::Unbox<int32_t>((*param)[0]);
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
    c.Ctor(&T::ctor);
    c.Field("m_newsCounter", &T::m_newsCounter, Private);
    c.StaticField("s_newsShown", &T::Statics::s_newsShown, Private);
    c.StaticField("gotInboxData", &T::Statics::gotInboxData, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("FetchDataAndShowNews", &T::FetchDataAndShowNews, Private);
    c.Method("SetNewsCounterLabel", &T::SetNewsCounterLabel, Public);
    c.Method("OnChangeLevelSelect", &T::OnChangeLevelSelect, Public);
    c.Method("OnInboxClicked", &T::OnInboxClicked, Public);
}
