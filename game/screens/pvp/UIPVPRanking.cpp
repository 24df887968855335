/*
 * Fills the arena ranking layer from data already stored on the player: two recycled lists of
 * ranked players, one of league rewards, and the player's own rank. The layer wraps a list in a
 * one-element data array and hands it to a list handler, which unpacks it when its content is
 * refreshed and passes single entries on to its rows. A row prefers the entry it finds by index in
 * its handler's list and falls back on the one set through SetData. Start builds all the lists
 * once, and the tab buttons afterwards just switch panels. The end of the code registers the
 * classes with the object runtime.
 */
#include "game/screens/pvp/UIPVPRanking.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/UnitAssetService.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/records/ArenaRewardRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/ScreenReport.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;
using shopui::Utf8;

namespace
{
// Swaps the tab's sprite between its lit and plain version. A dead button, or one with no sliced
// sprite below it, is passed over.
void TabFace(const Ref<VE::GameObject>& button, bool active)
{
    if (!Alive(button))
        return;
    if (Ref<UISlicedSprite> face = button->GetComponentInChildren<UISlicedSprite>())
        VantaExtensions::GeneralExtensions::SetSprite(face, Text(active ? "btn_tab_active_3Parts" : "btn_tab_3Parts"),
                                                      false, 0);
}

// Builds the localisation key for a league's name from its id, so league 3 gives "ARENA_RANK_3".
Ref<String> LeagueKey(int32_t leagueId)
{
    return Text("ARENA_RANK_" + std::to_string(leagueId));
}

Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

// Reads one stored arena object under its key and casts it to T, so the caller has to name the
// type that was stored there. With no player the result is null, which the Init methods test
// before they touch their lists.
template <class T> Ref<T> Stored(const char* key)
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetPVPData(Text(key)).As<T>() : Ref<T>(nullptr);
}


// The text as it is (the rows' labels are not fitted).
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(Text(text));
}

// Stripes the rows by list index, not by screen position: 0, 2 and 4 show the background and 1, 3
// and 5 do not. A recycled row therefore has to call this again whenever its index changes.
void SetBackground(const Ref<UISprite>& background, int32_t index)
{
    if (Alive(background))
        background->set_enabled(index % 2 == 0);
}

// The rows' list data: one element, the list itself.
template <class L> void Hand(const Ref<UIObjectList>& list, const Ref<L>& rows)
{
    // The whole list travels as element 0 of a one-element array. RefreshListContent takes it out
    // again with FirstAs, so L has to be the list type that the receiving handler asks for there.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = rows;
    list->SetData(data);
}
}

// ---------------------------------------------------------------- ranking rows

void UIPVPRankingListHandler::ctor()
{
    // The base constructor runs first, then the row metrics get their defaults. InitList reads
    // them later, so a value changed in between takes effect.
    UIObjectList::ctor();
    m_itemHeight = 36;
    m_itemGap = 4;
    m_displayItemCnt = 7;
}

void UIPVPRankingListHandler::InitList(int32_t dataCount, ListType listType, bool isLoop)
{
    // The row pitch is height plus gap: with the constructor's values, 36 + 4 = 40 per row, and 7
    // as the displayed count.
    InitRows(m_displayItemCnt, dataCount, m_itemHeight + m_itemGap, listType, isLoop);
}

void UIPVPRankingListHandler::RefreshListContent(int32_t index)
{
    // The unpacked list is kept in rankDataList because the rows read it from there in
    // PopulateData. When FirstAs yields nothing, the list held before stays in use.
    if (Ref<Rows> rows = ListRecycling::FirstAs<Rows>(m_data))
        rankDataList = rows;
    // The range test comes after the list may have been replaced, so the index is checked against
    // the current count; an index outside it shows nothing.
    if (rankDataList && index >= 0 && index < rankDataList->get_Count())
        ShowEntryAt(index, rankDataList->get_Item(index));
}

void UIPVPRankingItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                       int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The base class places the row before it is filled. PopulateData then uses the same index, so
    // position and content belong to the same entry.
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void UIPVPRankingItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null data leaves the current entry alone, while an empty array clears it.
    if (data)
        rankData = data->Length() > 0 ? (*data)[0].As<PVPArenaPlayerData>() : Ref<PVPArenaPlayerData>(nullptr);
}

void UIPVPRankingItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Fills the row for a list index, both when the row is created and when it is reused for another
// entry. With no entry the labels, icon and stars stay as they are, and just the background stripe
// is updated.
void UIPVPRankingItemHandler::PopulateData(int32_t index)
{
    // The handler's list wins over whatever SetData stored. An index outside that list sets the
    // entry to null instead of keeping the former player, so the fill below is skipped.
    if (Alive(m_rankingListHandler) && m_rankingListHandler->rankDataList)
    {
        Ref<UIPVPRankingListHandler::Rows> rows = m_rankingListHandler->rankDataList;
        rankData = index >= 0 && index < rows->get_Count() ? rows->get_Item(index) : Ref<PVPArenaPlayerData>(nullptr);
    }
    if (rankData)
    {
        SetText(m_labelNumber, std::to_string(rankData->rank));
        // A player without a name gets an empty label, which also clears the name of the player
        // the row showed before.
        if (Alive(m_labelName))
            m_labelName->set_text(rankData->name ? rankData->name : String::Empty());
        SetText(m_labelPlayerLevel, std::to_string(rankData->level));
        if (Alive(m_labelLeagueInfo))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelLeagueInfo, LeagueKey(rankData->league_id),
                                                                  false, nullptr);
        SetText(m_labelAPPoint, std::to_string(rankData->arena_point) + " AP");
        const auto leader = static_cast<uint32_t>(rankData->leader_id);
        // The load fields belong to the row and are passed in on each fill, which lets a load
        // begun for the former player be told apart from the one now wanted when the row is
        // reused.
        MorvaCommon::ShowUnitThumbIcon(this, m_thumbLoad, m_thumbLoadKey, m_textureUnit, leader, false);
        Ref<GameMetaManager> tables = GameUtility::GetMetaManager();
        // The stars come from the unit's own record, not from the ranking entry. Without the
        // tables or a record for this leader the rarity control is left untouched, though the icon
        // has already been requested.
        Ref<MUnit> master = tables ? tables->GetMetaObject(leader, OBJRT_STR("unit_stats")).As<MUnit>() : Ref<MUnit>(nullptr);
        if (master && Alive(m_starHandler))
            m_starHandler->SetRarity(master->get_RarityTier(), true);
    }
    SetBackground(m_imgBackground, index);
}

namespace
{
// Shared by both row classes, which is why the behaviour that runs the load is a parameter. The
// arguments are taken by value because the coroutine resumes after its caller has returned, when
// references to the caller's variables could dangle.
objrt::Coro LoadThumbThenSet(Ref<VantaEngine::RiziBehaviour> host, Ref<UITexture> texture, uint32_t id)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // A load is started only if the thumbnail is not there yet, and the coroutine waits for that
    // task to finish. With the thumbnail present, or with no asset service, it goes straight on to
    // setting the texture.
    if (assets && !VantaEngine::Object::op_Implicit(assets->getAsset(id, UNIT_ASSET_TYPE::THUMB)))
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                host, Ref<System::Collections::IEnumerator>(
                          assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                ->get_UntilDone());
    MorvaCommon::SetUnitIconTexture(texture, id, false);
}
}

objrt::Coro UIPVPRankingItemHandler::LoadUnitAndSetTexture(Ref<UITexture> texture, uint32_t id)
{
    // Not a coroutine itself: it hands back the shared one with this row as the host of the load.
    return LoadThumbThenSet(Ref<VantaEngine::RiziBehaviour>(this), texture, id);
}

objrt::Coro UIPVPRankingRewardItemHandler::LoadUnitAndSetTexture(Ref<UITexture> texture, uint32_t id)
{
    return LoadThumbThenSet(Ref<VantaEngine::RiziBehaviour>(this), texture, id);
}

// Finds the parts of a row by child name, so renaming a child in the layout breaks the link
// without a compile error. The unnamed parameters are accepted and ignored.
void UIPVPRanking::SetRankInfo(Ref<VantaEngine::GameObject> objRank, Ref<String> number, Ref<String> name, Ref<String>,
                               Ref<String>, Ref<String>, Ref<String> point)
{
    if (!Alive(objRank))
        return;
    Ref<VantaEngine::Transform> row = objRank->get_transform();
    // Looks up a direct label by name and returns null when the child is absent, so the missing
    // transform is never dereferenced.
    auto label = [&row](const char* child) -> Ref<UILabel> {
        Ref<VantaEngine::Transform> found = row->Find(Text(child));
        return found ? found->get_gameObject()->GetComponent<UILabel>() : Ref<UILabel>(nullptr);
    };
    shopui::Put(label("LabelNumber"), number ? number : String::Empty());
    shopui::Put(label("LabelName"), name ? name : String::Empty());
    shopui::Put(label("LabelPoint"), point ? point : String::Empty());
    Ref<String> rowName = objRank->get_name();
    // The row named "CurrentRank" keeps its own background. Returning here also leaves the counter
    // alone, so that row does not disturb the alternation of the others.
    if (rowName && rowName->View() == u"CurrentRank")
        return;
    // The look depends on the running counter, not on the rank: counter values 0, 1, 2 give
    // "avatar_frame", "divider", "avatar_frame".
    if (Ref<VantaEngine::Transform> bg = row->Find(Text("imgBackground")))
        if (Ref<UISlicedSprite> sprite = bg->get_gameObject()->GetComponent<UISlicedSprite>())
            sprite->set_spriteName(Text(index % 2 == 1 ? "divider" : "avatar_frame"));
    // The counter moves on even when the row has no background child, so it counts the rows
    // filled, not the sprites changed. It is a member and carries over between calls.
    ++index;
}

// ---------------------------------------------------------------- league reward rows

void UIPVPRankingRewardListHandler::ctor()
{
    UIObjectList::ctor();
    m_itemHeight = 44;
    m_itemGap = 4;
    m_displayItemCnt = 6;
}

void UIPVPRankingRewardListHandler::InitList(int32_t dataCount, ListType listType, bool isLoop)
{
    // Same sum as for the ranking rows, here 44 + 4 = 48 per row with 6 as the displayed count.
    InitRows(m_displayItemCnt, dataCount, m_itemHeight + m_itemGap, listType, isLoop);
}

// Takes over the league list, shows the entry at the index and writes a summary to the debug log.
// A missing list or an index out of range ends it before anything is shown or logged.
void UIPVPRankingRewardListHandler::RefreshListContent(int32_t index)
{
    if (Ref<Leagues> leagues = ListRecycling::FirstAs<Leagues>(m_data))
        m_leagueRewardList = leagues;
    if (!m_leagueRewardList || index < 0 || index >= m_leagueRewardList->get_Count())
        return;
    ShowEntryAt(index, m_leagueRewardList->get_Item(index));
    // The line names the first leagues only: a table of any length is not written out for
    // every row that is filled.
    constexpr int32_t kLoggedLeagues = 16;
    std::string line = "League rewards:";
    const int32_t leagues = m_leagueRewardList->get_Count();
    for (int32_t i = 0; i < leagues && i < kLoggedLeagues; ++i)
        if (Ref<ArenaRankingReward> league = m_leagueRewardList->get_Item(i))
        {
            line += " " + Utf8(league->name);
            // The same limit of 16 also caps the reward entries written per league. Kinds other
            // than Daily and Season appear as their number.
            if (league->rewards)
                for (int32_t k = 0; k < league->rewards->get_Count() && k < kLoggedLeagues; ++k)
                    if (Ref<ArenaRewardItem> entry = league->rewards->get_Item(k))
                        line += entry->rt == ArenaRewardType::Daily    ? " Daily"
                                : entry->rt == ArenaRewardType::Season ? " Season"
                                                                       : " " + std::to_string(static_cast<int>(entry->rt));
        }
    // Tells the reader that the line was cut: with 20 leagues it names the first 16 and ends in "
    // ... (20 leagues)". With exactly 16 nothing is added.
    if (leagues > kLoggedLeagues)
        line += " ... (" + std::to_string(leagues) + " leagues)";
    VE::Debug::Log(Text(line));
}

void UIPVPRankingRewardItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                             int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void UIPVPRankingRewardItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null data is reported and the reward held so far is kept. An empty array is not an error and
    // clears the reward instead.
    if (!data)
    {
        ::D::Error(Text("--ArenaRankingReward is null"), false);
        return;
    }
    m_leagueReward = data->Length() > 0 ? (*data)[0].As<ArenaRankingReward>() : Ref<ArenaRankingReward>(nullptr);
}

void UIPVPRankingRewardItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// A maximum of 0 stands for an open upper end. For example, 1000 and 1499 give "1000 - 1499 AP",
// while 2500 and 0 give "2500 AP+".
std::string UIPVPRankingRewardItemHandler::BandText(int32_t apMin, int32_t apMax)
{
    return apMax != 0 ? std::to_string(apMin) + " - " + std::to_string(apMax) + " AP" : std::to_string(apMin) + " AP+";
}

// Works like the ranking row: the handler's list decides the entry, and an index outside it gives
// null. The texts and reward slots are then left as they are, and the background is still striped.
void UIPVPRankingRewardItemHandler::PopulateData(int32_t index)
{
    if (Alive(m_LeagueListHandler) && m_LeagueListHandler->m_leagueRewardList)
    {
        Ref<UIPVPRankingRewardListHandler::Leagues> leagues = m_LeagueListHandler->m_leagueRewardList;
        m_leagueReward =
            index >= 0 && index < leagues->get_Count() ? leagues->get_Item(index) : Ref<ArenaRankingReward>(nullptr);
    }
    if (m_leagueReward)
    {
        shopui::Key(m_labelLeagueInfo, ("ARENA_RANK_" + std::to_string(m_leagueReward->league_id)).c_str());
        shopui::Put(m_labelAP, BandText(m_leagueReward->ap_min, m_leagueReward->ap_max));
        PopulateDailyReward(m_leagueReward->GetDailyReward());
        PopulateSeasonReward(m_leagueReward->GetSeasonReward());
    }
    SetBackground(m_imgBackground, index);
}

void UIPVPRankingRewardItemHandler::PopulateDailyReward(Ref<ArenaRewardItem> reward)
{
    // Fill continues from this index, so it has to return to 0 before each fill; otherwise a
    // reused row would start behind the slots of its former league. The season index is separate,
    // so the two fills do not affect each other.
    m_curDailyRewardIndex = 0;
    Fill(m_dailyRewardItems, reward, false);
}

void UIPVPRankingRewardItemHandler::PopulateSeasonReward(Ref<ArenaRewardItem> reward)
{
    m_curSeasonRewardIndex = 0;
    Fill(m_seasonRewardItems, reward, true);
}

// Puts the entries of one reward into the row's prepared slot objects, in list order. With 4 slots
// and 2 entries, slots 0 and 1 are shown and 2 and 3 stay hidden; entries beyond the last slot are
// dropped. A null reward or slot array returns before any slot is changed.
void UIPVPRankingRewardItemHandler::Fill(const Ref<Slots>& slots, const Ref<ArenaRewardItem>& reward, bool season)
{
    if (!reward || !slots)
        return;
    // All slots are hidden first, since a reused row may still show more rewards than the new
    // league has.
    for (int32_t i = 0; i < slots->Length(); ++i)
        shopui::SetActive((*slots)[i], false);
    Ref<ArenaRewardItem::Rewards> list = reward->GetRewardList();
    // A reference, so the increment in the loop is written back to the member that belongs to this
    // period.
    int32_t& at = season ? m_curSeasonRewardIndex : m_curDailyRewardIndex;
    for (int32_t k = 0; list && k < list->get_Count() && at < slots->Length(); ++k)
    {
        Ref<ArenaRewardItemInfo> item = list->get_Item(k);
        Ref<VE::GameObject> slot = (*slots)[at];
        // The slot is used up before the entry is checked. A null entry therefore leaves a hidden
        // gap: of three entries with the second null, slots 0 and 2 are shown and slot 1 is not.
        ++at;
        if (!item || !Alive(slot))
            continue;
        // The slot is switched on before its label and icon are looked up below it.
        slot->SetActive(true);
        Ref<UILabel> label = slot->GetComponentInChildren<UILabel>();
        Ref<UITexture> icon = slot->GetComponentInChildren<UITexture>();
        // The count comes first, so a quantity of 500 reads "500x". The season's unit case below
        // appends its shard text to this.
        std::string text = std::to_string(item->qty) + "x";
        // The kinds a period draws, each icon pixel-perfect; the others keep the slot's icon.
        switch (item->t)
        {
        case 1:
            MorvaCommon::SetRewardIconTexture(icon, REWARD_TYPE::GOLDCOIN, true);
            break;
        case 27:
            MorvaCommon::SetRewardIconTexture(icon, REWARD_TYPE::ARENA_COIN, true);
            break;
        case 3:
            if (!season)
                MorvaCommon::SetItemIconTexture(icon, item->i, true);
            break;
        case 5:
            if (!season)
                MorvaCommon::SetRewardIconTexture(icon, REWARD_TYPE::ICON_DIAMOND, true);
            break;
        case 41:
            if (season)
            {
                MorvaCommon::SetUnitIconTexture(icon, item->i, true);
                text += Utf8(MorvaConstant::S().SHARD_ICON_TEXT);
            }
            break;
        default:
            break;
        }
        if (Alive(label))
            label->set_text(Text(text));
    }
}

// ---------------------------------------------------------------- the layer

void UIPVPRanking::Start()
{
    Init();
    InitLocalizedText();
}

void UIPVPRanking::OnEnable()
{
    // The delegate is created once and kept, so that OnDisable removes the very one that was added
    // here. Repeated enabling and disabling reuses it.
    if (!m_onBack)
        m_onBack = objrt::NewDelegate<System::Action<>>(Ref<UIPVPRanking>(this), &UIPVPRanking::OnCloseButtonClicked);
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
}

void UIPVPRanking::OnDisable()
{
    if (m_onBack)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
}

// Switches on all three panels, fills them, and only then selects the first tab, which hides the
// other two. Selecting earlier would have two of the lists built inside hidden panels.
void UIPVPRanking::Init()
{
    shopui::SetActive(m_panelOverallRank, true);
    shopui::SetActive(m_panelFriendRank, true);
    shopui::SetActive(m_panelLeagueRewards, true);
    InitPlayerRank();
    InitOverallRank();
    InitFriendRank();
    InitLeagueReward();
    OnOverallRankButtonClicked();
    TabFace(m_btnOverallRank, true);
}

void UIPVPRanking::InitPlayerRank()
{
    // The arena's main data is the first choice; the search through the stored rankings runs only
    // without it.
    if (Ref<PVPData> main = Stored<PVPData>(GameConstant::KEY_PVP_MAIN_DATA))
    {
        shopui::Put(m_labelPlayerRank, std::to_string(main->rank));
        return;
    }
    // Opened from the home screen after the arena's answer was let go: the player's own
    // row of the rankings around the player.
    Ref<ArenaOverallRankingList> overall = Stored<ArenaOverallRankingList>(GameConstant::KEY_ARENA_OVERALL_LIST);
    Ref<String> own = UlviBase::UlviBaseUtilities::getPlayerKey();
    // Without the stored rankings, the part around the player or the player's own key, the rank
    // label keeps its present text. The same happens when no row matches below.
    if (!overall || !overall->around_player_ranking || !own)
        return;
    // Keys are compared by their text, because two string references can differ and still hold the
    // same key. Rows without a key are skipped, and the first match ends the search.
    for (Ref<PVPArenaPlayerData> row : *overall->around_player_ranking)
        if (row && row->player_key && objrt::ToUtf8(row->player_key) == objrt::ToUtf8(own))
        {
            shopui::Put(m_labelPlayerRank, std::to_string(row->rank));
            return;
        }
}

void UIPVPRanking::InitOverallRank()
{
    Ref<ArenaOverallRankingList> overall = Stored<ArenaOverallRankingList>(GameConstant::KEY_ARENA_OVERALL_LIST);
    if (!overall || !Alive(m_overallRankListHandler))
        return;
    // The data is handed over before InitList, so the rows it creates can find their entries. A
    // stored object without a top list gives a count of 0.
    Hand(m_overallRankListHandler, overall->top100);
    m_overallRankListHandler->InitList(overall->top100 ? overall->top100->get_Count() : 0, ListType::Vertical, false);
}

void UIPVPRanking::InitFriendRank()
{
    Ref<ArenaFriendRankingList> friends = Stored<ArenaFriendRankingList>(GameConstant::KEY_ARENA_FRIEND_LIST);
    // No stored answer is different from an empty one: here the "no friends" label is left alone,
    // whereas a stored answer with a null or empty list shows it.
    if (!friends)
        return;
    const int32_t count = friends->friends_ranking ? friends->friends_ranking->get_Count() : 0;
    // Set before the handler is tested, so the message is right even when there is no list to
    // fill.
    shopui::SetActive(m_labelNoFriend, count == 0);
    if (!Alive(m_friendRankListHandler))
        return;
    Hand(m_friendRankListHandler, friends->friends_ranking);
    m_friendRankListHandler->InitList(count, ListType::Vertical, false);
}

void UIPVPRanking::InitLeagueReward()
{
    Ref<PVPData::Leagues> table = Stored<PVPData::Leagues>(GameConstant::KEY_ARENA_RANKING_REWARD_LIST);
    if (!table)
        return;
    // Highest league id first.
    std::vector<Ref<ArenaRankingReward>> order;
    // The table is copied into a vector because the display order must not depend on how the table
    // enumerates. Null leagues are dropped here, which the comparison below relies on when it
    // reads the ids.
    for (auto entry : *table)
        if (entry.value)
            order.push_back(entry.value);
    // Ids 1, 3, 2 become 3, 2, 1. The sort is stable, so leagues with equal ids keep the order in
    // which the table gave them.
    std::stable_sort(order.begin(), order.end(), [](const Ref<ArenaRankingReward>& a, const Ref<ArenaRankingReward>& b) {
        return a->league_id > b->league_id;
    });
    // The size passed is just a capacity; the count grows with each Add, so it equals the number
    // of leagues kept.
    auto leagues = objrt::New<UIPVPRankingRewardListHandler::Leagues>(static_cast<int32_t>(order.size()));
    for (const Ref<ArenaRankingReward>& league : order)
        leagues->Add(league);
    // An empty table leaves the reward list uninitialised instead of setting it up with no rows.
    if (leagues->get_Count() == 0 || !Alive(m_rewardListHandler))
        return;
    Hand(m_rewardListHandler, leagues);
    m_rewardListHandler->InitList(leagues->get_Count(), ListType::Vertical, false);
}

void UIPVPRanking::InitLocalizedText()
{
    // The lit and unlit captions of a tab are separate labels, so each key appears once for
    // either. A new static label only needs another pair here.
    const std::pair<Ref<UILabel>, const char*> texts[] = {
        {m_labelOverallRankInactive, "ARENA_OVERALLRANK_TEXT"},
        {m_labelOverallRankActive, "ARENA_OVERALLRANK_TEXT"},
        {m_labelFriendRankInactive, "ARENA_FRIENDRANK_TEXT"},
        {m_labelFriendRankActive, "ARENA_FRIENDRANK_TEXT"},
        {m_labelLeagueRewardInactive, "ARENA_RANKING_LEAGUEREWARD_TEXT"},
        {m_labelLeagueRewardActive, "ARENA_RANKING_LEAGUEREWARD_TEXT"},
        {m_labelNoFriend, "NOFRIENDS_MESSAGE_TEXT"},
        {m_labelOverallRanking, "ARENA_OVERALLRANKING_TEXT"},
        {m_labelRewardSendTime, "ARENA_LEAGUE_REWARDTIME_TEXT"},
        {m_labelRank, "ARENA_RANKINGREWARD_RANK_TEXT"},
        {m_labelLeague1, "ARENA_LEAGUE_TEXT"},
        {m_labelLeague2, "ARENA_LEAGUE_TEXT"},
        {m_labelDailyRewards, "ARENA_DAILY_REWARDS_TEXT"},
        {m_labelSeasonRewards, "ARENA_SEASON_REWARDS_TEXT"},
    };
    for (const auto& [label, key] : texts)
        shopui::Key(label, key);
}

// Goes through all the tabs and compares each button with the chosen one, so turning one on and
// the others off happens in the same pass. The unlit captions are not touched. A button that is
// not in the table would hide all three panels.
void UIPVPRanking::Select(const Ref<VE::GameObject>& button)
{
    const std::pair<Ref<VE::GameObject>, std::pair<Ref<VE::GameObject>, Ref<UILabel>>> tabs[] = {
        {m_btnOverallRank, {m_panelOverallRank, m_labelOverallRankActive}},
        {m_btnFriendRank, {m_panelFriendRank, m_labelFriendRankActive}},
        {m_btnLeagueRewards, {m_panelLeagueRewards, m_labelLeagueRewardActive}},
    };
    for (const auto& [tab, parts] : tabs)
    {
        const bool on = tab == button;
        TabFace(tab, on);
        shopui::SetActive(parts.first, on);
        shopui::SetActive(parts.second, on);
    }
}

void UIPVPRanking::OnOverallRankButtonClicked()
{
    Select(m_btnOverallRank);
}

void UIPVPRanking::OnFriendRankButtonClicked()
{
    Select(m_btnFriendRank);
}

void UIPVPRanking::OnLeagueRewardsButtonClicked()
{
    Select(m_btnLeagueRewards);
    // Scheduled after the selection, when the panel it reports on has already been made active.
    ScreenReport::Schedule(m_panelLeagueRewards, "LeagueRewards");
}

// Serves the close button and the back key alike, since OnEnable registers this method for the
// latter. The popup service is asked to close its top popup, and without the service nothing
// happens.
void UIPVPRanking::OnCloseButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

}

using namespace objrt::attrs;

// Ties the runtime names to the C++ members. The list itself is NotSerialized because it is filled
// from the list data at run time, while the three row metrics can be serialized. RankDataList has
// no setter, so it is read-only through the runtime.
OBJRT_REGISTER(game::UIPVPRankingListHandler, "", "UIPVPRankingListHandler")
{
    using T = game::UIPVPRankingListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("rankDataList", &T::rankDataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Property("RankDataList", &T::get_RankDataList, nullptr, Public);
}

OBJRT_REGISTER(game::UIPVPRankingItemHandler, "", "UIPVPRankingItemHandler")
{
    using T = game::UIPVPRankingItemHandler;
    c.Field("m_labelNumber", &T::m_labelNumber, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelLeagueInfo", &T::m_labelLeagueInfo, Public);
    c.Field("m_labelAPPoint", &T::m_labelAPPoint, Public);
    c.Field("m_labelPlayerLevel", &T::m_labelPlayerLevel, Public);
    c.Field("m_textureUnit", &T::m_textureUnit, Public);
    c.Field("m_imgBackground", &T::m_imgBackground, Public);
    c.Field("m_starHandler", &T::m_starHandler, Public);
    c.Field("m_rankingListHandler", &T::m_rankingListHandler, Public);
    // The entry and the two load fields describe what the row shows at the moment, so they are
    // kept out of serialization.
    c.Field("rankData", &T::rankData, Private | NotSerialized);
    c.Field("m_thumbLoad", &T::m_thumbLoad, Private | NotSerialized);
    c.Field("m_thumbLoadKey", &T::m_thumbLoadKey, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    // The methods marked Virtual are those that override the list item base class; the flag has to
    // follow the declarations in the class.
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("LoadUnitAndSetTexture", &T::LoadUnitAndSetTexture, Public);
}

OBJRT_REGISTER(game::UIPVPRankingRewardListHandler, "", "UIPVPRankingRewardListHandler")
{
    using T = game::UIPVPRankingRewardListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_leagueRewardList", &T::m_leagueRewardList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Property("LeagueRewardList", &T::get_LeagueRewardList, nullptr, Public);
}

// Registers the reward row with its slot arrays as serialized fields; the current reward and the
// two fill indices are run-time state and are excluded. Fill and BandText are not registered, so
// they can be reached from C++ alone.
OBJRT_REGISTER(game::UIPVPRankingRewardItemHandler, "", "UIPVPRankingRewardItemHandler")
{
    using T = game::UIPVPRankingRewardItemHandler;
    c.Method("LoadUnitAndSetTexture", &T::LoadUnitAndSetTexture, Private);
    c.Field("m_labelLeagueInfo", &T::m_labelLeagueInfo, Public);
    c.Field("m_labelAP", &T::m_labelAP, Public);
    c.Field("m_dailyRewardItems", &T::m_dailyRewardItems, Public);
    c.Field("m_seasonRewardItems", &T::m_seasonRewardItems, Public);
    c.Field("m_imgBackground", &T::m_imgBackground, Public);
    c.Field("m_LeagueListHandler", &T::m_LeagueListHandler, Public);
    c.Field("m_leagueReward", &T::m_leagueReward, Private | NotSerialized);
    c.Field("m_curSeasonRewardIndex", &T::m_curSeasonRewardIndex, Private | NotSerialized);
    c.Field("m_curDailyRewardIndex", &T::m_curDailyRewardIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("PopulateDailyReward", &T::PopulateDailyReward, Public);
    c.Method("PopulateSeasonReward", &T::PopulateSeasonReward, Public);
}

// Registers the layer with its buttons, panels, labels and list handlers as serialized fields. The
// row counter and the back delegate are NotSerialized, being made and changed while the layer
// runs. Select is not registered; the three tab methods are the way to it.
OBJRT_REGISTER(game::UIPVPRanking, "", "UIPVPRanking")
{
    using T = game::UIPVPRanking;
    c.Method("SetRankInfo", &T::SetRankInfo, Public);
    c.Field("m_btnOverallRank", &T::m_btnOverallRank, Public);
    c.Field("m_btnFriendRank", &T::m_btnFriendRank, Public);
    c.Field("m_btnLeagueRewards", &T::m_btnLeagueRewards, Public);
    c.Field("m_panelOverallRank", &T::m_panelOverallRank, Public);
    c.Field("m_panelFriendRank", &T::m_panelFriendRank, Public);
    c.Field("m_panelLeagueRewards", &T::m_panelLeagueRewards, Public);
    c.Field("m_playerRank", &T::m_playerRank, Public);
    c.Field("m_labelPlayerRank", &T::m_labelPlayerRank, Public);
    c.Field("m_labelOverallRankInactive", &T::m_labelOverallRankInactive, Public);
    c.Field("m_labelFriendRankInactive", &T::m_labelFriendRankInactive, Public);
    c.Field("m_labelLeagueRewardInactive", &T::m_labelLeagueRewardInactive, Public);
    c.Field("m_labelOverallRankActive", &T::m_labelOverallRankActive, Public);
    c.Field("m_labelFriendRankActive", &T::m_labelFriendRankActive, Public);
    c.Field("m_labelLeagueRewardActive", &T::m_labelLeagueRewardActive, Public);
    c.Field("m_labelNoFriend", &T::m_labelNoFriend, Public);
    c.Field("m_labelOverallRanking", &T::m_labelOverallRanking, Public);
    c.Field("m_labelRewardSendTime", &T::m_labelRewardSendTime, Public);
    c.Field("m_labelRank", &T::m_labelRank, Public);
    c.Field("m_labelLeague1", &T::m_labelLeague1, Public);
    c.Field("m_labelLeague2", &T::m_labelLeague2, Public);
    c.Field("m_labelDailyRewards", &T::m_labelDailyRewards, Public);
    c.Field("m_labelSeasonRewards", &T::m_labelSeasonRewards, Public);
    c.Field("m_overallRankListHandler", &T::m_overallRankListHandler, Public);
    c.Field("m_friendRankListHandler", &T::m_friendRankListHandler, Public);
    c.Field("m_rewardListHandler", &T::m_rewardListHandler, Public);
    c.Field("index", &T::index, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitPlayerRank", &T::InitPlayerRank, Public);
    c.Method("InitOverallRank", &T::InitOverallRank, Public);
    c.Method("InitFriendRank", &T::InitFriendRank, Public);
    c.Method("InitLeagueReward", &T::InitLeagueReward, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnOverallRankButtonClicked", &T::OnOverallRankButtonClicked, Public);
    c.Method("OnFriendRankButtonClicked", &T::OnFriendRankButtonClicked, Public);
    c.Method("OnLeagueRewardsButtonClicked", &T::OnLeagueRewardsButtonClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}
