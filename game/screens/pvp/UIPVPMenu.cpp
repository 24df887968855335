/*
 * Runs the arena screen: it draws the player's squad, up to three random opponents, the energy
 * gems and the season texts, and leads from there to fights, rankings, squad editing and the shop.
 * Init takes the arena state from GamePlayer into m_pvpData, and most methods read that one
 * object, so they return early or fall back to zero when it is missing. Countdowns are repeating
 * calls started by method name, which compare a stored deadline with the current time. Server work
 * runs in coroutines that block input while they wait. Popups and squad cells answer through
 * delegates that are added in OnEnable and removed in OnDisable.
 */
#include "game/screens/pvp/UIPVPMenu.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "game/base/ServerText.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameServerService.h"
#include "game/online/UpdateService.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/battle/presentation/UnitItem.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISlider.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "game/ui/AnswerFailure.h"

#include <cstdio>
#include <algorithm>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;

namespace
{
Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

Ref<String> Key(const char* key)
{
    return Text(key);
}

// Whole seconds of the device's UTC clock. Only the energy countdown uses it; seasons and days are
// measured with the server's time, so deadlines of the two kinds must not be compared with each
// other.
int64_t UtcSeconds()
{
    return System::DateTime::get_UtcNow().get_Ticks() / System::TimeSpan::TicksPerSecond;
}

// The first squad of a list holds a unit in one of its slots but the last.
bool HoldsUnits(const Ref<System::Collections::Generic::List<Ref<Squad>>>& squads)
{
    // Only the first squad counts, however many the list holds. A null list, an empty list and a
    // null first entry are all reported as holding no units.
    if (!squads || squads->get_Count() == 0 || !squads->get_Item(0))
        return false;
    Ref<Squad::Ids> ids = squads->get_Item(0)->get_unitIDs();
    // `i + 1 < Length` leaves the last slot out: ids of {0, 0, 7, 0} give true, {0, 0, 0, 7} give
    // false. An array of one slot or none never enters the loop.
    for (int32_t i = 0; ids && i + 1 < ids->Length(); ++i)
        if ((*ids)[i] != 0)
            return true;
    return false;
}

// Has the parameter list of an UlviAction so that it can serve as a popup's answer; the arguments
// are ignored.
void CloseTop(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
}
}

// Formats seconds as "[-][days.]hh:mm:ss", the days appearing only when there is at least one.
// 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds and give "1.02:03:04"; 59 gives
// "00:00:59" and -5 gives "-00:00:05".
std::string UIPVPMenu::PlainDuration(int64_t seconds)
{
    std::string out;
    if (seconds < 0)
    {
        out = "-";
        // The sign is already written, so the parts below are computed from a positive number;
        // otherwise the remainders would be negative too and repeat the minus in the fields.
        seconds = -seconds;
    }
    const int64_t days = seconds / 86400;
    if (days > 0)
        out += std::to_string(days) + ".";
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return out + text;
}

void UIPVPMenu::ctor()
{
    VE::RiziBehaviour::ctor();
    MAX_OPPONENT = 3;
    // -1 stands for no slot chosen yet; slots count from 0.
    m_selectedUnitFormationPos = -1;
    // The list has to exist before the first draw, as ClearOpponentList uses it without a null
    // check.
    m_opponentList = objrt::New<GOList>();
    // Open until told otherwise: CheckSeason leaves the flag alone when there is no season data,
    // and CheckDaily does nothing while it is false.
    m_isPVPEnable = true;
}

void UIPVPMenu::Awake()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Key("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    // The popup does not stop the setup: Init still runs behind it with whatever state the player
    // object holds, and the way home is taken only once the popup is answered.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        shopui::Info(shopui::Localized("POPUP_CONNECTION_ERROR_TEXT"),
                     shopui::Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), true, false,
                     objrt::NewDelegate<UlviAction>([](Args) {
                         if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                             scenes->EnterMainScreen(true);
                     }));
    Init();
}

// Subscribes the menu to the back button and to the static events of the unit cells and popups.
// OnDisable must stay its exact mirror: a handler added here and not removed there would still be
// called on a disabled menu.
void UIPVPMenu::OnEnable()
{
    // The delegates are made once and kept in fields, so that OnDisable hands over the same
    // objects that were added here. m_onBack stands for the whole group, so a new delegate belongs
    // inside this block.
    if (!m_onBack)
    {
        m_onBack = objrt::NewDelegate<System::Action<>>(Ref<UIPVPMenu>(this), &UIPVPMenu::OnCloseButtonClicked);
        m_onEnergyRestored = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::OnPVPEnergyRestored);
        m_onSquadEdited = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::OnSquadEditComplete);
        m_onLeaderSet = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::OnLeaderSet);
        m_onEmptyUnitClicked = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::onEmptyUnitClicked);
        // onUnitClicked and OnUnitClicked are two methods that differ only in the case of the
        // first letter: this one answers UnitItem and reads the slot from its arguments, the next
        // one answers BattleConfirmSquadUnitItem and ignores them.
        m_onSlotUnitClicked = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::onUnitClicked);
        m_onCellUnitClicked = objrt::NewDelegate<UlviAction>(this, &UIPVPMenu::OnUnitClicked);
    }
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
    objrt::AddHandler(UnitItem::S().OnEmptyUnitClicked, m_onEmptyUnitClicked);
    objrt::AddHandler(UnitItem::S().OnUnitClicked, m_onSlotUnitClicked);
    objrt::AddHandler(UnitSelectPopupHandler::S().OnUnitSelectPopupCloseEvent, m_onSquadEdited);
    objrt::AddHandler(ShopPopupHandler::S().OnPVPEnergyRestored, m_onEnergyRestored);
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onLeaderSet);
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnUnitClickedEvent, m_onCellUnitClicked);
}

void UIPVPMenu::OnDisable()
{
    // No delegates means OnEnable has not run, so there is nothing to remove.
    if (!m_onBack)
        return;
    PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
    objrt::RemoveHandler(UnitItem::S().OnEmptyUnitClicked, m_onEmptyUnitClicked);
    objrt::RemoveHandler(UnitItem::S().OnUnitClicked, m_onSlotUnitClicked);
    objrt::RemoveHandler(UnitSelectPopupHandler::S().OnUnitSelectPopupCloseEvent, m_onSquadEdited);
    objrt::RemoveHandler(ShopPopupHandler::S().OnPVPEnergyRestored, m_onEnergyRestored);
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, m_onLeaderSet);
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnUnitClickedEvent, m_onCellUnitClicked);
}

// Builds the whole screen from the stored arena state. The order matters in places: InitText hides
// the season-end label, which CheckSeason and CheckDaily may show again, and CheckDaily relies on
// the open or closed flag that CheckSeason leaves behind.
void UIPVPMenu::Init()
{
    Ref<GamePlayer> player = Player();
    m_pvpData = player ? player->GetPVPData(Key(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : nullptr;
    if (!m_pvpData)
    {
        // The scene's load fetches the arena state; without it the arena cannot be shown.
        VE::Debug::LogError(Key("The arena state is missing; back to the home screen."));
        // The steps after this popup still run. They cope with a null m_pvpData: no opponents are
        // drawn, no gem is lit and no countdown starts.
        shopui::Info(shopui::Localized("POPUP_CONNECTION_ERROR_TEXT"),
                     shopui::Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), true, false,
                     objrt::NewDelegate<UlviAction>([](Args) {
                         if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                             scenes->EnterMainScreen(true);
                     }));
    }
    InitPlayerSquad();
    InitText();
    InitPVPOpponent();
    InitGem();
    InitTimer();
    InitLocalizedText();
    CheckSeason();
    CheckDaily();
    CheckExistPVPBattle();
    CheckPVPDefenseData();
    SetTeamPower();
}

// Loads the arena squads into m_squadData, selects the first one and redraws the squad list and
// the team power. It is run again after a change of leader and after a squad edit, so it has to
// give the same result when repeated.
void UIPVPMenu::InitPlayerSquad()
{
    if (!Alive(m_squadData))
        return;
    // The squad is selected after the list is replaced, since the index 0 refers to the new list;
    // the fallback below repeats the pair for the same reason.
    m_squadData->UpdateSquadList(MorvaUtility::get_getPVPSquadList());
    m_squadData->setCurrentPlayerSquad(0);
    if (!HoldsUnits(m_squadData->get_playerSquadList()))
    {
        // The arena squad starts as the quest squad.
        m_squadData->UpdateSquadList(MorvaUtility::get_getSquadList());
        m_squadData->setCurrentPlayerSquad(0);
        // The copied squad is saved to the player and not just displayed, because the check before
        // a fight reads the arena list from MorvaUtility rather than from m_squadData.
        m_squadData->SaveSquadChangesToGamePlayer(true, 0);
    }
    if (Alive(m_battleSetupSquadListHandler))
    {
        // The handler receives the squad data first and draws from it in the next call.
        m_battleSetupSquadListHandler->SetPlayerSquadData(m_squadData);
        m_battleSetupSquadListHandler->PopulateCurrentSquadData();
    }
    SetTeamPower();
}

// The first argument is the chosen unit; without arguments a null unit is passed on. The squad is
// redrawn only if SetCurrentSquadLeader returns true.
void UIPVPMenu::OnLeaderSet(Args args)
{
    Ref<Unit> unit = args && args->Length() > 0 ? (*args)[0].As<Unit>() : nullptr;
    if (Alive(m_squadData) && m_squadData->SetCurrentSquadLeader(unit, true))
        InitPlayerSquad();
}

// Toggles the leader mode: the first press shows the arrows on the squad, a second press hides
// them. The mode itself is kept by the list handler, not by the menu.
void UIPVPMenu::OnSetLeaderClicked()
{
    if (!Alive(m_battleSetupSquadListHandler))
        return;
    if (m_battleSetupSquadListHandler->IsLeaderMode())
        m_battleSetupSquadListHandler->HideLeaderArrowIcon();
    else
        m_battleSetupSquadListHandler->ShowSetLeaderArrowIcon();
}

// Reads the squad currently selected in m_squadData, so it must follow the loading in
// InitPlayerSquad to show the new squad's power.
void UIPVPMenu::SetTeamPower()
{
    if (Alive(m_teamPowerValue) && Alive(m_squadData))
        m_teamPowerValue->set_text(Text(std::to_string(m_squadData->GetCurrentSquadTeamPower())));
}

// Takes the total attack of the first arena squad straight from MorvaUtility, independent of what
// m_squadData has selected. A missing list or squad shows 0.
void UIPVPMenu::SetPlayerAttack()
{
    Ref<System::Collections::Generic::List<Ref<Squad>>> squads = MorvaUtility::get_getPVPSquadList();
    const int32_t attack = squads && squads->get_Count() > 0 && squads->get_Item(0) ? squads->get_Item(0)->GetTotalAttack() : 0;
    if (Alive(m_labelPlayerAttackValue))
        m_labelPlayerAttackValue->set_text(Text(std::to_string(attack)));
}

// Fills in the attack, the arena points and the points bar; 150 points of a maximum of 600 set the
// bar to 0.25. Without arena state the labels keep their present text.
void UIPVPMenu::InitText()
{
    if (!m_pvpData)
        return;
    SetPlayerAttack();
    if (Alive(m_labelPlayerAPValue))
        m_labelPlayerAPValue->set_text(Text(std::to_string(m_pvpData->arena_point)));
    // A league without a maximum shows an empty bar rather than a division by zero.
    if (Alive(m_sliderAP))
        m_sliderAP->set_sliderValue(m_pvpData->arena_point_max == 0
                                        ? 0.0f
                                        : static_cast<float>(m_pvpData->arena_point) /
                                              static_cast<float>(m_pvpData->arena_point_max));
    // Hidden by default; SetPVPEnable(false) brings it back when the season or the day closes the
    // arena.
    if (Alive(m_labelSeasonEnd))
        m_labelSeasonEnd->set_enabled(false);
}

void UIPVPMenu::InitLocalizedText()
{
    // Pairs of label and text key, handled by one loop below. A label with a fixed translated text
    // needs only a new row here.
    const std::pair<Ref<UILabel>, const char*> labels[] = {
        {m_labelHonorRewardsTitle, "ARENA_HONORREWARDTITLE_TEXT"},
        {m_labelRecord, "ARENA_RECORD_TEXT"},
        {m_labelRankInfo, "ARENA_RANKINFO_TEXT"},
        {m_labelRanking, "ARENA_RANKING_TEXT"},
        {m_labelSquadSetup, "ARENA_SQUADSETUP_TEXT"},
        {m_labelTeamPower, "TEAM_POWER_TEXT"},
        {m_labelOpponents, "ARENA_OPPONENTS_TEXT"},
        {m_labelTeam, "TEAM_TITLE_TEXT"},
        {m_labelEdit, "EDIT_TEXT"},
        {m_labelShop, "ARENA_SHOP_TEXT"},
        {m_labelPlayerAPTitle, "ARENA_POINTS_TEXT"},
        {m_labelArenaEnergy, "ARENA_ENERGY_TEXT"},
        {m_labelRecharge, "ARENA_RECHARGE_TEXT"},
        {m_labelBack, "TEAM_BACK_TEXT"},
        {m_labelMid, "TEAM_MID_TEXT"},
        {m_labelFront, "TEAM_FRONT_TEXT"},
        {m_labelBonusMid, "DEF_TEXT"},
        {m_labelBonusFront, "ATK_TEXT"},
        {m_labelLeader, "LEADER_TEXT"},
    };
    for (const auto& [label, key] : labels)
        shopui::Key(label, key);
    // Joined from two translated texts, so it cannot be a row of the table above.
    shopui::Put(m_labelBonusBack, shopui::Localized("REC_TEXT") + "/" + shopui::Localized("DEF_TEXT"));
}

// Destroys the drawn cards and then empties the list, so that it holds no references to destroyed
// objects and the next draw starts from nothing. Entries that are no longer alive are skipped.
void UIPVPMenu::ClearOpponentList()
{
    for (int32_t i = 0; i < m_opponentList->get_Count(); ++i)
        if (Ref<VE::GameObject> card = m_opponentList->get_Item(i); Alive(card))
            VE::Object::Destroy(card);
    m_opponentList->Clear();
}

// Draws up to three different opponents at random from the matching list and makes a card for each
// by cloning the template. Calling it again replaces the cards with a new draw from the same list.
void UIPVPMenu::InitPVPOpponent()
{
    Ref<ArenaList<PVPOpponent>> matches = m_pvpData ? m_pvpData->matching_list : nullptr;
    // Without a matching list the cards already on screen stay as they are; only the template is
    // hidden at the end.
    if (matches && Alive(m_opponentTemplate))
    {
        ClearOpponentList();
        const int32_t size = matches->get_Count();
        // Not a constant despite its name: it is recomputed on each draw as the smaller of 3 and
        // the list's size, so 8 matches give 3 cards and 2 matches give 2.
        MAX_OPPONENT = size >= 3 ? 3 : size;
        std::vector<int32_t> drawn;
        // Draws again whenever an index repeats. The loop can finish because MAX_OPPONENT is never
        // above `size`, so enough different indices exist; with an empty list it does not run at
        // all and Range is not asked for an empty range.
        while (static_cast<int32_t>(drawn.size()) < MAX_OPPONENT)
        {
            const int32_t index = VE::Random::Range(0, size);
            if (std::find(drawn.begin(), drawn.end(), index) == drawn.end())
                drawn.push_back(index);
        }
        Ref<VE::Transform> templ = m_opponentTemplate->get_transform();
        // Taken once from the template, which itself does not move; the cards are placed relative
        // to this point.
        const VE::Vector3 at = templ->get_localPosition();
        for (int32_t k = 0; k < MAX_OPPONENT; ++k)
        {
            Ref<VE::GameObject> card = VE::Object::Instantiate(m_opponentTemplate).As<VE::GameObject>();
            Ref<VE::Transform> t = card->get_transform();
            // The parent comes first, because the local scale and position set next are meant
            // relative to it.
            t->set_parent(templ->get_parent());
            t->set_localScale(VE::Vector3(1, 1, 1));
            // Cards are stacked downwards 100 units apart: with the template at y = 50 they stand
            // at 50, -50 and -150.
            t->set_localPosition(VE::Vector3(at.x, at.y - 100.0f * static_cast<float>(k), at.z));
            card->set_name(Text("opponent_" + std::to_string(k)));
            // The template is switched off at the end of this method, so clones made in a later
            // draw start out inactive and have to be switched on.
            card->SetActive(true);
            m_opponentList->Add(card);
            if (Ref<UIPVPPlayerInfo> info = card->GetComponent<UIPVPPlayerInfo>(); Alive(info))
                info->Init(matches->get_Item(drawn[static_cast<size_t>(k)]));
        }
    }
    // Outside the condition on purpose of every path: the template is only a pattern and must not
    // show as a card, even when there is nobody to draw.
    shopui::SetActive(m_opponentTemplate, false);
}

// Fetches new opponents from the server, unlike OnRefreshClicked, which only draws again from the
// list already held.
void UIPVPMenu::OnRefreshButtonClicked()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, RefreshPVPOpponent());
}

// Refetches the arena state, downloads what the new opponents need and only then redraws the
// cards. Input is blocked from the first step until the cards are up.
objrt::Coro UIPVPMenu::RefreshPVPOpponent()
{
    shopui::Blocking(true);
    // Waits until the fetch has ended; the state read below would otherwise still be the old one.
    if (Ref<UpdateService> update = UlviBase::Service::Get<UpdateService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, update->EnterMainArenaCoroutine())->get_UntilDone();
    // The old state stays in use if the player object has no arena data after the fetch, so
    // m_pvpData is never replaced by null here.
    if (Ref<GamePlayer> player = Player())
        if (Ref<PVPData> fresh = player->GetPVPData(Key(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>())
            m_pvpData = fresh;
    // Before the draw, so that the resources of the opponents' units have been asked for by the
    // time their cards are made.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, CheckResources())->get_UntilDone();
    InitPVPOpponent();
    // Input is freed before the next check, because that check may open a popup the player has to
    // answer.
    shopui::Blocking(false);
    CheckExistPVPBattle();
}

// Collects the meta record of the units in each opponent's formation and hands the list to the
// resource service. The whole matching list is covered, not just the three drawn, so
// OnRefreshClicked can pick others without another download. Units met twice are listed twice.
objrt::Coro UIPVPMenu::CheckResources()
{
    auto list = objrt::New<ResourceService::RecordList>();
    Ref<ArenaList<PVPOpponent>> matches = m_pvpData ? m_pvpData->matching_list : nullptr;
    for (int32_t i = 0; matches && i < matches->get_Count(); ++i)
    {
        Ref<PVPOpponent> opponent = matches->get_Item(i);
        Ref<ArenaUnits> units = opponent ? opponent->GetFormationUnit() : nullptr;
        for (int32_t u = 0; units && u < units->get_Count(); ++u)
            if (Ref<Unit> unit = units->get_Item(u))
                if (Ref<UlviBase::MBaseObject> meta = unit->getMetaUnit())
                    list->Add(meta);
    }
    // Waits for the download inside this coroutine, so a caller waiting on CheckResources also
    // waits for the resources.
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, resources->CheckAndDownloadDLC(list))->get_UntilDone();
}

// A new random pick from the matching list in memory, with no request to the server.
void UIPVPMenu::OnRefreshClicked()
{
    InitPVPOpponent();
}

// Lights one gem per point of energy from the left: an energy of 3 lights the gems 0, 1 and 2 and
// switches the others off. Missing arena state counts as 0, and energy beyond the number of gems
// simply lights them all.
void UIPVPMenu::InitGem()
{
    if (!m_gemList)
        return;
    const int32_t lit = m_pvpData && m_pvpData->arena_energy ? m_pvpData->arena_energy->current_arena_energy : 0;
    for (int32_t i = 0; i < m_gemList->Length(); ++i)
        shopui::SetActive((*m_gemList)[i], i < lit);
}

// Starts the countdown to the next point of energy. The dashes are written first and stay if the
// server reports no remaining time.
void UIPVPMenu::InitTimer()
{
    if (Alive(m_labelTimer))
        m_labelTimer->set_text(Text("--:--"));
    Ref<PVPArenaEnergy> energy = m_pvpData ? m_pvpData->arena_energy : nullptr;
    if (!energy || energy->remaining_seconds <= 0)
        return;
    // The server sends a remaining time, which is turned into a fixed deadline on the device's
    // clock. Each tick subtracts the current time from it, so late or skipped ticks do not make
    // the display drift.
    m_dtNextEnergy = UtcSeconds() + energy->remaining_seconds;
    // The first call comes at once and replaces the dashes, then one follows every second. The
    // method is found by this string, which has to match the registered name and the one in
    // StopEnergyTimer.
    InvokeRepeating(Key("OnTimerArenaEnergy"), 0.0f, 1.0f);
}

// One tick of the energy countdown: it shows the time left, or, once the deadline is reached, adds
// a point of energy and either starts the next wait or stops.
void UIPVPMenu::OnTimerArenaEnergy()
{
    Ref<PVPArenaEnergy> energy = m_pvpData ? m_pvpData->arena_energy : nullptr;
    if (!energy)
        return;
    // Writes minutes and seconds only; the minutes wrap at 60, so 1799 seconds show as "29:59" and
    // 3700 seconds as "01:40".
    auto show = [&](int64_t left) {
        char text[16];
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(left / 60 % 60),
                      static_cast<long long>(left % 60));
        if (Alive(m_labelTimer))
            m_labelTimer->set_text(Text(text));
    };
    const int64_t now = UtcSeconds();
    const int64_t left = m_dtNextEnergy - now;
    if (left > 0)
    {
        show(left);
        return;
    }
    // The maximum is checked before adding, so energy that was refilled in the meantime is not
    // pushed beyond it.
    if (energy->current_arena_energy < energy->max_arena_energy)
        energy->current_arena_energy += 1;
    // Redrawn after the count has changed, as InitGem reads the same energy object.
    InitGem();
    if (energy->current_arena_energy < energy->max_arena_energy)
    {
        // The next wait starts from now and not from the deadline that has passed, so a single
        // tick grants one point at most. With 1800 seconds per point the label goes back to
        // "30:00".
        m_dtNextEnergy = now + energy->fill_second_per_energy;
        show(energy->fill_second_per_energy);
        return;
    }
    StopEnergyTimer();
}

// Ends the countdown when the energy is full, either by waiting or by a bought refill, and puts
// the dashes back so that no stale time stays on the label.
void UIPVPMenu::StopEnergyTimer()
{
    CancelInvoke(Key("OnTimerArenaEnergy"));
    if (Alive(m_labelTimer))
        m_labelTimer->set_text(Text("--:--"));
}

// The gem price of the day's next refill, looked up by its number: m_pvpData->erc counts the
// refills made, so 0 reads row 1 and 4 reads row 5. From 19 on the price stays at row 20.
int32_t UIPVPMenu::GetRefreshCost()
{
    // Counted in 64 bits: the count comes from the server.
    const int64_t n = std::min<int64_t>(int64_t{m_pvpData ? m_pvpData->erc : 0} + 1, 20);
    // Only a negative count from the server gets here, for instance -1 + 1 = 0. There is no lookup
    // for it and the cost is 0, as it is when the row is not found.
    if (n < 1)
        return 0;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MRefreshCostData> row =
        manager ? manager->GetMetaObject(n, Key("arena_refresh_cost")).As<MRefreshCostData>() : nullptr;
    return row ? row->get_GemNeeded() : 0;
}

// Offers a refill at the current price, or says that the energy is already full. It changes no
// energy itself; that happens in OnPVPEnergyRestored when ShopPopupHandler raises its event.
void UIPVPMenu::OnAddPVPEnergyClicked()
{
    Ref<PVPArenaEnergy> energy = m_pvpData ? m_pvpData->arena_energy : nullptr;
    Ref<PopupService> popups = Popups();
    if (!energy || !popups)
        return;
    if (energy->max_arena_energy == energy->current_arena_energy)
    {
        shopui::Info("POPUP_ERROR_TEXT", "SHOP_INFO_ARENA_ENERGY_FULL_TEXT", true, true);
        return;
    }
    popups->ShowShopConfirmPopup(ShopPopupType::ArenaEnergy, Text(shopui::Localized("POPUP_PURCHASE_TEXT")),
                                 Text(shopui::Localized("SHOP_CONFIRM_ARENAENERGY_TEXT")),
                                 Text(std::to_string(GetRefreshCost())), Key("OnYesClicked"), nullptr,
                                 Key("OnNoClicked"), nullptr, 0, 0);
}

void UIPVPMenu::OnPVPEnergyRestored(Args args)
{
    // The energy and the day's refill count as the server's answer gives them (the energy
    // kept within 0 and the maximum).
    Ref<MArenaEnergyRefillData> refill =
        args && args->Length() > 0 ? (*args)[0].As<MArenaEnergyRefillData>() : Ref<MArenaEnergyRefillData>(nullptr);
    // An event without refill data changes nothing, so the countdown and the gems stay as they
    // were.
    if (!refill || !m_pvpData)
        return;
    if (Ref<PVPArenaEnergy> energy = m_pvpData->arena_energy)
    {
        // With a maximum of 5, an answer of 7 becomes 5 and -1 becomes 0. The inner max keeps the
        // upper bound from dropping below 0, since std::clamp is undefined when its bounds are
        // reversed.
        energy->current_arena_energy = std::clamp(refill->after_arena_energy, 0, std::max(energy->max_arena_energy, 0));
        // Full energy has nothing left to wait for: the countdown stops as at its end.
        if (energy->current_arena_energy >= energy->max_arena_energy)
            StopEnergyTimer();
    }
    // Kept at 0 or above so that GetRefreshCost goes on to read a row from 1 upwards.
    m_pvpData->erc = std::max(refill->erc, 0);
    InitGem();
}

// Makes sure the arena squad has a leader who is part of it. If the stored leader is 0 or no
// longer in the squad, the player's first arena unit takes the place and the change is saved.
void UIPVPMenu::CheckLeaderUnit()
{
    if (!Alive(m_squadData))
        return;
    // Loaded afresh, because the edit that led here may have changed the arena squad since
    // m_squadData was last filled.
    m_squadData->UpdateSquadList(MorvaUtility::get_getPVPSquadList());
    m_squadData->setCurrentPlayerSquad(0);
    Ref<GamePlayer> player = Player();
    if (!player)
        return;
    const uint32_t leader = player->GetPVPLeaderDBID();
    // -1 is the answer for a unit that is not in the squad; other values are taken to mean that
    // the leader is still there and nothing has to change.
    if (leader != 0 && player->IsInCurrentPVPSquad(static_cast<int32_t>(leader)) != -1)
        return;
    Ref<Squad> squad = m_squadData->get_currentPlayerSquad();
    if (!squad)
        return;
    squad->set_leaderId(static_cast<int32_t>(player->GetFirstPVPUnitDBID()));
    // The changed squad is put back into m_squadData before saving, since the save takes no squad
    // as argument and works from what that object holds.
    m_squadData->updateCurrentSquad(squad);
    m_squadData->SaveSquadChangesToGamePlayer(true, player->pvp_curr_formation_id);
}

// The leader is repaired first, so that the redraw after it already shows the right one. The
// attack is written last, because InitPlayerSquad may still fill an empty arena squad and updates
// only the team power.
void UIPVPMenu::OnSquadEditComplete(Args)
{
    CheckLeaderUnit();
    InitPlayerSquad();
    SetPlayerAttack();
}

// ---------------------------------------------------------------- seasons and days

void UIPVPMenu::CheckSeason()
{
    // Decides from the server's two countdowns whether the arena is open. An end at least a second
    // away means a season is running; failing that, a start still ahead means a break between
    // seasons. If neither holds, the flag and the texts stay as they are and no timer starts.
    Ref<PVPSessionData> season = m_pvpData ? m_pvpData->season_detail : nullptr;
    if (!season)
        return;
    const int64_t now = GameUtility::GetCurrentServerTime();
    // The server gives seconds from now; adding the server's time turns them into fixed deadlines
    // that the timers can compare with on each tick.
    m_tNextSeasonStart = now + season->seconds_start;
    m_tNextSeasonEnd = now + season->seconds_end;
    if (season->seconds_end >= 1)
    {
        SetPVPEnable(true);
        const int64_t left = m_tNextSeasonEnd - now;
        // With a day or more left the text names whole days, rounded down, and needs no timer:
        // 100000 seconds read "1 day" and 200000 read "2 days". The return skips the ticking
        // version below.
        if (left >= 86400)
        {
            const int64_t days = left / 86400;
            shopui::Put(m_labelSeasonDesc,
                        "Season ends in " + std::to_string(days) + " " + (days == 1 ? "day" : "days"));
            return;
        }
        shopui::Put(m_labelSeasonDesc, "Season ends in " + PlainDuration(left));
        InvokeRepeating(Key("OnTimerSeasonEnd"), 0.0f, 1.0f);
    }
    else if (season->seconds_start >= 1)
    {
        // Closes the arena until OnTimerSeasonStart sees the deadline pass and opens it again.
        SetPVPEnable(false);
        shopui::Put(m_labelSeasonDesc, "Next season starts in " + PlainDuration(m_tNextSeasonStart - now));
        InvokeRepeating(Key("OnTimerSeasonStart"), 0.0f, 1.0f);
    }
}

// Updates the season's remaining time once a second and closes the arena when it has run out.
void UIPVPMenu::OnTimerSeasonEnd()
{
    const int64_t left = m_tNextSeasonEnd - GameUtility::GetCurrentServerTime();
    // Strictly below zero: the tick at exactly 0 still writes "00:00:00", and the closing follows
    // on the next one.
    if (left < 0)
    {
        // Cancelled by the same name it was started with; otherwise the closing steps would be
        // repeated every second.
        CancelInvoke(Key("OnTimerSeasonEnd"));
        SetPVPEnable(false);
        if (Alive(m_labelSeasonDesc))
            m_labelSeasonDesc->set_enabled(false);
        return;
    }
    shopui::Put(m_labelSeasonDesc, "Season ends in " + PlainDuration(left));
}

// The counterpart for the break between seasons: it counts down to the start and then opens the
// arena, showing the opponent list that Init has already filled.
void UIPVPMenu::OnTimerSeasonStart()
{
    const int64_t left = m_tNextSeasonStart - GameUtility::GetCurrentServerTime();
    if (left < 0)
    {
        CancelInvoke(Key("OnTimerSeasonStart"));
        SetPVPEnable(true);
        if (Alive(m_labelSeasonDesc))
            m_labelSeasonDesc->set_enabled(false);
        return;
    }
    shopui::Put(m_labelSeasonDesc, "Next Season starts in " + PlainDuration(left));
}

namespace
{
// Shared by CheckDaily, for a screen opened during the daily break, and OnTimerDailyEnd, for a
// break that begins while the screen is open.
constexpr const char* kDailyReward =
    "Daily reward is being given to players! Please come back in a short while.";
}

// Handles the arena's daily break. A day that is still running gets a timer that watches for its
// end; a break already under way closes the arena at once and shows the reward notice.
void UIPVPMenu::CheckDaily()
{
    Ref<PVPSessionData> daily = m_pvpData ? m_pvpData->daily_detail : nullptr;
    // Must run after CheckSeason: when the season has closed the arena, the daily data is ignored
    // and the season's own text stays.
    if (!m_isPVPEnable || !daily)
        return;
    const int64_t now = GameUtility::GetCurrentServerTime();
    m_tNextDailyStart = now + daily->seconds_start;
    m_tNextDailynEnd = now + daily->seconds_end;
    if (daily->seconds_end >= 1)
    {
        InvokeRepeating(Key("OnTimerDailyEnd"), 0.0f, 1.0f);
        return;
    }
    if (daily->seconds_start >= 1)
    {
        SetPVPEnable(false);
        // The label's object is switched on here, which is separate from the component's enabled
        // flag that SetPVPEnable sets.
        shopui::SetActive(m_labelSeasonEnd, true);
        shopui::Put(m_labelSeasonEnd, kDailyReward);
    }
}

// Shows no countdown, it only waits. While the end is ahead, or exactly now, it returns; past it
// the arena closes and the season text gives way to the reward notice.
void UIPVPMenu::OnTimerDailyEnd()
{
    if (m_tNextDailynEnd - GameUtility::GetCurrentServerTime() >= 0)
        return;
    SetPVPEnable(false);
    if (Alive(m_labelSeasonDesc))
        m_labelSeasonDesc->set_enabled(false);
    shopui::Put(m_labelSeasonEnd, kDailyReward);
}

// The one place that opens or closes the arena: the flag, the opponent list and the refresh button
// follow `enable`, while the season-end label shows the opposite. The squad, the energy and the
// ranking buttons are not touched.
void UIPVPMenu::SetPVPEnable(bool enable)
{
    m_isPVPEnable = enable;
    if (Alive(m_labelSeasonEnd))
        m_labelSeasonEnd->set_enabled(!enable);
    shopui::SetActive(m_objOpponentList, enable);
    // White tint when usable, half grey when not.
    if (Alive(m_btnRefresh))
        VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnRefresh, enable, true, VE::Color(1, 1, 1, 1),
                                                            VE::Color(0.5f, 0.5f, 0.5f, 1));
}

// Tells the player about a battle the server still has on record. An expired one leads to a
// refresh once the popup is answered, and that refresh ends by calling this method again on the
// new data; a running one only gets a notice.
void UIPVPMenu::CheckExistPVPBattle()
{
    Ref<PVPBattleData> battle = m_pvpData ? m_pvpData->current_battle : nullptr;
    if (!battle)
        return;
    // The popup may outlive the menu, so the callback holds a reference and asks whether the menu
    // is still alive before starting a coroutine on it.
    if (battle->is_current_battle_expried)
        shopui::Info("PVP in Progress", "Last PVP has just ended..", false, false,
                     objrt::NewDelegate<UlviAction>([self = Ref<UIPVPMenu>(this)](Args) {
                         if (Alive(self))
                             VantaExtensions::CoroutineExtensions::StartTask(self, self->RefreshPVPOpponent());
                     }));
    else
        shopui::Info("PVP in Progress", "Last PVP still in progress.. Please try again later..", false, false);
}

// Opens the defence results only if there is at least one entry, so a player who was not attacked
// sees no empty popup.
void UIPVPMenu::CheckPVPDefenseData()
{
    Ref<PVPDefenseData> defence = m_pvpData ? m_pvpData->defense_data : nullptr;
    if (defence && defence->data_list && defence->data_list->get_Count() > 0)
        if (Ref<PopupService> popups = Popups())
            popups->ShowPVPDefenseResult(defence);
}

// ---------------------------------------------------------------- fights

Ref<UIPVPPlayerInfo> UIPVPMenu::CardOf(const Ref<VE::GameObject>& button)
{
    // A card's buttons are direct children of the object that carries UIPVPPlayerInfo, so the
    // lookup goes up exactly one level. A button nested deeper in the card would not find it. Null
    // comes back for a dead button or one without a parent.
    if (!Alive(button) || !button->get_transform()->get_parent())
        return nullptr;
    return button->get_transform()->get_parent()->GetComponent<UIPVPPlayerInfo>();
}

// Checks what a fight needs in a fixed order: the player's squad, the opponent's squad, then
// energy. The first failed check shows its own popup and returns false, so the player sees one
// message at a time.
bool UIPVPMenu::IsArenaFightValidated(Ref<VE::GameObject> obj)
{
    Ref<UlviAction> closeTop = objrt::NewDelegate<UlviAction>(&CloseTop);
    // The last slot does not count, so a squad with a unit only there is refused as empty.
    if (!HoldsUnits(MorvaUtility::get_getPVPSquadList()))
    {
        shopui::Info(shopui::Localized("ARENA_SQUADERROR_TEXT"), shopui::Localized("EMPTY_SQUAD_TEXT"), true, false,
                     closeTop);
        return false;
    }
    Ref<UIPVPPlayerInfo> card = CardOf(obj);
    Ref<PVPOpponent> opponent = Alive(card) ? card->GetOpponent() : nullptr;
    // A button without a card ends up here as well: no card gives no opponent, whose squad then
    // counts as empty.
    if (!HoldsUnits(opponent ? opponent->GetOpponentFormation() : nullptr))
    {
        shopui::Info(shopui::Localized("ARENA_SQUADERROR_TEXT"), shopui::Localized("ARENA_OPPONENT_EMPTYSQUAD_TEXT"),
                     true, false, closeTop);
        return false;
    }
    // Missing arena state is treated like no energy. Nothing is deducted here, the value is only
    // read.
    if (m_pvpData && m_pvpData->arena_energy && m_pvpData->arena_energy->current_arena_energy > 0)
        return true;
    shopui::Info(shopui::Localized("POPUP_ERROR_TEXT"), shopui::Localized("INSUFFICIENT_ARENA_ENERGY_TEXT"), false,
                 false);
    return false;
}

// Opens the confirmation for the card the button belongs to. CardOf gives a live card at this
// point, because a missing one has already failed the validation.
void UIPVPMenu::OnShowOpponentSquad(Ref<VE::GameObject> obj)
{
    if (!IsArenaFightValidated(obj))
        return;
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPConfirmation(m_pvpData, CardOf(obj));
}

void UIPVPMenu::OnBattleButtonClicked(Ref<VE::GameObject> obj)
{
    // The flag is tested first, so a second tap during a start is ignored without even showing a
    // validation popup.
    if (m_isStarting || !IsArenaFightValidated(obj))
        return;
    VantaExtensions::CoroutineExtensions::StartTask(this, StartPVPBattleCoroutine(CardOf(obj)));
}

objrt::Coro UIPVPMenu::StartPVPBattleCoroutine(Ref<UIPVPPlayerInfo> info)
{
    // Set as the first step, before anything is waited for, so that taps arriving during the
    // request are already turned away.
    m_isStarting = true;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, StartArenaBattle(this, info, true))->get_UntilDone();
    // A started battle leaves for its scene with taps still ignored.
    Ref<GamePlayer> player = Player();
    // Stored battle data is the sign that the fight has started. Without it the start has failed
    // and the buttons are released for another try.
    if (!player || !player->GetPVPData(Key(GameConstant::KEY_PVP_BATTLE_DATA)))
        m_isStarting = false;
}

// ---------------------------------------------------------------- rankings and doors

void UIPVPMenu::OnRankButtonClicked()
{
    // Sends both ranking requests side by side under one input block. The popup opens from
    // whichever answer arrives second; GetArenaRankingRewardList and the failure popup in
    // RankingFailed lift the block.
    shopui::Blocking(true);
    VantaExtensions::CoroutineExtensions::StartTask(this, GetArenaFriendRanking());
    VantaExtensions::CoroutineExtensions::StartTask(this, GetArenaOverallRanking());
}

// Reports a failed ranking request. Both requests can fail at about the same time, and
// m_popupShown keeps the second failure from putting another popup on top of the first.
void UIPVPMenu::RankingFailed(Ref<UlviBase::ResponseStatus> status, bool refused)
{
    // A refused answer skips HandleErrorMessage and gets the popup below; for other failures that
    // handler goes first, and true from it means the message has been dealt with.
    if ((!refused && PopupService::HandleErrorMessage(status)) || m_popupShown)
        return;
    m_popupShown = true;
    shopui::Blocking(false);
    // An answer that came and could not be read is refused; only one that never came is a
    // lost connection.
    shopui::Info(shopui::Localized(AnswerFailure::TitleKey(refused)),
                 shopui::Localized(AnswerFailure::DescriptionKey(refused)),
                 true, false,
                 objrt::NewDelegate<UlviAction>([self = Ref<UIPVPMenu>(this)](Args) {
                     // Cleared when the popup is answered, so a failure of a later attempt is
                     // reported again.
                     if (Alive(self))
                         self->m_popupShown = false;
                 }));
}

namespace
{
// Waits for one ranking answer, stores it under `key` and, if the list under `other` is there too,
// goes on to the rewards. The coroutine keeps the three char pointers across its waits, so they
// must point to text that outlives it; the callers pass constants and literals.
template <class T>
objrt::Coro FetchRanking(Ref<UIPVPMenu> menu, Ref<UlviBase::HttpTask> task, const char* key, const char* other,
                         const char* logLine)
{
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task->get_Response();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The menu may have been closed during the wait, so it is checked again before it is used, and
    // the player is fetched only now.
    if (!Alive(menu) || !player)
        co_return;
    // Null covers both an unsuccessful response and a successful one whose text could not be read;
    // the branches below tell the cases apart for the log.
    Ref<T> list = response && response->IsSuccess()
                      ? UlviBase::Json::Read<T>(shopui::Utf8(response->GetDecodedResponse()))
                      : Ref<T>(nullptr);
    if (!list && response && response->IsSuccess())
        VE::Debug::LogError(Text(std::string("The ranking answer is refused (") + key +
                                 "): " + UlviBase::Json::LastReadFailure()));
    else if (!list && response && response->refused)
        VE::Debug::LogError(Text(std::string("The ranking answer (") + key +
                                 ") came and is refused: it could not be read or was too large"));
    else if (!list)
        VE::Debug::LogWarning(Text(std::string("The ranking request (") + key + ") got no answer"));
    if (!list)
    {
        // A response without a status gets UNKNOWN in its place, so RankingFailed is handed a
        // status object either way. The last argument is also true for a successful response that
        // could not be read: it did arrive, so it is not a lost connection.
        menu->RankingFailed(response && response->status_data
                                ? response->status_data
                                : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>()),
                            response && (response->refused || response->IsSuccess()));
        co_return;
    }
    // Done before the list is stored, so that readers of the stored data get the names already
    // bounded.
    list->BoundNames();
    player->SetPVPData(Key(key), list);
    // The answer's first few kilobytes: a long ranking is not logged whole.
    VE::Debug::Log(Text(std::string(logLine) + UlviBase::ServerText::ForLog(response->GetDecodedResponse())));
    // The order of arrival does not matter: the first answer finds nothing under the other key and
    // stops here, the second finds the first one's list and carries on. The popup therefore opens
    // once, and only when both lists are in.
    if (player->GetPVPData(Key(other)))
        VantaExtensions::CoroutineExtensions::StartTask(menu, menu->GetArenaRankingRewardList());
}
}

// The old list is cleared as soon as this is called, since this function is not a coroutine itself
// and only returns one. A list left from an earlier visit thus cannot pass for the new answer when
// the other request completes.
objrt::Coro UIPVPMenu::GetArenaFriendRanking()
{
    if (Ref<GamePlayer> player = Player())
        player->ClearPVPData(Key(GameConstant::KEY_ARENA_FRIEND_LIST));
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    // Without a server service the task is null and FetchRanking ends at once. The two keys are
    // passed crosswise to the call in GetArenaOverallRanking; that is how each request recognises
    // the other's result.
    return FetchRanking<ArenaFriendRankingList>(this, server ? server->GetArenaFriendRanking(0, nullptr) : nullptr,
                                                GameConstant::KEY_ARENA_FRIEND_LIST,
                                                GameConstant::KEY_ARENA_OVERALL_LIST,
                                                "Arena Friend Ranking Json is ");
}

objrt::Coro UIPVPMenu::GetArenaOverallRanking()
{
    if (Ref<GamePlayer> player = Player())
        player->ClearPVPData(Key(GameConstant::KEY_ARENA_OVERALL_LIST));
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    return FetchRanking<ArenaOverallRankingList>(this, server ? server->GetArenaOverallRanking(0, nullptr) : nullptr,
                                                 GameConstant::KEY_ARENA_OVERALL_LIST,
                                                 GameConstant::KEY_ARENA_FRIEND_LIST,
                                                 "Arena Overall Ranking Json is ");
}

// The last step of the ranking chain. The rewards need no request of their own: they are the
// league list that came with the arena's main data, stored under the key of the ranking rewards.
objrt::Coro UIPVPMenu::GetArenaRankingRewardList()
{
    Ref<GamePlayer> player = Player();
    if (!player)
        co_return;
    // Cleared first, so that missing league data leaves no rewards of an earlier visit behind.
    player->ClearPVPData(Key(GameConstant::KEY_ARENA_RANKING_REWARD_LIST));
    Ref<PVPData> main = player->GetPVPData(Key(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
    // Hands control back once before the popup is built; `main` is held by a reference across the
    // pause.
    co_yield nullptr;
    if (main && main->league_detail_list)
        player->SetPVPData(Key(GameConstant::KEY_ARENA_RANKING_REWARD_LIST), main->league_detail_list);
    // Input is freed before the popup opens, which happens even if there was no reward list to
    // store.
    shopui::Blocking(false);
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPRanking();
}

// Serves the close button and the Android back button. While a popup is open it does nothing, so a
// back press meant for the popup does not also leave the arena.
void UIPVPMenu::OnCloseButtonClicked()
{
    Ref<PopupService> popups = Popups();
    if (popups && popups->HasPopup())
        return;
    // The arena data is dropped on leaving, before the scene changes.
    if (Ref<GamePlayer> player = Player())
        player->ClearPVPData(nullptr);
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(false);
}

void UIPVPMenu::OnRankPanelClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPResult();
}

void UIPVPMenu::OnRecordButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPRecord();
}

void UIPVPMenu::OnSquadButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPSquad();
}

void UIPVPMenu::OnSquadSetupClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitSelectPopup(true);
}

// Opens the unit selection for a tapped slot or cell. A single tap can reach the menu through more
// than one event, so nothing happens if the selection layer is already there.
void UIPVPMenu::ShowArenaUnitSelection()
{
    Ref<PopupService> popups = Popups();
    if (!popups || popups->IsExist(String::NewUtf8("SquadSelectionLayer")))
        return;
    popups->ShowUnitSelectPopup(true);
}

// True for the slot reserved for an ally in the current squad; such a slot does not open the unit
// selection. Without a squad no slot counts as reserved.
bool UIPVPMenu::IsAllyPosition(int32_t slot)
{
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    return squad && slot == squad->m_allyPosIdx;
}

void UIPVPMenu::onEmptyUnitClicked(Args param)
{
    // The first argument is the slot as a boxed integer, and a null one cannot be unboxed, so it
    // is checked along with the length.
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    // The slot is remembered and the earlier selection dropped even when the tap turns out to be
    // on an ally slot and nothing opens.
    m_selectedUnitFormationPos = objrt::Unbox<int32_t>((*param)[0]);
    m_selectedUnit = nullptr;
    m_isLeaderClicked = false;
    // The second argument is optional: if it is absent or null the slot counts as the player's
    // own. The length is tested before the element is read.
    const bool isFriend = param->Length() > 1 && (*param)[1] && objrt::Unbox<bool>((*param)[1]);
    if (isFriend || IsAllyPosition(m_selectedUnitFormationPos))
        return;
    ShowArenaUnitSelection();
}

// For a slot that already holds a unit. Only the slot number is updated; m_selectedUnit and
// m_isLeaderClicked keep their values, unlike in onEmptyUnitClicked.
void UIPVPMenu::onUnitClicked(Args param)
{
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    m_selectedUnitFormationPos = objrt::Unbox<int32_t>((*param)[0]);
    if (IsAllyPosition(m_selectedUnitFormationPos))
        return;
    ShowArenaUnitSelection();
}

// The cell's arguments are not read, so the slot number remembered from an earlier tap stays in
// place.
void UIPVPMenu::OnUnitClicked(Args)
{
    ShowArenaUnitSelection();
}

void UIPVPMenu::setClickedUnit(int32_t selectPosIndex)
{
    // The selection is reset before the checks, so an index outside the formation leaves no unit
    // and no leader from the previous click.
    m_selectedUnitFormationPos = selectPosIndex;
    m_selectedUnit = nullptr;
    m_isLeaderClicked = false;
    Ref<GamePlayer> player = Player();
    Ref<GamePlayer::UnitList> formation = player ? player->GetPVPFormation(player->pvp_curr_formation_id) : nullptr;
    if (!formation || selectPosIndex < 0 || selectPosIndex >= formation->get_Count())
        return;
    // May be null for an empty slot, which is why the leader test below checks the unit before
    // asking for its ID.
    m_selectedUnit = formation->get_Item(selectPosIndex);
    Ref<Squad> squad = Alive(m_squadData) ? m_squadData->get_currentPlayerSquad() : nullptr;
    m_isLeaderClicked = m_selectedUnit && squad && static_cast<int32_t>(m_selectedUnit->get_ID()) == squad->m_leadeId;
}

void UIPVPMenu::OnArenaShopButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPShop();
}
}

using namespace objrt::attrs;

// Makes the fields and methods known to the runtime under the given names. The Public fields are
// the references the methods above use but do not assign; NotSerialized marks state that is built
// while the screen runs. A new field or a method called by name needs its line here.
OBJRT_REGISTER(game::UIPVPMenu, "", "UIPVPMenu")
{
    using T = game::UIPVPMenu;
    c.Field("MAX_OPPONENT", &T::MAX_OPPONENT, Private | NotSerialized);
    c.Field("m_gemList", &T::m_gemList, Public);
    c.Field("m_opponentTemplate", &T::m_opponentTemplate, Public);
    c.Field("m_squadData", &T::m_squadData, Public);
    c.Field("m_battleSetupSquadListHandler", &T::m_battleSetupSquadListHandler, Public);
    c.Field("m_labelSeasonDesc", &T::m_labelSeasonDesc, Public);
    c.Field("m_labelTimer", &T::m_labelTimer, Public);
    c.Field("m_labelPlayerAttackTitle", &T::m_labelPlayerAttackTitle, Public);
    c.Field("m_labelPlayerAttackValue", &T::m_labelPlayerAttackValue, Public);
    c.Field("m_labelPlayerAPTitle", &T::m_labelPlayerAPTitle, Public);
    c.Field("m_labelPlayerAPValue", &T::m_labelPlayerAPValue, Public);
    c.Field("m_sliderAP", &T::m_sliderAP, Public);
    c.Field("m_labelHonorRewardsTitle", &T::m_labelHonorRewardsTitle, Public);
    c.Field("m_labelRecord", &T::m_labelRecord, Public);
    c.Field("m_labelRankInfo", &T::m_labelRankInfo, Public);
    c.Field("m_labelRanking", &T::m_labelRanking, Public);
    c.Field("m_labelSquadSetup", &T::m_labelSquadSetup, Public);
    c.Field("m_labelOpponents", &T::m_labelOpponents, Public);
    c.Field("m_labelTeam", &T::m_labelTeam, Public);
    c.Field("m_labelEdit", &T::m_labelEdit, Public);
    c.Field("m_labelShop", &T::m_labelShop, Public);
    c.Field("m_labelArenaEnergy", &T::m_labelArenaEnergy, Public);
    c.Field("m_labelRecharge", &T::m_labelRecharge, Public);
    c.Field("m_labelBack", &T::m_labelBack, Public);
    c.Field("m_labelMid", &T::m_labelMid, Public);
    c.Field("m_labelFront", &T::m_labelFront, Public);
    c.Field("m_labelBonusBack", &T::m_labelBonusBack, Public);
    c.Field("m_labelBonusMid", &T::m_labelBonusMid, Public);
    c.Field("m_labelBonusFront", &T::m_labelBonusFront, Public);
    c.Field("m_selectedUnitFormationPos", &T::m_selectedUnitFormationPos, Private | NotSerialized);
    c.Field("m_unitListHandler", &T::m_unitListHandler, Public);
    c.Field("m_btnAddEnergy", &T::m_btnAddEnergy, Public);
    c.Field("m_btnRefresh", &T::m_btnRefresh, Public);
    c.Field("m_objOpponentList", &T::m_objOpponentList, Public);
    c.Field("m_labelSeasonEnd", &T::m_labelSeasonEnd, Public);
    c.Field("m_labelTeamPower", &T::m_labelTeamPower, Public);
    c.Field("m_teamPowerValue", &T::m_teamPowerValue, Public);
    c.Field("m_labelLeader", &T::m_labelLeader, Public);
    c.Field("m_isClickedOnBatttleConfirm", &T::m_isClickedOnBatttleConfirm, Private | NotSerialized);
    c.Field("m_isLeaderClicked", &T::m_isLeaderClicked, Private | NotSerialized);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Field("m_pvpData", &T::m_pvpData, Private | NotSerialized);
    c.Field("m_opponentList", &T::m_opponentList, Private | NotSerialized);
    c.Field("m_dtNextEnergy", &T::m_dtNextEnergy, Private | NotSerialized);
    c.Field("m_tNextDailyStart", &T::m_tNextDailyStart, Private | NotSerialized);
    c.Field("m_tNextDailynEnd", &T::m_tNextDailynEnd, Private | NotSerialized);
    c.Field("m_tNextSeasonStart", &T::m_tNextSeasonStart, Private | NotSerialized);
    c.Field("m_tNextSeasonEnd", &T::m_tNextSeasonEnd, Private | NotSerialized);
    c.Field("m_isPVPEnable", &T::m_isPVPEnable, Private | NotSerialized);
    c.Field("m_popupShown", &T::m_popupShown, Private | NotSerialized);
    c.Field("m_isStarting", &T::m_isStarting, Private | NotSerialized);
    // The kept delegates are registered like other fields but not serialized, since OnEnable makes
    // them anew when m_onBack is null.
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Field("m_onEnergyRestored", &T::m_onEnergyRestored, Private | NotSerialized);
    c.Field("m_onSquadEdited", &T::m_onSquadEdited, Private | NotSerialized);
    c.Field("m_onLeaderSet", &T::m_onLeaderSet, Private | NotSerialized);
    c.Field("m_onEmptyUnitClicked", &T::m_onEmptyUnitClicked, Private | NotSerialized);
    c.Field("m_onSlotUnitClicked", &T::m_onSlotUnitClicked, Private | NotSerialized);
    c.Field("m_onCellUnitClicked", &T::m_onCellUnitClicked, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // InvokeRepeating and CancelInvoke refer to the four timer methods by these exact strings, so
    // a rename has to change the method, this name and the calls together.
    c.Method("OnTimerArenaEnergy", &T::OnTimerArenaEnergy, Private);
    c.Method("OnTimerSeasonStart", &T::OnTimerSeasonStart, Private);
    c.Method("OnTimerSeasonEnd", &T::OnTimerSeasonEnd, Private);
    c.Method("OnTimerDailyEnd", &T::OnTimerDailyEnd, Private);
    c.Method("OnShowOpponentSquad", &T::OnShowOpponentSquad, Public);
    c.Method("OnBattleButtonClicked", &T::OnBattleButtonClicked, Public);
    c.Method("OnRefreshButtonClicked", &T::OnRefreshButtonClicked, Public);
    c.Method("OnRefreshClicked", &T::OnRefreshClicked, Public);
    c.Method("OnAddPVPEnergyClicked", &T::OnAddPVPEnergyClicked, Public);
    c.Method("OnRankButtonClicked", &T::OnRankButtonClicked, Public);
    c.Method("OnRankInfoButtonClicked", &T::OnRankInfoButtonClicked, Public);
    c.Method("OnRankPanelClicked", &T::OnRankPanelClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
    c.Method("OnRecordButtonClicked", &T::OnRecordButtonClicked, Public);
    c.Method("OnSquadButtonClicked", &T::OnSquadButtonClicked, Public);
    c.Method("OnSquadSetupClicked", &T::OnSquadSetupClicked, Public);
    c.Method("OnArenaShopButtonClicked", &T::OnArenaShopButtonClicked, Public);
    c.Method("OnSquadDone", &T::OnSquadDone, Public);
    c.Method("onEmptyUnitClicked", &T::onEmptyUnitClicked, Private);
    // This name and the next differ only in the case of the first letter and lead to different
    // methods; a lookup by name must keep the case.
    c.Method("onUnitClicked", &T::onUnitClicked, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Private);
    c.Method("setClickedUnit", &T::setClickedUnit, Private);
    c.Method("OnPVPEnergyRestored", &T::OnPVPEnergyRestored, Public);
    c.Method("OnSquadEditComplete", &T::OnSquadEditComplete, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("InitPlayerSquad", &T::InitPlayerSquad, Public);
    c.Method("InitText", &T::InitText, Public);
    c.Method("InitPVPOpponent", &T::InitPVPOpponent, Public);
    c.Method("InitGem", &T::InitGem, Public);
    c.Method("InitTimer", &T::InitTimer, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("CheckSeason", &T::CheckSeason, Public);
    c.Method("CheckDaily", &T::CheckDaily, Public);
    c.Method("CheckExistPVPBattle", &T::CheckExistPVPBattle, Public);
    c.Method("CheckPVPDefenseData", &T::CheckPVPDefenseData, Public);
    c.Method("SetTeamPower", &T::SetTeamPower, Public);
    c.Method("ClearOpponentList", &T::ClearOpponentList, Public);
    c.Method("SetPVPEnable", &T::SetPVPEnable, Public);
    c.Method("IsArenaFightValidated", &T::IsArenaFightValidated, Public);
    c.Method("GetRefreshCost", &T::GetRefreshCost, Public);
    c.Method("CheckLeaderUnit", &T::CheckLeaderUnit, Public);
    c.Method("OnLeaderSet", &T::OnLeaderSet, Public);
    c.Method("OnSetLeaderClicked", &T::OnSetLeaderClicked, Public);
    c.Method("RefreshPVPOpponent", &T::RefreshPVPOpponent, Public);
    c.Method("CheckResources", &T::CheckResources, Public);
    c.Method("StartPVPBattleCoroutine", &T::StartPVPBattleCoroutine, Public);
    c.Method("GetArenaFriendRanking", &T::GetArenaFriendRanking, Public);
    c.Method("GetArenaOverallRanking", &T::GetArenaOverallRanking, Public);
    c.Method("GetArenaRankingRewardList", &T::GetArenaRankingRewardList, Public);
}
