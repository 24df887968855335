/*
 * Builds a complete home screen environment for a test and takes it down again. SetUp fixes the
 * clock, clears static state, obtains a player from the development server or makes a bare one,
 * and then installs the master tables and popup prefabs. A test usually builds the screen with
 * MakeHome, acts on its handler or raises an event, and reads the outcome through Stack and
 * TopTexts. Clock, player and static events are shared by the whole process, so TearDown has to
 * give them back before the next test. Derived fixtures choose the server by overriding
 * WithServer.
 */
#pragma once
// The home screens' tests: the popups' fixture (a running player on the virtual clock
// with the widget toolkit and layer prefabs made in memory), a settable clock, a
// player with the shipped level, variable and dungeon tables plus the home fixture's
// dungeons (chapter 7: 1003 big with the elite twin 2003, 1004 and 1005 small, 1006
// and 1001 big), and builders of the home screen's widgets.
#include "System/DateTime.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/screens/home/MainScreenUnitListHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/home/UIMapHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/content/SqlText.h"
#include "game/ui/GeneralPopups.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace home_test
{
using namespace popups_test;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// The current time in seconds since the Unix epoch. Being an inline variable, it is one object for
// all sources that include the header, and a test moves time by assigning to it.
inline double g_Now = 0;
// Converts the seconds to DateTime ticks, 10,000,000 to the second, counted from that type's own
// epoch: 1.5 seconds become 15,000,000 ticks on top of UnixEpochTicks. A double near kStart
// resolves about a quarter of a microsecond, ample for countdowns in seconds.
inline int64_t Clock()
{
    return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks;
}

class HomeFixture : public PopupsFixture
{
protected:
    // Exactly midnight, so adding multiples of 86400 lands on later midnights.
    static constexpr double kStart = 1798675200; // 2026-12-31 00:00 UTC

    void SetUp() override
    {
        PopupsFixture::SetUp();
        g_Now = kStart;
        // The clock is in place before the server or the player exists, so whatever they read of
        // the time is already the fixed start.
        objrt::time::SetClock(&Clock);
        ResetStatics();
        if (WithServer())
        {
            StartServer();
            // A fatal assertion inside StartServer leaves only that function. Without this check
            // SetUp would carry on without a server; TearDown still runs after the early return
            // and copes with the empty handles.
            if (HasFatalFailure())
                return;
        }
        else
        {
            Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
            // Fills the new player with the game's default state, which takes the place of the
            // state a server would send.
            player->RunDefaultStateScript();
            // The handle keeps the player for the fixture and also tells TearDown that the fixture
            // installed it.
            m_OwnPlayer = objrt::Handle<game::GamePlayer>(player);
            UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        }
        UseBundleTexts();
        Ref<game::GameMetaManager> manager = game_test::InstallMasterData(
            {"game_variables", "player_xp_data", "player_xp", "vip_info", "dungeon_battle_group", "mob_group", "mob_group_data",
             "monster_data", "monster_ai", "monster_ai_group", "boss_group", "loot_data", "master_loot_list", "items_data"}, VANTA_DEVSERVER_SEEDS "/masterdata");
        // The dungeon table comes from the home tests' own fixtures and not from the shipped
        // seeds, so the dungeon ids used by the tests stay under their control.
        manager->PopulateTable(S("dungeon_stats"), game_test::MasterDataFixture("dungeon_stats", VANTA_HOME_FIXTURES));
        m_Manager = objrt::Handle<game::GameMetaManager>(manager);
        InfoPrefab();
        ConfirmPrefab();
        BlockingPrefab();
        Prefab("DungeonConfirmLayer");
        // A new list for every test, so Calls() does not report calls recorded by an earlier one.
        PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    }
    // Undoes SetUp while the base fixture is still standing: static events first, then the clock,
    // the player and the tables, and the base last.
    void TearDown() override
    {
        ResetStatics();
        objrt::time::SetClock(nullptr);
        // Empty when the server supplied the player. Only a player installed by this fixture is
        // taken out of the game state manager here.
        if (m_OwnPlayer.Target())
        {
            UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
            m_OwnPlayer.Reset();
        }
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    // Asked by SetUp, which runs after construction, so an override in a derived fixture takes
    // effect. The default is the bare local player.
    virtual bool WithServer() { return false; }

    // Process-wide state the home screens keep: their static events and flags.
    static void ResetStatics()
    {
        // If this stayed true, the next test's first inbox update would skip its fetch.
        game::MainScreenSceneHandler::S().gotInboxData = false;
        // Dropping the events also drops handlers subscribed by objects of an earlier test, which
        // would otherwise be called after those objects are gone.
        game::UIMapHandler::S().OnNodeClickEvent = nullptr;
        game::SceneService::S().OnPostSceneLoaded = nullptr;
        game::PXUtilServiceManager::S().onAndroidBackClicked = nullptr;
        // Assigning an empty value resets the handler's whole static block at once, where the
        // lines above clear single fields.
        game::AchievementLayerHandler::S() = {};
        game::DailyLoginLayerHandler::S() = {};
        game::NavigationLayerHandler::S() = {};
        game::EditPlayerNamePopupHandler::S() = {};
        game::LevelupPopupHandler::S() = {};
        game::CraftBuildingLayerHandler::S() = {};
        PopupService::S().m_isErrorShowing = false;
    }
    // Registers the confirmation popup with its four labels wired. TopTexts reads the title and
    // message through these same fields.
    void ConfirmPrefab()
    {
        Ref<VE::GameObject> root = Prefab("General_ConfirmPopup");
        Ref<game::GeneralConfirmPopupHandler> handler = root->AddComponent<game::GeneralConfirmPopupHandler>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_confirmBtnLabel = Make("Confirm", root)->AddComponent<game::UILabel>();
        handler->m_cancelBtnLabel = Make("Cancel", root)->AddComponent<game::UILabel>();
    }
    // The player at a level of the shipped level table.
    void SetLevel(int32_t level)
    {
        Ref<game::GamePlayer> player = Player();
        // Searches upwards in steps of 10 and stops at the first experience value that gives the
        // level, so the test need not know the table's thresholds. If none below 200000 fits, the
        // test is marked as failed, but FAIL returns from this helper only.
        for (int32_t exp = 0; exp < 200000; exp += 10)
        {
            player->set_exp(exp);
            if (player->GetCurrentLevel() == level)
                return;
        }
        FAIL() << "no experience gives level " << level;
    }
    // With withEntry false the dungeon still gets a history record, but one holding another key
    // and no "stars". That lets a test tell a missing entry from a missing record.
    void SaveStars(int32_t dungeon, int32_t stars, bool withEntry = true)
    {
        Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
        if (withEntry)
            record->Add(S("stars"), objrt::Box(stars));
        else
            record->Add(S("diamonds"), objrt::Box(0));
        Player()->SavePlayerHistory(S("level_stats"), dungeon, record);
    }
    // Reads from the meta manager currently installed, so it works only once SetUp has loaded the
    // tables.
    static Ref<game::MDungeonData> Dungeon(int64_t id)
    {
        return game::GameUtility::GetMetaManager()->GetMetaObject(id, S("dungeon_stats")).As<game::MDungeonData>();
    }
    static Ref<game::UIMapHandler::DungeonList> Chapter7()
    {
        Ref<game::UIMapHandler::DungeonList> list = objrt::New<game::UIMapHandler::DungeonList>();
        // The order is the chapter's and not the numeric one, since 1001 comes last. The elite
        // twin 2003 is left out of the list.
        for (int64_t id : {1003, 1004, 1005, 1006, 1001})
            list->Add(Dungeon(id));
        return list;
    }
    // The layer names of the popup stack, bottom first.
    std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        Ref<objrt::Array<PopupService::GameObjectRef>> layers = Popups()->m_popupStack->ToArray();
        // ToArray returns the top of the stack first, so the loop runs backwards. With B opened
        // over A the array is {B, A} and the result {A, B}; front() is then the lowest layer and
        // back() the topmost.
        for (int32_t i = layers->Length() - 1; i >= 0; --i)
            names.push_back(objrt::ToUtf8((*layers)[i]->get_name()));
        return names;
    }
    std::vector<std::string> Calls() { return Texts(PopupService::S().handlerCalls); }
    // Title and message of the topmost information or confirmation popup.
    std::vector<std::string> TopTexts()
    {
        // Peek needs at least one element. Callers that index the result should assert its size
        // first, as it can be empty.
        if (Popups()->m_popupStack->get_Count() == 0)
            return {};
        Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
        if (Ref<game::GeneralInfoPopupHandler> info = top->GetComponentInChildren<game::GeneralInfoPopupHandler>())
            return {objrt::ToUtf8(info->m_labelTitle->get_text()), objrt::ToUtf8(info->m_labelMessage->get_text())};
        if (Ref<game::GeneralConfirmPopupHandler> c = top->GetComponentInChildren<game::GeneralConfirmPopupHandler>())
            return {objrt::ToUtf8(c->m_labelTitle->get_text()), objrt::ToUtf8(c->m_labelMessage->get_text())};
        // Any other layer yields one string, its object name, so a size of 2 tells a message popup
        // from an ordinary layer.
        return {objrt::ToUtf8(top->get_name())};
    }
    static Args NoArgs() { return objrt::Array<Ref<System::Object>>::New(0); }
    // Fires a static event as the game would. Left-out arguments become an empty array, so the
    // event is never invoked with a null one.
    static void Raise(Ref<UlviAction> event, Args args = nullptr)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(event, args ? args : NoArgs());
    }
    static Ref<game::UISprite> Sprite(const char* name, const Ref<VE::GameObject>& parent)
    {
        return Make(name, parent)->AddComponent<game::UISprite>();
    }
    static Ref<game::UILabel> Label(const char* name, const Ref<VE::GameObject>& parent)
    {
        return Make(name, parent)->AddComponent<game::UILabel>();
    }
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    static std::string SpriteName(const Ref<game::UISprite>& sprite) { return objrt::ToUtf8(sprite->get_spriteName()); }

    // The home screen's handler on an object "MainScreenScene" with its doors,
    // badges, profile and squad, enabled once its references are set.
    Ref<game::MainScreenSceneHandler> MakeHome()
    {
        Ref<VE::GameObject> scene = Make("MainScreenScene");
        // The object stays inactive while it is put together. On an active one the handler would
        // be enabled as soon as it is added, before its buttons and labels exist.
        scene->SetActive(false);
        Ref<game::MainScreenSceneHandler> h = scene->AddComponent<game::MainScreenSceneHandler>();
        h->m_uiRoot = Make("Home", scene);
        // Reads m_uiRoot at the moment of the call, so the root has to be assigned before the
        // first button is made.
        auto button = [&](const char* name) { return Make(name, h->m_uiRoot); };
        h->m_inboxBtn = button("InboxButton");
        h->m_inboxCountObj = Make("InboxCount", h->m_inboxBtn);
        h->m_inboxCountLabel = Label("Count", h->m_inboxCountObj);
        h->m_menuBtn = button("MenuButton");
        h->m_claimCountObj = Make("ClaimCount", h->m_menuBtn);
        h->m_claimCountLabel = Label("Count", h->m_claimCountObj);
        h->m_rankBtn = button("RankButton");
        h->m_dailyloginBtn = button("DailyLoginButton");
        // Not stored in a field of the handler; it exists only as a child of the button.
        Make("DailyLoginCount", h->m_dailyloginBtn);
        h->m_earlyBirdBtn = button("EarlyBirdButton");
        h->m_earlyBirdTimeLeft = Label("TimeLeft", h->m_earlyBirdBtn);
        h->m_shoppeddlerBtn = button("ShopPeddlerButton");
        h->m_timeleftLabel = Label("TimeLeft", h->m_shoppeddlerBtn);
        h->m_newsCountObject = Make("NewsCount", h->m_uiRoot);
        h->m_labelPlayerName = Label("Name", h->m_uiRoot);
        h->m_labelPlayerLevel = Label("Level", h->m_uiRoot);
        h->m_labelPlayerVIP = Label("VIP", h->m_uiRoot);
        h->m_shopButton = button("ShopButton");
        h->m_imgMerchantButton = Sprite("Sprite", h->m_shopButton);
        h->m_arenaButton = button("ArenaButton");
        h->m_imgArenaButton = Sprite("Sprite", h->m_arenaButton);
        h->m_vortexButton = button("VortexButton");
        h->m_imgVortexButton = Sprite("Sprite", h->m_vortexButton);
        // Gives the three doors their starting sprite names, so a test can see when the handler
        // changes one of them.
        for (const auto& [sprite, name] : {std::pair{h->m_imgMerchantButton, "btn_shop"},
                                           std::pair{h->m_imgArenaButton, "btn_arena"},
                                           std::pair{h->m_imgVortexButton, "btn_crypt"}})
            sprite->set_spriteName(S(name));
        h->m_unitListHandler = Make("Squad", h->m_uiRoot)->AddComponent<game::MainScreenUnitListHandler>();
        // Activating the finished object is what enables the handler, so this has to come after
        // the last reference is set.
        scene->SetActive(true);
        return h;
    }

    objrt::Handle<game::GameMetaManager> m_Manager;
    // Set only without a server; otherwise it stays empty and TearDown leaves the player alone.
    objrt::Handle<game::GamePlayer> m_OwnPlayer;
};

// The home against the development server, its log lines captured: the hostile answers'
// tests count the lines their refusals log.
class LoggedHomeFixture : public HomeFixture
{
protected:
    bool WithServer() override { return true; }
    // The captured lines that start with `start`.
    int Logged(const std::string& start)
    {
        // Adds 1 for every line whose beginning equals the wanted text. A line shorter than that
        // text does not match, and neither does one that contains it further on.
        int n = 0;
        for (const auto& m : m_Log.Messages())
            n += m.text.compare(0, start.size(), start) == 0;
        return n;
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it exists for
    // the whole test.
    vanta::test::LogCapture m_Log;
};
}
