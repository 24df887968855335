#include "game/screens/party/UnitSelectPopupHandler.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
bool Alive(const Ref<VE::Object>& object) { return VE::Object::op_Implicit(object); }
Ref<String> Text(const char* text) { return String::NewUtf8(text); }
}

void UnitSelectPopupHandler::InitPopupwithData(bool, Ref<MDungeonData> p_dungeonData)
{
    m_dungeonData = p_dungeonData;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_squadData) || !Alive(m_squadListHandler))
        return;
    player->curr_formation_id = 0;
    m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
    m_squadData->setCurrentPlayerSquad(0);
    m_squadListHandler->SetPlayerSquadData(m_squadData);
    m_squadListHandler->PopulateCurrentSquadData();
}

void UnitSelectPopupHandler::OnConfirmClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !m_dungeonData)
        return;
    player->curr_formation_id = 0;
    const int32_t cost = static_cast<int32_t>(m_dungeonData->get_Stamina());
    if (player->GetCurrentEnergy() < cost)
    {
        Ref<String> title = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_TEXT), get_gameObject());
        Ref<String> message =
            SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_BATTLE_TEXT), get_gameObject());
        UlviBase::Service::Get<PopupService>()->ShowShopConfirmPopup(
            ShopPopupType::Energy, title, message, Text("50"), Text("OnYesClicked"), nullptr, Text("OnNoClicked"),
            nullptr, 0, 0);
        return;
    }
    if (!player->DeductEnergy(cost))
        return;
    Ref<BattleData> battle = player->GetBattleForQuest(m_dungeonData->get_ID(), false);
    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
    record->set_Item(Text(GameConstant::KEY_QUEST_ID), objrt::Box(battle->qid));
    Ref<SocialPlayer> ally = player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
    record->set_Item(Text(GameConstant::KEY_SELECTED_ALLY), ally ? ally->playerKey : String::Empty());
    player->SaveExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Text(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA),
                          record);
    UlviBase::Service::Get<SceneService>()->EnterBattleScene(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectPopupHandler, "", "UnitSelectPopupHandler")
{
    using T = game::UnitSelectPopupHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnUnitSelectPopupCloseEvent", &T::Statics::OnUnitSelectPopupCloseEvent, Public);
    c.Field("m_squadListHandler", &T::m_squadListHandler, Public);
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_dungeonData", &T::m_dungeonData, Private | NotSerialized);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
}
