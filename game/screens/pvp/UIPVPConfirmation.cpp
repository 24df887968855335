/*
 * Fills the confirmation popup from the chosen opponent's info and starts the battle against that
 * opponent. `Init` keeps the info, writes the labels, then hands the opponent's first squad to the
 * squad data before it has the squad widget build its cell, because the attack total is read back
 * from the units in the built slots. An opponent without a squad ends `Init` early with the battle
 * button greyed. `OnBattleClicked` uses the info kept by `Init` and runs the start as a coroutine,
 * with `m_isStarting` shared between the two to keep a second start out.
 */
#include "game/screens/pvp/UIPVPConfirmation.h"

#include "api/Physics.h"
#include "game/base/Service.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/UpdateService.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/battle/presentation/UnitItem.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISprite.h"

#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;

// Both arguments are kept even when `playerInfo` is dead, in which case the title is the only
// label written. `pvpData` is not read for any value here: it only has to be there for the rank to
// be written.
void UIPVPConfirmation::Init(Ref<PVPData> pvpData, Ref<UIPVPPlayerInfo> playerInfo)
{
    m_pvpData = pvpData;
    m_pvpPlayerInfo = playerInfo;
    InitializeText();
    if (!Alive(playerInfo))
        return;
    if (Alive(m_labelPlayerName))
        m_labelPlayerName->set_text(playerInfo->get_PlayerName());
    if (pvpData && Alive(m_labelPlayerRank))
        m_labelPlayerRank->set_text(playerInfo->get_PlayerRank());
    // Without an opponent both amounts are 0 and the labels are still written, as "+0 AP" and "0
    // AP" after their titles.
    Ref<PVPOpponent> opponent = playerInfo->GetOpponent();
    const int32_t win = opponent ? opponent->ap_win : 0;
    const int32_t lose = opponent ? opponent->ap_lose : 0;
    Ref<VE::GameObject> self = get_gameObject();
    // The bracketed hex codes are colour markup inside the label's text. The plus sign is fixed
    // text here, while the defeat label below prints the number with its own sign: an `ap_win` of
    // 12 shows "+12 AP", an `ap_lose` of -8 shows "-8 AP".
    if (Alive(m_labelPlayerWin))
        m_labelPlayerWin->set_text(
            Text("[FAEF74]" + shopui::Localized("ARENA_WIN", self) + ":[9CFB3B]+" + std::to_string(win) + " AP"));
    if (Alive(m_labelPlayerLose))
        m_labelPlayerLose->set_text(
            Text("[FAEF74]" + shopui::Localized("ARENA_LOSE", self) + ":[CF2D06]" + std::to_string(lose) + " AP"));
    // No list, an empty list and an empty first entry are handled alike: the button loses its
    // collider and turns grey, and the squad widget and the attack label are left as they are.
    Ref<ArenaList<Squad>> formation = opponent ? opponent->GetOpponentFormation() : nullptr;
    if (!formation || formation->get_Count() == 0 || !formation->get_Item(0))
    {
        if (Alive(m_battleBtnObj))
        {
            if (Ref<VE::Collider> collider = m_battleBtnObj->GetComponent<VE::Collider>(); Alive(collider))
                collider->set_enabled(false);
            if (Ref<UISlicedSprite> sprite = m_battleBtnObj->GetComponentInChildren<UISlicedSprite>(); Alive(sprite))
                sprite->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1));
        }
        return;
    }
    // The opponent's squad packed: its units in slot order without the empty slots.
    Ref<Squad> squad = formation->get_Item(0);
    // The two lists are filled in step, so the id at a position belongs to the unit at the same
    // position. Slots holding A, nothing, B become the units A, B and their two ids. The 6 is a
    // starting capacity, not a limit.
    auto units = objrt::New<System::Collections::Generic::List<Ref<Unit>>>(6);
    auto ids = objrt::New<System::Collections::Generic::List<int32_t>>(6);
    Ref<Squad::Units> slots = squad->get_units();
    for (int32_t i = 0; slots && i < slots->Length(); ++i)
        if (Ref<Unit> unit = (*slots)[i])
        {
            units->Add(unit);
            ids->Add(static_cast<int32_t>(unit->get_ID()));
        }
    // The leader is carried over by id and not by slot, so closing the gaps between the units does
    // not change who leads.
    Ref<Squad> packed = objrt::New<Squad>(ids->ToArray(), squad->get_leaderId(), -1, units->ToArray());
    // The packed squad takes the first place in the list before the list goes to the squad data,
    // and that same place, 0, is then made the current squad.
    formation->set_Item(0, packed);
    if (Alive(m_squadData))
    {
        m_squadData->UpdateSquadList(formation);
        m_squadData->setCurrentPlayerSquad(0);
    }
    // Stays 0, and is shown as 0, when the squad widget is gone or holds no units.
    double attack = 0;
    if (Alive(m_squadListHandelr))
    {
        // The squad cell's unit slots show the opponent's units; they are not to be dragged
        // or tapped. The attack is the sum of the units the slots hold.
        m_squadListHandelr->createSquad();
        // Only the first cell is looked at, since one squad was set. A missing cell, unit row or
        // slot list gives null at its step and the loop is then skipped.
        Ref<ListRecycling::Items> cells = m_squadListHandelr->get_createdItems();
        Ref<VE::GameObject> cell = cells && cells->get_Count() > 0 ? cells->get_Item(0) : nullptr;
        m_unitListHandler = Alive(cell) ? cell->GetComponentInChildren<UnitListHandler>() : nullptr;
        Ref<ListRecycling::Items> slotsShown = Alive(m_unitListHandler) ? m_unitListHandler->get_createdItems() : nullptr;
        for (int32_t i = 0; slotsShown && i < slotsShown->get_Count(); ++i)
        {
            Ref<VE::GameObject> slot = slotsShown->get_Item(i);
            if (!Alive(slot))
                continue;
            // The collider goes off for empty slots too; only slots with a unit add to the attack.
            if (Ref<VE::Collider> collider = slot->GetComponent<VE::Collider>(); Alive(collider))
                collider->set_enabled(false);
            if (Ref<SquadUniItem> item = slot->GetComponent<SquadUniItem>(); Alive(item) && item->get_ThisUnit())
                attack += item->get_ThisUnit()->GetTotalAttack();
        }
    }
    // The sum is kept as a double and its fraction is dropped only once, at the end: two units of
    // 100.6 give 201.2 and show 201, where cutting each one first would give 200.
    if (Alive(m_labelSquadAttack))
        m_labelSquadAttack->set_text(Text(shopui::Localized("ATK_TEXT", self) + ": " +
                                          std::to_string(static_cast<int64_t>(std::trunc(attack)))));
}

void UIPVPConfirmation::InitializeText()
{
    if (Alive(m_labelTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelTitle, Text("ARENA_CONFIRMATION_TITLE"), false,
                                                              nullptr);
}

// A tap counts only when no start is running and the opponent's info is still alive, as it may
// have been destroyed since `Init` stored it.
void UIPVPConfirmation::OnBattleClicked()
{
    if (m_isStarting || !Alive(m_pvpPlayerInfo))
        return;
    VantaExtensions::CoroutineExtensions::StartTask(this, StartPVPBattleCoroutine(m_pvpPlayerInfo));
}

// Waits for the whole start request as a task of its own. The outcome is not taken from that task
// but read afterwards from the player: battle data stored under `KEY_PVP_BATTLE_DATA` means the
// battle was accepted.
objrt::Coro UIPVPConfirmation::StartPVPBattleCoroutine(Ref<UIPVPPlayerInfo> info)
{
    m_isStarting = true;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, StartArenaBattle(this, info, false))
        ->get_UntilDone();
    // A refused start leaves the popup open (the error over it); a started battle
    // leaves for its scene with taps still ignored.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A missing player counts as a refused start as well, so the button takes taps again.
    if (!player || !player->GetPVPData(Text(GameConstant::KEY_PVP_BATTLE_DATA)))
        m_isStarting = false;
}

void UIPVPConfirmation::OnCloseBtnClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPConfirmation, "", "UIPVPConfirmation")
{
    using T = game::UIPVPConfirmation;
    c.Field("m_battleBtnObj", &T::m_battleBtnObj, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelPlayerName", &T::m_labelPlayerName, Public);
    c.Field("m_labelPlayerRank", &T::m_labelPlayerRank, Public);
    c.Field("m_labelSquadAttack", &T::m_labelSquadAttack, Public);
    c.Field("m_labelPlayerLose", &T::m_labelPlayerLose, Public);
    c.Field("m_labelPlayerWin", &T::m_labelPlayerWin, Public);
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_squadListHandelr", &T::m_squadListHandelr, Public);
    // From here on the fields are run-time state, filled by `Init` and the start coroutine, so
    // they are kept out of serialization, unlike the widgets above.
    c.Field("m_unitListHandler", &T::m_unitListHandler, Private | NotSerialized);
    c.Field("m_pvpData", &T::m_pvpData, Private | NotSerialized);
    c.Field("m_pvpPlayerInfo", &T::m_pvpPlayerInfo, Private | NotSerialized);
    c.Field("m_isStarting", &T::m_isStarting, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitializeText", &T::InitializeText, Public);
    c.Method("OnBattleClicked", &T::OnBattleClicked, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("StartPVPBattleCoroutine", &T::StartPVPBattleCoroutine, Public);
}
