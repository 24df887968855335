/*
 * Starts the quest music, puts the battle setup layer on screen and decides where the header's
 * back button leads. Awake runs init once, and onPopupClosed runs it again to bring the layer
 * back. The back handler chooses its target from the player's battle data, and is subscribed just
 * while the component is enabled.
 */
#include "game/screens/world/BattleConfirmSceneHandler.h"

#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;

void BattleConfirmSceneHandler::init()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_QUEST"), 1.0f, 1.0f, 128);
    UlviBase::Service::Get<PopupService>()->ShowBattleConfirmLayer();
    m_isBattleConfirmOn = true;
}

// The flag is false until init has run, so a close reported before that does nothing. No method of
// this class resets it, so later closes each restart the music and the layer.
void BattleConfirmSceneHandler::onPopupClosed()
{
    if (m_isBattleConfirmOn)
        init();
}

void BattleConfirmSceneHandler::OnEnable()
{
    if (!m_backHandler)
        m_backHandler = objrt::NewDelegate<UlviAction>(this, &BattleConfirmSceneHandler::onBackButtonClicked);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void BattleConfirmSceneHandler::OnDisable()
{
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
}

void BattleConfirmSceneHandler::onBackButtonClicked(Args)
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // While squad selection is open, back is ignored here and the chosen ally is kept.
    if (popups->IsExist(String::NewUtf8("SquadSelectionLayer")))
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // Without battle data, back leads to dungeon selection; with event data, it leads to the
    // vortex scene after the header is removed. A battle without event data changes no scene.
    if (!battle)
        scenes->EnterDungeonSelect(true, false);
    else if (battle->get_GetEventData())
    {
        if (VantaEngine::Object::op_Implicit(popups->GetHeaderLayerObj()))
            VantaEngine::Object::DestroyObject(popups->GetHeaderLayerObj());
        scenes->EnterVortexScene(true);
    }
    // Reached in each of those cases, so a chosen ally does not carry over to the next battle.
    if (player)
        player->ClearOtherData(String::NewUtf8(GameConstant::KEY_SELECTED_ALLY));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleConfirmSceneHandler, "", "BattleConfirmSceneHandler")
{
    using T = game::BattleConfirmSceneHandler;
    c.Field("m_isBattleConfirmOn", &T::m_isBattleConfirmOn, Private | NotSerialized);
    c.Field("m_backHandler", &T::m_backHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("init", &T::init, Public);
    c.Method("onPopupClosed", &T::onPopupClosed, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("onBackButtonClicked", &T::onBackButtonClicked, Public);
}
