// Bytes from outside as the arena's standings answers, through what the standings screens
// make of them: the overall and friends rankings read as the menu reads them and shown as
// the rankings' rows, the arena state's league table sorted into the league-reward rows,
// and the battle log read as the records window reads it and shown in its two lists.
// Managed errors are answers, never a crash. The first byte picks the answer, the rest is
// its decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/SceneObjects.h"
#include "fuzz/support/Silence.h"
#include "game/base/Alive.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/UpdateService.h"
#include "game/screens/pvp/UIPVPRanking.h"
#include "game/screens/pvp/UIPVPRecord.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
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

// Built once by TheScreens and shared by all inputs, so whatever an input leaves in these objects
// has to be undone before the entry point returns.
struct Screens
{
    objrt::Handle<game::UIPVPRanking> ranking;
    objrt::Handle<game::UIPVPRecord> record;
    objrt::Handle<game::GameMetaManager> tables;
};

Ref<game::UILabel> Label(const Ref<VE::GameObject>& parent, const char* name)
{
    return Child(parent, name)->AddComponent<game::UILabel>();
}

// Hands back two things: the list as the result and its row component through `row`, which is
// overwritten. The caller names only List, as Item is deduced from the Ref it passes. The row sits
// on the list's template object, so labels the caller adds afterwards become part of that
// template.
template <class List, class Item> Ref<List> RowList(const Ref<VE::GameObject>& parent, Ref<Item>& row)
{
    Ref<VE::GameObject> host = Child(parent, "List");
    Ref<List> list = host->AddComponent<List>();
    Ref<VE::GameObject> templ = Child(host, "Row");
    row = templ->template AddComponent<Item>();
    list->m_listItemTemplate = templ;
    return list;
}

// Serves both the overall and the friends ranking, which differ only in the parent passed in.
Ref<game::UIPVPRankingListHandler> RankingList(const Ref<VE::GameObject>& parent)
{
    Ref<game::UIPVPRankingItemHandler> row;
    Ref<game::UIPVPRankingListHandler> list = RowList<game::UIPVPRankingListHandler>(parent, row);
    Ref<VE::GameObject> go = row->get_gameObject();
    row->m_labelNumber = Label(go, "Number");
    row->m_labelName = Label(go, "Name");
    row->m_labelLeagueInfo = Label(go, "League");
    row->m_labelAPPoint = Label(go, "Points");
    row->m_labelPlayerLevel = Label(go, "Level");
    row->m_imgBackground = Child(go, "Background")->AddComponent<game::UISprite>();
    // The row and its list refer to each other: the list holds the row's object as its template,
    // and the row holds the list here.
    row->m_rankingListHandler = list;
    return list;
}

// The lambda initialises a static, so the whole build runs on the first call only and later calls
// return the same object. It is not deleted, which keeps the returned reference valid until the
// process ends.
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
        // The layers lie on inactive objects: their openings never run; each input calls their
        // steps. Their lists lie on an active one: a list fills only rows it finds active.
        Ref<VE::GameObject> shelf = objrt::New<VE::GameObject>(String::NewUtf8("Lists"));
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("UIPVPRanking"));
        host->SetActive(false);
        Ref<game::UIPVPRanking> ranking = host->AddComponent<game::UIPVPRanking>();
        ranking->m_labelPlayerRank = Label(host, "Rank");
        ranking->m_labelNoFriend = Label(host, "NoFriend");
        ranking->m_overallRankListHandler = RankingList(Child(shelf, "Overall"));
        ranking->m_friendRankListHandler = RankingList(Child(shelf, "Friends"));
        // Null until RowList fills it through its reference parameter, so the label and slot lines
        // have to stay below that call.
        Ref<game::UIPVPRankingRewardItemHandler> league;
        ranking->m_rewardListHandler =
            RowList<game::UIPVPRankingRewardListHandler>(Child(shelf, "Rewards"), league);
        league->m_labelLeagueInfo = Label(league->get_gameObject(), "League");
        league->m_labelAP = Label(league->get_gameObject(), "Band");
        // The loop goes over the addresses of the two fields because each one is assigned a new
        // array. Daily and season rewards get three slots each, six slot objects in all under the
        // one row.
        for (auto* slots : {&league->m_dailyRewardItems, &league->m_seasonRewardItems})
        {
            *slots = game::UIPVPRankingRewardItemHandler::Slots::New(3);
            for (int i = 0; i < 3; ++i)
            {
                Ref<VE::GameObject> slot = Child(league->get_gameObject(), "Slot");
                // The array keeps just the slot object. Its label and texture are stored in no
                // field here, so code holding the slot has to reach them through the children
                // "Count" and "Icon".
                Label(slot, "Count");
                Child(slot, "Icon")->AddComponent<game::UITexture>();
                (**slots)[i] = slot;
            }
        }
        league->m_LeagueListHandler = ranking->m_rewardListHandler;
        screens->ranking = objrt::Handle<game::UIPVPRanking>(ranking);

        Ref<VE::GameObject> window = objrt::New<VE::GameObject>(String::NewUtf8("UIPVPRecord"));
        window->SetActive(false);
        Ref<game::UIPVPRecord> record = window->AddComponent<game::UIPVPRecord>();
        record->m_labelAttackNoHistory = Label(window, "NoAttacks");
        record->m_labelDefenseNoHistory = Label(window, "NoDefences");
        // Attacks and defences get separate lists with the same row layout. `row` is declared
        // inside the loop, so each list has a template row of its own.
        for (auto* list : {&record->m_attackListHandler, &record->m_defendListHandler})
        {
            Ref<game::UIPVPRecordItemHandler> row;
            *list = RowList<game::UIPVPRecordListHandler>(Child(shelf, "Log"), row);
            row->m_labelName = Label(row->get_gameObject(), "Name");
            row->m_labelTimeAgo = Label(row->get_gameObject(), "Ago");
            row->m_labelBattleResult = Label(row->get_gameObject(), "Result");
            row->m_labelAPPoint = Label(row->get_gameObject(), "Points");
            row->m_imgBackground = Child(row->get_gameObject(), "Background")->AddComponent<game::UISprite>();
        }
        screens->record = objrt::Handle<game::UIPVPRecord>(record);
        static const char* const kTables[] = {"unit_data", "unit_stats"};
        screens->tables = vanta::fuzz::SeededMetaManager(kTables);
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        return screens;
    }();
    return *s_Screens;
}

// The created rows of a list, never more than it was asked to make.
void CheckRows(const Ref<game::UIObjectList>& list, int32_t most)
{
    // No item collection at all counts as zero rows and passes, as can happen when reading or
    // showing the answer stopped early. Otherwise the count may equal the limit but not exceed it:
    // with a limit of 5, five rows pass and six fail.
    Ref<game::ListRecycling::Items> items = list->get_createdItems();
    vanta::fuzz::Check(!items || items->get_Count() <= most);
}

// Empties a list between inputs. Entries that are already dead are skipped, and the collection is
// cleared only after the loop, since the loop indexes into it. Without the clear, the next input's
// row count would include rows of this one.
void DestroyRows(const Ref<game::UIObjectList>& list)
{
    Ref<game::ListRecycling::Items> items = list->get_createdItems();
    for (int32_t i = 0; items && i < items->get_Count(); ++i)
        if (game::Alive(items->get_Item(i)))
            VE::Object::Destroy(items->get_Item(i));
    if (items)
        items->Clear();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read. A single byte is enough and gives an
    // empty answer text.
    if (size < 1)
        return 0;
    Screens& screens = TheScreens();
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(screens.tables.Target());
    // The length is passed explicitly, so zero bytes inside the input stay in the text instead of
    // ending it.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ref<String> decoded = String::NewUtf8(text);
    Ref<game::UIPVPRanking> ranking = screens.ranking.Target();
    Ref<game::UIPVPRecord> record = screens.record.Target();
    // A null value is not stored, so the screen then finds no entry under that key, just as when
    // the answer never came.
    auto store = [&](const char* key, const Ref<System::Object>& value) {
        if (value)
            player->SetPVPData(String::NewUtf8(key), value);
    };
    // The remainder picks the answer: a first byte of 6 gives 2, the league rewards, and 7 gives
    // 3, the battle log.
    switch (data[0] % 4)
    {
    case 0:
        // Reading and storing share one Try, so a read that throws stores nothing. Showing has its
        // own Try and still runs, which covers the screen without data.
        Try([&] { store(game::GameConstant::KEY_ARENA_OVERALL_LIST, UlviBase::Json::Read<game::ArenaOverallRankingList>(text)); });
        Try([&] { ranking->InitOverallRank(); });
        CheckRows(ranking->m_overallRankListHandler, ranking->m_overallRankListHandler->m_displayItemCnt);
        break;
    case 1:
        Try([&] { store(game::GameConstant::KEY_ARENA_FRIEND_LIST, UlviBase::Json::Read<game::ArenaFriendRankingList>(text)); });
        Try([&] { ranking->InitFriendRank(); });
        CheckRows(ranking->m_friendRankListHandler, ranking->m_friendRankListHandler->m_displayItemCnt);
        break;
    case 2:
        Try([&] { game::UpdateService::KeepArenaMain(decoded); });
        // KeepArenaMain's result is not returned but fetched back from the player. If the entry is
        // absent or of another type, `main` is null and the league table is not stored. The table
        // goes under its own key before InitLeagueReward runs.
        if (Ref<game::PVPData> main =
                player->GetPVPData(String::NewUtf8(game::GameConstant::KEY_PVP_MAIN_DATA)).As<game::PVPData>())
            store(game::GameConstant::KEY_ARENA_RANKING_REWARD_LIST, main->league_detail_list);
        Try([&] { ranking->InitPlayerRank(); });
        Try([&] { ranking->InitLeagueReward(); });
        CheckRows(ranking->m_rewardListHandler, ranking->m_rewardListHandler->m_displayItemCnt);
        break;
    default:
        // If ReadLogs throws, the assignment does not happen and m_data keeps the null set at the
        // end of the previous log input, so PopulateData runs without a log.
        Try([&] { record->m_data = game::UIPVPRecord::ReadLogs(decoded); });
        Try([&] { record->PopulateData(); });
        CheckRows(record->m_attackListHandler, record->m_attackListHandler->m_displayItemCnt);
        CheckRows(record->m_defendListHandler, record->m_defendListHandler->m_displayItemCnt);
        // The record window outlives this input. Left in place, this log would be shown again by a
        // later input whose own log fails to read.
        record->m_data = nullptr;
        break;
    }
    // All five lists are emptied whichever case ran. Their handler types differ, so each is
    // converted to the common base Ref to fit one initializer list.
    for (const Ref<game::UIObjectList>& list :
         {Ref<game::UIObjectList>(ranking->m_overallRankListHandler), Ref<game::UIObjectList>(ranking->m_friendRankListHandler),
          Ref<game::UIObjectList>(ranking->m_rewardListHandler), Ref<game::UIObjectList>(record->m_attackListHandler),
          Ref<game::UIObjectList>(record->m_defendListHandler)})
        DestroyRows(list);
    // Popups belong to a service that lives on between inputs, so those opened by this answer are
    // closed before the frame below runs.
    if (Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>())
        Try([&] { popups->CloseAllPopups(); });
    // The destroyed rows (and their handles) go at the end of a frame.
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    // The stored answers are dropped while the player is still installed. ClearAnswerPlayer then
    // pairs with the InstallAnswerPlayer call at the top, so a new early return between the two
    // would skip this cleanup.
    player->ClearPVPData(nullptr);
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
