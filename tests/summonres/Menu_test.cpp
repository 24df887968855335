// The gacha type menu: its tokens by VIP rank, its centring, the rows' frames, captions
// and free-summon countdowns, and the select layer's choice and ways back.
#include "game/data/meta/GameConstant.h"
#include "game/online/GameStatus.h"
#include "objrt/text.h"
#include <functional>
#include "game/screens/gacha/GachaTypeMenu.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "tests/summonres/ResultsTestSupport.h"

namespace summon_test
{
namespace
{
using game::GachaTypeMenuListHandler;
using game::GachaTypeMenuListItem;

// Fixture for the menu tests: Free(), List() and Standard() build gacha records, OpenMenu() shows
// them in the select layer, and Listen() counts the raises of one event at a time.
class MenuTest : public ResultsFixture
{
protected:
    // A free record relative to the clock (seconds from now; 0 for no date).
    static Ref<Gacha> Free(int id, int kind, bool open, double startIn, double endIn)
    {
        Ref<Gacha> g = MakeGacha(id, kind, 1, 0, 0);
        g->ef = open;
        // An offset of exactly 0 means no date, so a start or end at this very moment cannot be
        // given. A start of -60 is a window that opened a minute ago.
        g->fsd = startIn == 0 ? 0 : g_Now + startIn;
        g->fed = endIn == 0 ? 0 : g_Now + endIn;
        return g;
    }
    static Ref<GachaTypeMenuListHandler::GachaList> List(objrt::RootedVector<Ref<Gacha>> records)
    {
        Ref<GachaTypeMenuListHandler::GachaList> list = objrt::New<GachaTypeMenuListHandler::GachaList>();
        for (const Ref<Gacha>& g : records)
            list->Add(g);
        return list;
    }
    // The usual offer: kinds 1 and 2 each have a record for one summon and one for ten, kind 3 has
    // only the one for ten. The free record is appended last, and null leaves it out.
    Ref<GachaTypeMenuListHandler::GachaList> Standard(Ref<Gacha> regularFree)
    {
        objrt::RootedVector<Ref<Gacha>> records = {MakeGacha(17, 1, 1, 1000, 0), MakeGacha(18, 1, 10, 9000, 0),
                                           MakeGacha(11, 2, 1, 0, 300), MakeGacha(13, 2, 10, 0, 2700),
                                           MakeGacha(21, 3, 10, 0, 2700)};
        if (regularFree)
            records.push_back(regularFree);
        return List(records);
    }
    // The layer is looked up by type one frame after it is shown, so an earlier one must be closed
    // first or the search could return that instead. The result can be null; callers check it
    // before use.
    Ref<game::GachaTypeSelectLayerHandler> OpenMenu(Ref<GachaTypeMenuListHandler::GachaList> list)
    {
        Popups()->ShowGachaTypeSelectLayer(list);
        Step(1);
        return VE::Object::FindObjectOfType<game::GachaTypeSelectLayerHandler>();
    }
    // Starts the count again at zero and overwrites m_Listener. The handler captures this fixture
    // and the events are static, so it must be removed again before the test ends, and before
    // m_Listener is lost to another call.
    int Listen(Ref<::UlviAction>& event)
    {
        m_Heard = 0;
        m_Listener = objrt::NewDelegate<::UlviAction>([this](Args args) {
            ++m_Heard;
            m_Last = args;
        });
        objrt::AddHandler(event, m_Listener);
        return 0;
    }
    // Expected captions are looked up by key like this, so the tests do not depend on the wording
    // of the texts.
    std::string Loaded(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }

    int m_Heard = 0;
    // The arguments of the latest raise, kept so that a test can look into them after the event.
    Args m_Last;
    Ref<::UlviAction> m_Listener;
};

// The third row appears from rank 6 on. The last case has rank 9 on the player object but no
// player in the game state, and so gets two rows like a low rank.
TEST_F(MenuTest, TheMenuOffersTheEpicSummonFromVipSixAndAppendsWhenFilledTwice)
{
    struct Case
    {
        const char* what;
        int vip;
        bool player;
        int rows;
    };
    const Case cases[] = {{"VIP 5", 5, true, 2}, {"VIP 6", 6, true, 3}, {"no player", 9, false, 2}};
    Ref<game::GamePlayer> player = Player();
    for (const Case& c : cases)
    {
        player->vip_rank = c.vip;
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(c.player ? player : nullptr);
        // A new list handler for each case, since filling appends and the tokens of the case
        // before would be counted too.
        Ref<GachaTypeMenuListHandler> list = Make("List")->AddComponent<GachaTypeMenuListHandler>();
        list->InitGachaToken(Standard(nullptr));
        ASSERT_EQ(list->GetGachaToken()->get_Count(), c.rows) << c.what;
        EXPECT_EQ(list->GetGachaToken()->get_Item(0)->get_getSingleGacha()->get_ID(), 17u) << c.what;
        // Row 0 is identified by its single record 17 and row 1 by its ten-summon record 13, so
        // both the order of the rows and the sorting of records by amount are covered.
        EXPECT_EQ(list->GetGachaToken()->get_Item(1)->get_getMultiGacha()->get_ID(), 13u) << c.what;
        EXPECT_FALSE(list->GetGachaToken()->get_Item(0)->get_getFreeGacha()) << "no gacha 19: no free record";
        if (c.rows == 3)
        {
            EXPECT_EQ(list->GetGachaToken()->get_Item(2)->get_getMultiGacha()->get_ID(), 21u);
            EXPECT_FALSE(list->GetGachaToken()->get_Item(2)->get_getFreeGacha());
        }
        // A second fill doubles the tokens, from 2 to 4 or from 3 to 6; whoever refills a list has
        // to clear it first.
        list->InitGachaToken(Standard(nullptr));
        EXPECT_EQ(list->GetGachaToken()->get_Count(), 2 * c.rows) << c.what << ": appended, as filled";
    }
    // The last case left the game state without a player, so it is put back.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    Ref<game::SortGachaByID> sort = objrt::New<game::SortGachaByID>();
    // The comparer orders by kind and not by ID: IDs 1 and 2 of the same kind compare as equal,
    // while kind 3 comes after kind 1 even with the lower ID.
    EXPECT_EQ(sort->Compare(MakeGacha(1, 2, 1, 0, 0), MakeGacha(2, 2, 1, 0, 0)), 0);
    EXPECT_EQ(sort->Compare(MakeGacha(1, 3, 1, 0, 0), MakeGacha(2, 1, 1, 0, 0)), 1);
    EXPECT_EQ(sort->Compare(MakeGacha(1, 1, 1, 0, 0), MakeGacha(2, 3, 1, 0, 0)), -1);
}

// Rank 5 gives two rows and rank 6 gives three; the third row moves the list a further 162.5 to
// the left.
TEST_F(MenuTest, TheRowsAreCentredByHalfTheirWidth)
{
    for (auto [vip, offset] : {std::pair{5, -163.0f}, std::pair{6, -325.5f}})
    {
        Player()->vip_rank = vip;
        Popups()->ShowGachaTypeSelectLayer(Standard(nullptr));
        Ref<game::GachaTypeSelectLayerHandler> layer = VE::Object::FindObjectOfType<game::GachaTypeSelectLayerHandler>();
        ASSERT_TRUE(Alive(layer));
        Step(1);
        Ref<GachaTypeMenuListHandler> list = layer->m_gachaTypeMenuListHandler;
        EXPECT_EQ(list->get_transform()->get_localPosition().x, offset) << vip;
        // The clip range moves the opposite way by the same amount, -163 against 163, so the
        // visible window stays in place while the list moves under it.
        EXPECT_EQ(list->m_panel->get_panel()->get_clipRange().x, -offset) << vip;
        EXPECT_EQ(list->get_createdItemCount(), vip == 6 ? 3 : 2);
        Popups()->CloseAllPopups();
        Step(2);
    }
}

TEST_F(MenuTest, RowsShowTheirFrameCaptionAndCountdown)
{
    // Rank 6 is needed for the epic row, which this test reads as Row(2).
    Player()->vip_rank = 6;
    Listen(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent);
    OpenMenu(Standard(Free(19, 1, true, -60, 3723)));
    Ref<GachaTypeMenuListItem> regular = Row(0), premium = Row(1), epic = Row(2);
    ASSERT_TRUE(Alive(regular) && Alive(premium) && Alive(epic));
    auto frame = [](const Ref<GachaTypeMenuListItem>& row) {
        int shown = -1;
        // Gives the index of the one visible frame, -1 when none is visible and 9 when there are
        // several, so a row with two frames fails the comparison as well.
        for (int i = 0; i < 3; ++i)
            if (Shown(row->m_gachaFrame->get_Item(i)))
                shown = shown < 0 ? i : 9;
        return shown;
    };
    EXPECT_EQ(frame(regular), 0);
    EXPECT_EQ(frame(premium), 1);
    EXPECT_EQ(frame(epic), 2);
    auto caption = [](const Ref<VE::GameObject>& button) {
        return objrt::ToUtf8(button->GetComponentInChildren<game::UILabel>()->get_text());
    };
    // The regular and premium captions are put in capitals, while the epic one is shown as stored.
    EXPECT_EQ(caption(regular->m_honorButton), objrt::ToUtf8(objrt::text::ToUpper(S(Loaded("REGULAR_SUMMON_TEXT")))));
    EXPECT_EQ(caption(premium->m_premiumButton), objrt::ToUtf8(objrt::text::ToUpper(S(Loaded("PREMIUM_SUMMON_TEXT")))));
    EXPECT_EQ(caption(epic->m_epicButton), Loaded("EPIC_SUMMON_TEXT"));
    EXPECT_EQ(Text(epic->m_labelFeatured), Loaded("GACHA_EPIC_DESCRIPTION_TEXT"));
    EXPECT_FALSE(Shown(epic->m_labelDesc) || Shown(epic->m_valueTimer));
    EXPECT_EQ(Text(regular->m_labelDesc), Loaded("GACHA_REGULAR_SUMMON_DESCRIPTION_TEXT"));
    EXPECT_EQ(Text(premium->m_labelDesc), Loaded("GACHA_PREMIUM_DESCRIPTION_TEXT"));
    // The free regular summon: 1 h 2 min 3 s left, counted down once a second.
    EXPECT_EQ(Text(regular->m_labelFreeTimer), Loaded("FREE_EXPIRES_IN_TEXT"));
    // The window ends 3723 seconds from now: 3600 + 120 + 3, shown as 01:02:03.
    EXPECT_EQ(Text(regular->m_valueTimer), "01:02:03");
    Seconds(1);
    EXPECT_EQ(Text(regular->m_valueTimer), "01:02:02");
    // The refresh event must stay silent as long as time is left; it belongs to a countdown that
    // has run out.
    EXPECT_EQ(m_Heard, 0);
    // A choice raises the layer's event with the row's values; the epic row has no
    // countdown and is always accepted.
    Ref<::UlviAction> chose = m_Listener;
    // The timer listener is taken off before Listen() replaces it. Both would add to m_Heard, and
    // a refresh could then pass for a choice.
    objrt::RemoveHandler(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent, chose);
    Listen(game::GachaTypeSelectLayerHandler::S().OnGachaSelected);
    epic->OnGachaClicked();
    ASSERT_EQ(m_Heard, 1);
    EXPECT_EQ(objrt::Unbox<int32_t>((*m_Last)[0]), 2);
    // Compares the object itself, so the event must hand on the row's own token and not an equal
    // copy.
    EXPECT_EQ((*m_Last)[1].As<GachaToken>().Raw(), epic->m_gachaToken.Raw());
    objrt::RemoveHandler(game::GachaTypeSelectLayerHandler::S().OnGachaSelected, m_Listener);
}

// Covers a free summon that is still to come, one without an end, and one that runs out while the
// menu is open.
TEST_F(MenuTest, CountdownsCoverLongWaitsOpenEndsAndRunningOut)
{
    struct Case
    {
        const char* what;
        Ref<Gacha> free;
        std::string caption, value;
        bool freeNow;
        double difference;
    };
    Case cases[] = {
        {"pending 125 h", Free(19, 1, false, 125 * 3600, 0), "FREE_IN_TEXT", "125:00:00", false, 125 * 3600e3},
        {"open-ended", Free(19, 1, true, -60, 0), "", "", true, 0},
    };
    for (Case& c : cases)
    {
        OpenMenu(Standard(c.free));
        Ref<GachaTypeMenuListItem> row = Row(0);
        ASSERT_TRUE(Alive(row)) << c.what;
        EXPECT_EQ(Shown(row->m_labelFreeSummonNow), c.freeNow) << c.what;
        EXPECT_EQ(row->m_timeDifference, c.difference) << c.what;
        if (!c.freeNow)
        {
            EXPECT_EQ(Text(row->m_labelFreeTimer), Loaded(c.caption.c_str())) << c.what;
            EXPECT_EQ(Text(row->m_valueTimer), c.value) << c.what;
        }
        else
            EXPECT_FALSE(Shown(row->m_labelFreeTimer) || Shown(row->m_valueTimer)) << c.what;
        Popups()->CloseAllPopups();
        Step(2);
    }
    // Two seconds left: one refresh when it runs out, then clicks wait for the refresh.
    Listen(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent);
    OpenMenu(Standard(Free(19, 1, true, -60, 2)));
    // Runs two seconds past the end, so an event raised again on every later tick would be counted
    // more than once.
    Seconds(4);
    EXPECT_EQ(m_Heard, 1);
    // With the countdown run out and no new records delivered, the click brings up the connection
    // error popup.
    Row(0)->OnGachaClicked();
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{Loaded("POPUP_CONNECTION_ERROR_TEXT"),
                                                    Loaded("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT")}));
    objrt::RemoveHandler(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent, m_Listener);
}

TEST_F(MenuTest, TheHeaderBackWaitsForTheTopAndTheChoiceButTheDeviceBackLeavesAtOnce)
{
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    // Performs one way back and tells whether it left the scene, judged by whether a loading task
    // was started. Flag and task are cleared beforehand, so a result cannot come from an earlier
    // call.
    auto left = [&](const std::function<void()>& action) {
        Player()->SetOtherData(S(game::GameConstant::KEY_GACHA_LIST), S("cached"));
        game::GameStatus::set_LoadingScene(false);
        scenes->m_sceneLoadingTask = nullptr;
        action();
        const bool leaving = scenes->m_sceneLoadingTask != nullptr;
        // The cached gacha list must be dropped exactly when the scene is left, and kept when the
        // back button is ignored.
        EXPECT_EQ(!Player()->GetOtherData(S(game::GameConstant::KEY_GACHA_LIST)), leaving);
        // The load is stopped before it can replace the scene, as the same layer is used for the
        // checks that follow.
        if (scenes->m_sceneLoadingTask)
            scenes->m_sceneLoadingTask->Kill();
        game::GameStatus::set_LoadingScene(false);
        return leaving;
    };
    Ref<game::GachaTypeSelectLayerHandler> layer = OpenMenu(Standard(nullptr));
    ASSERT_TRUE(Alive(layer));
    // Puts another popup above the layer: the header's button is then ignored, while the layer's
    // own close still leaves.
    Popups()->ShowGeneralInfoPopup(S("T"), S("M"), S(""), true, nullptr, false);
    EXPECT_FALSE(left([&] { Raise(game::HeaderLayerHandler::S().onHeaderbuttonClicked); })) << "another popup on top";
    EXPECT_TRUE(left([&] { layer->OnCloseBtnClicked(); })) << "the device back leaves even then";
    Popups()->CloseTopestPopup(true);
    Step(1);
    ChooseRow(0);
    EXPECT_FALSE(left([&] { Raise(game::HeaderLayerHandler::S().onHeaderbuttonClicked); })) << "after a choice";
    EXPECT_TRUE(left([&] { layer->OnCloseBtnClicked(); }));
    // Clears the choice by hand, which shows that this flag alone was holding the header's button
    // back.
    layer->m_isGachaTypeSelected = false;
    EXPECT_TRUE(left([&] { Raise(game::HeaderLayerHandler::S().onHeaderbuttonClicked); })) << "on top, no choice";
}

// The summoning scene shows the status bar's centre alone: in the game bundle's bar that
// group carries the strip with the gems and the gold, so the player sees what a summon
// costs them; the name, level and energy stay hidden.
TEST_F(MenuTest, TheBundlesStatusBarShowsTheCurrenciesOverTheMenu)
{
    // Set before the menu is opened, so that the status bar shown with it comes from the bundle.
    UseBundlePrefabs({"uilayers/statuslayer"});
    OpenMenu(Standard(nullptr));
    Ref<VE::GameObject> status = Popups()->GetShowStatusLayerObj();
    ASSERT_TRUE(Alive(status));
    Ref<game::StatusLayerHandler> bar = status->GetComponent<game::StatusLayerHandler>();
    ASSERT_TRUE(Alive(bar));
    // Asked through the hierarchy, so a group also counts as hidden when one of its parents is
    // switched off.
    EXPECT_FALSE(bar->m_anchorObjTopLeft->get_activeInHierarchy());
    EXPECT_FALSE(bar->m_anchorObjTopRight->get_activeInHierarchy());
    EXPECT_FALSE(bar->m_playerStaminaValueLabel->get_gameObject()->get_activeInHierarchy());
    for (const Ref<VE::GameObject>& currency : {bar->m_diamondBarObj, bar->m_goldBarObj})
    {
        ASSERT_TRUE(Alive(currency));
        EXPECT_TRUE(currency->get_activeInHierarchy()) << objrt::ToUtf8(currency->get_name());
        Ref<game::UILabel> amount = currency->GetComponentInChildren<game::UILabel>();
        ASSERT_TRUE(Alive(amount));
        // Checks only that some amount is written, not which one.
        EXPECT_FALSE(objrt::ToUtf8(amount->get_text()).empty());
    }
}
}
}
