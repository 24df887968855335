#include "game/screens/menus/DevScreensHandler.h"

#include "game/base/Service.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/social/SocialGiftPanelHandler.h"
#include "game/ui/PopupService.h"
#include "game/data/records/QuestLevelRecords.h"

#include <charconv>
#include <string>

namespace game
{
void DevScreensHandler::OnMainMenuClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowMainMenuUILayer();
}

void DevScreensHandler::OnCodeClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowCodeRedemptionPopup();
}

void DevScreensHandler::OnFriendsClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowSocialFriendLayer();
}

void DevScreensHandler::OnAlliesClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowFriendUILayer();
}

void DevScreensHandler::OnInviteClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowInviteFriendPopup(false);
}

void DevScreensHandler::OnOldNewsClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowNewsPopupOld();
}

// Fills just what is lacking: an existing event, level record or result with units is left alone,
// so a real fight's data is kept and a second click does not replace the first click's result.
// Without a player nothing is seeded, and the caller still opens the menu.
void DevScreensHandler::SeedBattleResult()
{
    using objrt::Ref;
    objrt::Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    if (!player->battleData)
        player->battleData = objrt::New<BattleData>();
    // Outside a fight the menu stands for the quest the player is on, so that it names
    // its zone and stage and draws its waves.
    if (!player->battleData->get_GetEventData() && !player->battleData->GetLevelStats())
    {
        Ref<System::String> zoneId = player->get_CurrentParentZoneID();
        // An id of 0 means no usable zone and skips the lookup below, which leaves qid unchanged.
        uint32_t id = 0;
        if (zoneId)
        {
            const std::string text = objrt::ToUtf8(zoneId);
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
            // The whole text must be a number that fits 32 bits: "12" gives 12, while "12a", " 12"
            // and an overflowing value give 0. The end check is needed because from_chars accepts
            // "12a" as 12 and merely stops at the letter.
            if (error != std::errc() || end != text.data() + text.size())
                id = 0;
        }
        Ref<ParentZone> zone = id ? player->GetParentZone(id) : nullptr;
        if (Ref<MLevelStats> level = zone ? zone->GetLevelStats() : nullptr)
            player->battleData->qid = level->get_ID();
    }
    // A result without units counts as no result and is replaced.
    objrt::Ref<StageResult> result = player->battleData->GetLastStageResult();
    if (result && result->units && result->units->get_Count() > 0)
        return;
    // The squad in use stands in for the units a fight found, so the pages that list
    // them show pictures rather than an empty panel.
    result = objrt::New<StageResult>();
    objrt::Ref<GamePlayer::UnitList> squad = player->GetFormation(player->curr_formation_id);
    // The limit counts units added, not slots visited. With slots holding units 7, none, 9, 4, 2
    // and 5, the list becomes 7, 9, 4, 2. A missing squad leaves it empty, and that result is
    // stored all the same.
    for (int32_t i = 0; squad && i < squad->get_Count() && result->units->get_Count() < kSeededUnits; ++i)
        if (objrt::Ref<Unit> unit = squad->get_Item(i))
            if (unit->unit_id > 0)
                result->units->Add(static_cast<int32_t>(unit->unit_id));
    player->battleData->SetLastStageResult(result, false);
}

void DevScreensHandler::OnBattleMenuClicked()
{
    // Seeding comes before the layer is opened, so that the menu finds the data when it starts.
    SeedBattleResult();
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowMainBattleMenuLayer();
}

void DevScreensHandler::OnGiftsClicked()
{
    objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    PopupService::GameObjectRef layer = popups->CreateUiLayer(System::String::NewUtf8("SocialGiftPanel"), false);
    // The layer may not have been created, and the panel may sit on a child object, hence the two
    // checks before Init.
    if (VantaEngine::Object::op_Implicit(layer))
        if (objrt::Ref<SocialGiftPanelHandler> panel = layer->GetComponentInChildren<SocialGiftPanelHandler>())
            panel->Init();
}
}

using namespace objrt::attrs;

// SeedBattleResult has no entry here; OnBattleMenuClicked calls it directly.
OBJRT_REGISTER(game::DevScreensHandler, "", "DevScreensHandler")
{
    using T = game::DevScreensHandler;
    c.Method("OnMainMenuClicked", &T::OnMainMenuClicked, Public);
    c.Method("OnCodeClicked", &T::OnCodeClicked, Public);
    c.Method("OnFriendsClicked", &T::OnFriendsClicked, Public);
    c.Method("OnAlliesClicked", &T::OnAlliesClicked, Public);
    c.Method("OnInviteClicked", &T::OnInviteClicked, Public);
    c.Method("OnGiftsClicked", &T::OnGiftsClicked, Public);
    c.Method("OnOldNewsClicked", &T::OnOldNewsClicked, Public);
    c.Method("OnBattleMenuClicked", &T::OnBattleMenuClicked, Public);
}
