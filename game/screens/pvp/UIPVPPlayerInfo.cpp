/*
 * Fills an arena opponent's card from the server's record, starts the battle against that
 * opponent, and builds the list of leagues in the rank popup. The card's Init stores the record
 * before anything else, because the icon, star and attack steps take no arguments and read it back
 * from the card; icon and stars both go through ShownUnit, so they describe the same unit. The
 * battle start is a free coroutine that runs on an owner behaviour and learns its outcome from the
 * player's stored battle data. The rank popup shares nothing with the card: it reads a league
 * table that must already be in the player's PVP data when it awakes. The blocks at the end
 * register both classes' members under their runtime names.
 */
#include "game/screens/pvp/UIPVPPlayerInfo.h"

#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/UpdateService.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The rarity control stays hidden until SetUnitStar has found the unit's stats and set a rarity.
void UIPVPPlayerInfo::Awake()
{
    shopui::SetActive(m_unitRarityControl, false);
}

// The references are taken by value so that the coroutine holds them across its wait. It returns
// no result: a missing service, a dead card or owner, and a refused start all just end it, and a
// caller that needs the difference has to look at the stored battle data.
objrt::Coro StartArenaBattle(Ref<VE::RiziBehaviour> owner, Ref<UIPVPPlayerInfo> info, bool trackArena)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<UpdateService> update = UlviBase::Service::Get<UpdateService>();
    if (!player || !update || !Alive(info) || !Alive(owner))
        co_return;
    // The clearing has to come before the request. A detail left from an earlier battle would
    // otherwise pass the check after the wait, and a refused start would still enter the battle
    // scene.
    const Ref<String> battleKey = String::NewUtf8(GameConstant::KEY_PVP_BATTLE_DATA);
    // Only a start the server accepted leaves a battle detail; the start reports a
    // refusal itself (the error popup), and the screen stays.
    player->ClearPVPData(battleKey);
    // The player key is read from the card before the coroutine suspends, and the card is not
    // touched afterwards, so it may be destroyed during the wait.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(owner, update->StartBattleCoroutine(info->GetPlayerKey()))
        ->get_UntilDone();
    if (!player->GetPVPData(battleKey))
        co_return;
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterPVPBattleScene(true);
    if (trackArena)
        AnalyticsManager::TrackArena(player->GetCurrentLevel());
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> background = popups->GetBackgroundLayerObj(); Alive(background))
            VE::Object::Destroy(background);
}

Ref<String> UIPVPPlayerInfo::get_PlayerName()
{
    return Alive(m_labelPlayerName) ? m_labelPlayerName->get_text() : String::Empty();
}

// Reads the label, not the record. Init writes that label only when the record has a league name;
// otherwise this returns whatever text the label already held.
Ref<String> UIPVPPlayerInfo::get_PlayerRank()
{
    return Alive(m_labelPlayerRank) ? m_labelPlayerRank->get_text() : String::Empty();
}

// A null record is stored as well, which makes ShownUnit return 0, but the labels and the player
// key then keep their earlier values.
void UIPVPPlayerInfo::Init(Ref<PVPOpponent> pvpOpponent)
{
    m_opponentData = pvpOpponent;
    if (!pvpOpponent)
        return;
    playerKey = pvpOpponent->player_key;
    if (Alive(m_labelPlayerName))
        m_labelPlayerName->set_text(pvpOpponent->name ? pvpOpponent->name : String::Empty());
    if (Alive(m_labelPlayerLevel))
        m_labelPlayerLevel->set_text(shopui::Text(std::to_string(pvpOpponent->level)));
    // The plus sign is added here, while the loss below brings its own sign: a win of 12 reads
    // "+12 AP" and a loss of -8 reads "-8 AP".
    if (Alive(m_labelPlayerWinValue))
        m_labelPlayerWinValue->set_text(shopui::Text("+" + std::to_string(pvpOpponent->ap_win) + " AP"));
    // The server's sign is shown as it comes.
    if (Alive(m_labelPlayerLoseValue))
        m_labelPlayerLoseValue->set_text(shopui::Text(std::to_string(pvpOpponent->ap_lose) + " AP"));
    // The card's rank line carries the opponent's league name, which the confirmation shows.
    if (Alive(m_labelPlayerRank) && pvpOpponent->arena_ranking_name)
        m_labelPlayerRank->set_text(pvpOpponent->arena_ranking_name);
    SetUnitIcon();
    SetUnitStar();
    SetTotalAttack();
    InitText();
}

// Gives the id of the unit kind to draw, or 0 without a record. With leader_id 5012 and a
// formation leader whose unit_id is 301, the result is 301; if the formation or its leader is
// missing, it is 5012 itself. A leader_id of 0 means no leader is named, and the formation's first
// unit is used.
int32_t UIPVPPlayerInfo::ShownUnit()
{
    if (!m_opponentData)
        return 0;
    if (m_opponentData->leader_id != 0)
    {
        // The leader id names a unit of the formation; its kind is what is drawn.
        if (Ref<PVPOpponentData> f = m_opponentData->opponent_formation)
            if (Ref<Unit> leader = f->GetLeader())
                return static_cast<int32_t>(leader->unit_id);
        return m_opponentData->leader_id;
    }
    return m_opponentData->GetFirstUnitID();
}

namespace
{
// An opponent's units are not the player's: nothing has fetched their thumbnails, so the
// icon's bundle is fetched first when it is missing (as the rankings' rows do), then set.
objrt::Coro FetchThumbThenSetIcon(Ref<VE::RiziBehaviour> host, Ref<UITexture> texture, int32_t unit)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    const uint32_t id = static_cast<uint32_t>(unit);
    // The test for a positive id stands before the asset lookup, so the unsigned copy of a zero or
    // negative id is never used to look up or load a bundle.
    if (assets && unit > 0 && !VE::Object::op_Implicit(assets->getAsset(id, UNIT_ASSET_TYPE::THUMB)))
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                host, Ref<System::Collections::IEnumerator>(
                          assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                ->get_UntilDone());
    // Both objects are checked again because the card or its host may have been destroyed while
    // the bundle was loading.
    if (Alive(host) && Alive(texture))
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(host, MorvaCommon::SetUnitIconTextureCoroutine(texture, unit))
                ->get_UntilDone());
}
}

void UIPVPPlayerInfo::SetUnitIcon()
{
    const int32_t unit = ShownUnit();
    // The task is started on a behaviour of the root object, not on the card, so the card can go
    // away while it runs. The level thumb below is set at once and does not wait for it.
    Ref<VE::GameObject> root = get_transform()->get_root()->get_gameObject();
    if (Ref<VE::RiziBehaviour> host = root->GetComponent<VE::RiziBehaviour>(); Alive(host) && Alive(m_imgPlayerIcon))
        VantaExtensions::CoroutineExtensions::StartTask(host, FetchThumbThenSetIcon(host, m_imgPlayerIcon, unit));
    if (Alive(m_spriteLevelThumb))
        MorvaCommon::SetUnitLevelThumb(m_spriteLevelThumb, static_cast<uint32_t>(unit));
}

void UIPVPPlayerInfo::SetUnitStar()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // The cast gives null when no row of the expected type is found for the id; the rarity control
    // is then left as it was.
    Ref<MUnit> master = manager ? manager->GetMetaObject(ShownUnit(), shopui::Text("unit_stats")).As<MUnit>() : nullptr;
    if (!master || !Alive(m_unitRarityControl))
        return;
    m_unitRarityControl->SetRarity(master->get_RarityTier(), true);
    m_unitRarityControl->get_gameObject()->SetActive(true);
}

void UIPVPPlayerInfo::SetTotalAttack()
{
    Ref<ArenaList<Squad>> squads = m_opponentData ? m_opponentData->GetOpponentFormation() : nullptr;
    // The count is tested before the first item is read. Only the first squad's attack is shown,
    // and without one the label keeps its text.
    if (!squads || squads->get_Count() == 0 || !squads->get_Item(0) || !Alive(m_labelPlayerAttackValue))
        return;
    m_labelPlayerAttackValue->set_text(shopui::Text(std::to_string(squads->get_Item(0)->GetTotalAttack())));
}

void UIPVPPlayerInfo::InitText()
{
    shopui::Key(m_labelPlayerAttackTitle, "ATK_TEXT");
    shopui::Key(m_labelPlayerWinTitle, "ARENA_WIN");
    shopui::Key(m_labelPlayerLoseTitle, "ARENA_LOSE");
    shopui::Key(m_labelFight, "ARENA_FIGHT_TEXT");
}

// ---------------------------------------------------------------- rank info

void UIPVPRankInfo::Awake()
{
    Init();
    InitLocalizedText();
}

// Rows are built inside one try block: a managed exception is logged and ends the build, leaving
// the rows made so far and skipping the step that hides the template.
void UIPVPRankInfo::Init()
{
    try
    {
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        Ref<PVPData::Leagues> table =
            player->GetPVPData(shopui::Text(GameConstant::KEY_ARENA_RANKING_REWARD_LIST)).As<PVPData::Leagues>();
        if (!table)
            objrt::ThrowNullReference("No league table.");
        // The leagues in a managed list, their order by id beside it.
        auto leagues = objrt::New<ArenaList<ArenaRankingReward>>();
        // Each pair holds a league id and that league's index in the list. Ids arriving as 30, 10,
        // 20 give (30,0), (10,1), (20,2); sorted, they become (10,1), (20,2), (30,0), so the rows
        // read items 1, 2, 0.
        std::vector<std::pair<int32_t, int32_t>> order;
        for (auto entry : *table)
            if (Ref<ArenaRankingReward> league = entry.value)
            {
                // The count is taken before the league is added, which makes it the index the
                // league is about to get. Null entries are skipped and leave no gap.
                order.emplace_back(league->league_id, leagues->get_Count());
                leagues->Add(league);
            }
        // Only the ids are compared, and the stable sort keeps leagues with equal ids in table
        // order.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        int32_t k = 0;
        for (const auto& [id, at] : order)
        {
            Ref<ArenaRankingReward> league = leagues->get_Item(at);
            Ref<VE::GameObject> row = VE::Object::Instantiate(m_itemRank).As<VE::GameObject>();
            Ref<VE::Transform> t = row->get_transform();
            // The row becomes a sibling of the template. Position and scale are set after the
            // parent because they are relative to it.
            t->set_parent(m_itemRank->get_transform()->get_parent());
            t->set_localPosition(VE::Vector3(0, 0, 0));
            t->set_localScale(VE::Vector3(1, 1, 1));
            // Activated explicitly, since a copy of an inactive template would be inactive too.
            row->SetActive(true);
            if (Ref<VE::Transform> label = t->Find(shopui::Text("LabelRank")))
                if (Ref<UILabel> text = label->GetComponent<UILabel>(); Alive(text))
                    text->set_text(league->name ? league->name : String::Empty());
            // Backgrounds alternate by place in the sorted list, not by league id: rows 0, 2, 4
            // get "divider" and rows 1, 3, 5 get "avatar_frame".
            if (Ref<VE::Transform> back = t->Find(shopui::Text("imgBackground")))
                if (Ref<UISlicedSprite> sprite = back->GetComponent<UISlicedSprite>(); Alive(sprite))
                    sprite->set_spriteName(shopui::Text(k % 2 == 0 ? "divider" : "avatar_frame"));
            ++k;
        }
        // Hidden only after the copying is done; the rows are siblings, so they stay visible.
        shopui::SetActive(m_itemRank, false);
    }
    catch (const objrt::ManagedException& e)
    {
        Ref<System::Object> error = e.Object();
        VE::Debug::LogError(
            shopui::Text("UIPVPRankInfo::Init() | " + (error ? objrt::ToUtf8(error->ToString()) : std::string())));
    }
}

void UIPVPRankInfo::InitLocalizedText()
{
    shopui::Key(m_labelArenaRankTitle, "ARENA_RANKINGREWARDTITLE_TEXT");
    shopui::Key(m_labelRank, "ARENA_RANKINGREWARD_RANK_TEXT");
    shopui::Key(m_labelRewards, "BATTLERESULT_REWARDS_TEXT");
    shopui::Key(m_labelPointsRequired, "ARENA_RANKINFO_TEXT");
    shopui::Key(m_labelClose, "VILLAGE_CLOSE_TEXT");
}

// Closes whichever popup is on top, without naming this one, so it relies on this popup being the
// topmost.
void UIPVPRankInfo::OnCloseButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPPlayerInfo, "", "UIPVPPlayerInfo")
{
    using T = game::UIPVPPlayerInfo;
    c.Field("m_imgPlayerIcon", &T::m_imgPlayerIcon, Public);
    c.Field("m_labelPlayerName", &T::m_labelPlayerName, Public);
    c.Field("m_labelPlayerLevel", &T::m_labelPlayerLevel, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_labelPlayerStat", &T::m_labelPlayerStat, Public);
    c.Field("m_labelPlayerRank", &T::m_labelPlayerRank, Public);
    c.Field("m_labelPlayerAttackTitle", &T::m_labelPlayerAttackTitle, Public);
    c.Field("m_labelPlayerAttackValue", &T::m_labelPlayerAttackValue, Public);
    c.Field("m_labelPlayerWinTitle", &T::m_labelPlayerWinTitle, Public);
    c.Field("m_labelPlayerWinValue", &T::m_labelPlayerWinValue, Public);
    c.Field("m_labelPlayerLoseTitle", &T::m_labelPlayerLoseTitle, Public);
    c.Field("m_labelPlayerLoseValue", &T::m_labelPlayerLoseValue, Public);
    c.Field("m_labelFight", &T::m_labelFight, Public);
    c.Field("m_spriteLevelThumb", &T::m_spriteLevelThumb, Public);
    // These two are filled at run time by Init, so they are kept out of serialization, unlike the
    // widget references above.
    c.Field("playerKey", &T::playerKey, Private | NotSerialized);
    c.Field("m_opponentData", &T::m_opponentData, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("GetPlayerKey", &T::GetPlayerKey, Public);
    c.Method("GetOpponent", &T::GetOpponent, Public);
    // Both properties are registered without a setter; their text changes only through the labels.
    c.Property("PlayerName", &T::get_PlayerName, nullptr, Public);
    c.Property("PlayerRank", &T::get_PlayerRank, nullptr, Public);
    c.Method("SetUnitIcon", &T::SetUnitIcon, Public);
    c.Method("SetUnitStar", &T::SetUnitStar, Public);
    c.Method("SetTotalAttack", &T::SetTotalAttack, Public);
    c.Method("InitText", &T::InitText, Public);
}

OBJRT_REGISTER(game::UIPVPRankInfo, "", "UIPVPRankInfo")
{
    using T = game::UIPVPRankInfo;
    c.Field("m_itemRank", &T::m_itemRank, Public);
    c.Field("m_labelArenaRankTitle", &T::m_labelArenaRankTitle, Public);
    c.Field("m_labelRank", &T::m_labelRank, Public);
    c.Field("m_labelRewards", &T::m_labelRewards, Public);
    c.Field("m_labelPointsRequired", &T::m_labelPointsRequired, Public);
    c.Field("m_labelClose", &T::m_labelClose, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
