// Bytes from outside as the arena's main and battle-start answers, through what the arena's
// screens make of them: the main answer read as the arena state and shown by the menu (the
// opponent cards drawn from its matching list, the energy icons, the points, the refill cost,
// the season and daily timers, the checks before a fight on every card), and the start answer
// kept as the battle detail with the confirmation filled for a card of an opponent read from
// the same bytes. Managed errors are answers, never a crash. The first byte picks the answer,
// the rest is its decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/SceneObjects.h"
#include "fuzz/support/Silence.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/UpdateService.h"
#include "game/screens/pvp/UIPVPConfirmation.h"
#include "game/screens/pvp/UIPVPMenu.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/exceptions.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Child;
using vanta::fuzz::Try;

struct Screens
{
    objrt::Handle<game::UIPVPMenu> menu;
    objrt::Handle<game::UIPVPConfirmation> confirmation;
    objrt::Handle<game::UIPVPPlayerInfo> card;
    objrt::Handle<game::GameMetaManager> tables;
};

Ref<game::UILabel> Label(const Ref<VE::GameObject>& parent, const char* name)
{
    return Child(parent, name)->AddComponent<game::UILabel>();
}

// An opponent card with its labels and fight button.
Ref<game::UIPVPPlayerInfo> Card(const Ref<VE::GameObject>& parent)
{
    Ref<VE::GameObject> card = Child(parent, "OpponentTemplate");
    Ref<game::UIPVPPlayerInfo> info = card->AddComponent<game::UIPVPPlayerInfo>();
    info->m_labelPlayerName = Label(card, "Name");
    info->m_labelPlayerLevel = Label(card, "Level");
    info->m_labelPlayerRank = Label(card, "Rank");
    info->m_labelPlayerAttackValue = Label(card, "Attack");
    info->m_labelPlayerWinValue = Label(card, "Win");
    info->m_labelPlayerLoseValue = Label(card, "Lose");
    Child(card, "FightButton");
    return info;
}

Screens& TheScreens()
{
    static Screens* s_Screens = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        auto* screens = new Screens();
        // The menu lies on an inactive object: its opening never runs; each input calls its steps.
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("PVPArenaMenu"));
        host->SetActive(false);
        Ref<game::UIPVPMenu> menu = host->AddComponent<game::UIPVPMenu>();
        menu->m_labelSeasonDesc = Label(host, "SeasonDesc");
        menu->m_labelTimer = Label(host, "Timer");
        menu->m_labelPlayerAPValue = Label(host, "AP");
        menu->m_labelPlayerAttackValue = Label(host, "Attack");
        menu->m_labelSeasonEnd = Label(host, "SeasonEnd");
        menu->m_gemList = game::UIPVPMenu::GOArray::New(5);
        for (int i = 0; i < 5; ++i)
            (*menu->m_gemList)[i] = Child(host, "Energy");
        menu->m_objOpponentList = Child(host, "Opponents");
        menu->m_opponentTemplate = Card(menu->m_objOpponentList)->get_gameObject();
        screens->menu = objrt::Handle<game::UIPVPMenu>(menu);
        Ref<VE::GameObject> popup = objrt::New<VE::GameObject>(String::NewUtf8("UIPvpConfirmation"));
        popup->SetActive(false);
        Ref<game::UIPVPConfirmation> confirmation = popup->AddComponent<game::UIPVPConfirmation>();
        confirmation->m_labelPlayerName = Label(popup, "Name");
        confirmation->m_labelPlayerRank = Label(popup, "Rank");
        confirmation->m_labelPlayerWin = Label(popup, "Win");
        confirmation->m_labelPlayerLose = Label(popup, "Lose");
        confirmation->m_labelSquadAttack = Label(popup, "Attack");
        confirmation->m_battleBtnObj = Child(popup, "BattleButton");
        screens->confirmation = objrt::Handle<game::UIPVPConfirmation>(confirmation);
        Ref<VE::GameObject> cards = objrt::New<VE::GameObject>(String::NewUtf8("Cards"));
        cards->SetActive(false);
        screens->card = objrt::Handle<game::UIPVPPlayerInfo>(Card(cards));
        static const char* const kTables[] = {"arena_refresh_cost", "unit_data", "unit_stats"};
        screens->tables = vanta::fuzz::SeededMetaManager(kTables);
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        return screens;
    }();
    return *s_Screens;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Screens& screens = TheScreens();
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(screens.tables.Target());
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ref<String> decoded = String::NewUtf8(text);
    if (data[0] % 2 == 0)
    {
        Ref<game::UIPVPMenu> menu = screens.menu.Target();
        Try([&] { game::UpdateService::KeepArenaMain(decoded); });
        menu->m_pvpData = player->GetPVPData(String::NewUtf8(game::GameConstant::KEY_PVP_MAIN_DATA)).As<game::PVPData>();
        Try([&] { menu->InitText(); });
        Try([&] { menu->InitPVPOpponent(); });
        // Three cards at most, however long the list, each of a distinct opponent.
        vanta::fuzz::Check(menu->m_opponentList->get_Count() <= 3);
        Try([&] { menu->InitGem(); });
        Try([&] { menu->InitTimer(); });
        Try([&] { menu->CheckSeason(); });
        Try([&] { menu->CheckDaily(); });
        const int32_t cost = menu->GetRefreshCost();
        vanta::fuzz::Check(cost >= 0);
        for (int32_t i = 0; i < menu->m_opponentList->get_Count(); ++i)
        {
            Ref<VE::GameObject> card = menu->m_opponentList->get_Item(i);
            Try([&] { menu->IsArenaFightValidated(card->get_transform()->Find(String::NewUtf8("FightButton"))->get_gameObject()); });
        }
        for (const char* timer : {"OnTimerArenaEnergy", "OnTimerSeasonStart", "OnTimerSeasonEnd", "OnTimerDailyEnd"})
            Try([&] { menu->CancelInvoke(String::NewUtf8(timer)); });
        Try([&] { menu->ClearOpponentList(); });
        if (Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>())
            Try([&] { popups->CloseAllPopups(); });
        // The destroyed cards (and their handles) go at the end of a frame.
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    }
    else
    {
        Try([&] { game::UpdateService::KeepBattleDetail(decoded); });
        Ref<game::PVPOpponent> opponent;
        Try([&] { opponent = UlviBase::Json::Read<game::PVPOpponent>(text); });
        Ref<game::UIPVPPlayerInfo> card = screens.card.Target();
        Try([&] { card->Init(opponent); });
        Try([&] { screens.confirmation.Target()->Init(nullptr, card); });
    }
    player->ClearPVPData(nullptr);
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
