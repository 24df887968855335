/*
 * Runs the screen shown after a lost battle and decides where the player goes next. A revive goes
 * out as a server request with input blocked, and its completion either resumes the battle through
 * the HUD or opens a popup that fits the failure. Retry and quit both leave the battle: they read
 * the last stage result from the player's battle data and choose a scene from it. Retry also
 * leaves auto-open marks on the player, while a quit first needs the player's confirmation and
 * clears the stored result at the end.
 */
#include "game/screens/battle/BattleRetryLayerHandler.h"
#include "game/content/BattleAssetLoadingServices.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::MorvaExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Key(const char* key) { return String::NewUtf8(key); }
Ref<SceneService> Scenes() { return UlviBase::Service::Get<SceneService>(); }

// Gives null when there is no player yet, so callers test the result before they read the stage
// result or event data.
Ref<BattleData> Battle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->battleData : nullptr;
}

// Raised by RevivePlayer and lowered by RetryBattleRequestCompleted; the two calls must stay
// paired or the blocking object stays over the screen. A destroyed or absent blocking object is
// skipped.
void SetBlocking(bool shown)
{
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(shown);
}

void Localize(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        MorvaExtensions::SetLocalizedSqlText(label, Key(key), true, nullptr);
}
}

void BattleRetryLayerHandler::Awake()
{
    InitLocalizedText();
}

void BattleRetryLayerHandler::InitLocalizedText()
{
    Localize(m_labelDefeat, "CONTINUE_TEXT_TITLE");
    Localize(m_labelMsg, "CONTINUE_DESCRIPTION_TEXT");
    Localize(m_labelQuitBtn, "QUIT_MSG_TEXT");
}

// The network test comes before the blocking is raised: on that early return no request is sent,
// so no completion would come to lower it again.
void BattleRetryLayerHandler::RevivePlayer()
{
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        ShowConnectionErrorPopup();
        return;
    }
    SetBlocking(true);
    UlviBase::Service::Get<UlviBase::ServerService>()->RetryBattle(
        0, objrt::NewDelegate<UlviAction>(this, &BattleRetryLayerHandler::RetryBattleRequestCompleted));
}

// Outcomes are tested from the most specific to the most general: success, too few gems, an error
// that HandleErrorMessage deals with, and last the plain connection popup. The gem case must stay
// ahead of HandleErrorMessage to get its own popup with the way to the shop.
void BattleRetryLayerHandler::RetryBattleRequestCompleted(Args param)
{
    // A null or empty argument array gives a null response, which passes every test below and ends
    // in the connection popup.
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    // Lowered before any branch, so each outcome, early returns included, gives input back.
    SetBlocking(false);
    if (response && response->IsSuccess())
    {
        // The battle HUD has the battle go on with every player unit restored; the
        // answer's data is not needed for that.
        if (Ref<BattleMenuHandler> hud = UlviBase::Service::Get<BattleService>()->get_battleUI())
            hud->onContinue();
        Popups()->CloseTopestAnimatedPopup(false, true);
        return;
    }
    if (response && response->get_Status() == UlviBase::StatusCode::NOT_ENOUGH_GEMS)
    {
        ShowGemRefillPopup();
        return;
    }
    // A true return ends the handling here, which keeps a second, general popup from opening for
    // the same error.
    if (response && PopupService::HandleErrorMessage(response->status_data))
        return;
    Popups()->ShowGeneralInfoPopup(Key(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT),
                                   Key(LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT), String::Empty(),
                                   false, nullptr, true);
}

void BattleRetryLayerHandler::ShowConnectionErrorPopup()
{
    Popups()->ShowGeneralInfoPopup(Key(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT),
                                   Key(LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT), String::Empty(),
                                   true, nullptr, true);
}

void BattleRetryLayerHandler::ShowGemRefillPopup()
{
    Statics& s = S();
    // The delegate is kept in the class statics and its lambda captures nothing, so one instance
    // serves every layer and holds no reference to a closed one.
    if (!s.gemRefillAction)
        s.gemRefillAction = objrt::NewDelegate<UlviAction>([](Args) { Popups()->ShowShopUIPopup(); });
    Popups()->ShowGeneralInfoPopup(Key("POPUP_ERROR_TEXT"), Key("SHOP_INSUFFICIENT_GEM_TEXT"), String::Empty(), true,
                                   s.gemRefillAction, true);
}

void BattleRetryLayerHandler::RetryBattle()
{
    Ref<BattleData> battle = Battle();
    m_stageResult = battle ? battle->GetLastStageResult() : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player)
    {
        // The marks are set before the scene change below, since they are meant for the screen
        // that opens next. The dungeon id is written only when the result carries dungeon data;
        // otherwise just the flag is set.
        player->set_isAutoOpenDungeon(true);
        if (m_stageResult && m_stageResult->m_dungeonData)
            player->set_nextAutoOpenDungeon(static_cast<int32_t>(m_stageResult->m_dungeonData->get_ID()));
    }
    if (battle && battle->get_GetEventData())
        Scenes()->EnterVortexScene(true);
    else
        Scenes()->EnterDungeonSelect(false, true);
}

// Nothing is left or cleared here; the battle ends only when the popup runs OnQuitConfirmed.
void BattleRetryLayerHandler::OnQuitButtonClicked()
{
    Popups()->ShowGeneralConfirmPopup(
        Key("CONFIM_TEXT"), Key("QUIT_CONFIRM_MESSAGE"), String::Empty(), String::Empty(),
        objrt::NewDelegate<UlviAction>(this, &BattleRetryLayerHandler::OnQuitConfirmed),
        nullptr, true, true);
}

void BattleRetryLayerHandler::OnQuitConfirmed(Args)
{
    // The loading service hears of the quit before the scene changes, and the scene change goes
    // ahead even when the service is absent.
    if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
        loading->onPlayerQuitBattle(false);
    ReturnToPreviousScene();
}

// An event result wins over a completed zone: an event stage that also ended its zone still leads
// to the vortex. Only a completed zone outside an event opens the area selection, with its dungeon
// data passed along.
void BattleRetryLayerHandler::ReturnToPreviousScene()
{
    Ref<BattleData> battle = Battle();
    m_stageResult = battle ? battle->GetLastStageResult() : nullptr;
    // Without a result the battle's origin is unknown: the dungeon selection, as
    // for a stage that did not end its zone.
    if (m_stageResult && m_stageResult->IsEvent())
        Scenes()->EnterVortexScene(true);
    else if (m_stageResult && m_stageResult->m_zoneCompleted)
        Scenes()->EnterAreaSelect(false, m_stageResult->m_dungeonData);
    else
        Scenes()->EnterDungeonSelect(true, true);
    // Cleared last, because the choice above depends on the result. The handler's own
    // m_stageResult reference is not reset by this line.
    if (battle)
        battle->ClearLastStageResult();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleRetryLayerHandler, "", "BattleRetryLayerHandler")
{
    using T = game::BattleRetryLayerHandler;
    c.Ctor(&T::ctor);
    c.Field("m_labelDefeat", &T::m_labelDefeat, Public);
    c.Field("m_labelMsg", &T::m_labelMsg, Public);
    c.Field("m_labelReviveBtn", &T::m_labelReviveBtn, Public);
    c.Field("m_labelQuitBtn", &T::m_labelQuitBtn, Public);
    // Kept out of serialization because RetryBattle and ReturnToPreviousScene both fetch it afresh
    // from the battle data before using it.
    c.Field("m_stageResult", &T::m_stageResult, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("RevivePlayer", &T::RevivePlayer, Public);
    c.Method("OnRetryButtonClicked", &T::OnRetryButtonClicked, Public);
    c.Method("OnQuitButtonClicked", &T::OnQuitButtonClicked, Public);
    c.Method("RetryBattleRequestCompleted", &T::RetryBattleRequestCompleted, Public);
    c.Method("ShowConnectionErrorPopup", &T::ShowConnectionErrorPopup, Public);
    c.Method("ShowGemRefillPopup", &T::ShowGemRefillPopup, Public);
    c.Method("ReturnToPreviousScene", &T::ReturnToPreviousScene, Public);
    c.Method("RetryBattle", &T::RetryBattle, Public);
    c.Method("OnQuitConfirmed", &T::OnQuitConfirmed, Private);
}
