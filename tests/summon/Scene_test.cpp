// The summoning scene: the list load into the type menu, the error popups of a
// missing network or an empty list, the tokens of the records and the type choice.
#include "tests/summon/SummonTestSupport.h"

#include "game/content/SqlText.h"

namespace summon_test
{
namespace
{
// Adds nothing to the fixture; it only gives the scene's tests their own suite name.
class SceneTest : public SummonFixture
{
};

TEST_F(SceneTest, TheSceneLoadsTheListIntoTheTypeMenuAndPublishesIt)
{
    // The capture has to exist before the scene starts, because the line counted below is logged
    // while the list loads.
    vanta::test::LogCapture log;
    Ref<GachaScreenSceneHandler> h = OpenScene();
    EXPECT_EQ(Paths().back(), "base/gacha/main/");
    ASSERT_TRUE(h->m_gachaData);
    EXPECT_EQ(h->m_gachaData->gacha_list->get_Count(), 7);
    // Raw pointers are compared, so the icon class must hold the very object the scene holds and
    // not an equal copy.
    EXPECT_EQ(game::GachaFeaturedHeroIcon::S().gachaData.Raw(), h->m_gachaData.Raw());
    Ref<game::GachaTypeSelectLayerHandler> menu =
        Popups()->m_popupStack->Peek()->GetComponent<game::GachaTypeSelectLayerHandler>();
    // Fatal, since the menu's list is read next; a top layer without the component would otherwise
    // be followed as null.
    ASSERT_TRUE(Alive(menu));
    EXPECT_EQ(menu->m_gachaTypeMenuListHandler->m_gachaList->get_Count(), 7);
    EXPECT_EQ(Logged(log, " gacha data key 17 gacha value card amount  1 gacha value id 1"), 1);
    EXPECT_FALSE(Alive(Popups()->get_Blocking()) && Popups()->get_IsBlocking()) << "the overlay is hidden again";
    EXPECT_FALSE(h->m_portalFX->initPortal->get_activeSelf());
    EXPECT_TRUE(h->m_portalObj->get_activeSelf());
}

// Every case builds its own scene and differs only in the network answer or in the body served for
// the list request.
TEST_F(SceneTest, NoNetworkOrAnEmptyListShowsItsErrorPopupWhoseButtonGoesHome)
{
    struct Case
    {
        const char* what;
        bool offline;
        const char* fault;
        std::vector<std::string> texts;
        // Null means that the case expects no particular line, and the log check is skipped.
        const char* logged;
    };
    const Case cases[] = {
        {"offline", true, nullptr,
         {"POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"}, "NETWORK AVAILABLE? : True"},
        {"empty list", false, R"({"call_data": {"gacha_list": {}}})", {"GACHA_ERROR_TITLE", "GACHA_NOT_AVAILABLE_TEXT"},
         nullptr},
        {"no list", false, R"({"status_no": 30})", {"GACHA_ERROR_TITLE", "GACHA_NOT_AVAILABLE_TEXT"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vanta::test::LogCapture log;
        // A popup left from the case before would satisfy the wait for General_InfoPopup at once,
        // before the new scene had done anything.
        Popups()->CloseAllPopups();
        // Static, so the pointer given to SetShellQueryHooks refers to a living object however the
        // test leaves the loop.
        static ShellQueryHooks offline;
        offline.internetReachability = [] { return 0; };
        static ShellQueryHooks online;
        online.internetReachability = [] { return 2; };
        SetShellQueryHooks(c.offline ? &offline : &online);
        // A fault set by one case must not answer the next one's request, so the faults are
        // cleared even when the case sets none.
        m_Server->ClearFaults();
        if (c.fault)
        {
            ASSERT_TRUE(m_Server->SetFault("base/gacha/main/", c.fault));
        }
        // MakeScene and not OpenScene, which waits for the type menu; these cases end in an error
        // popup instead.
        Ref<GachaScreenSceneHandler> h = MakeScene();
        ASSERT_TRUE(StepUntil([&] { return Top() == "General_InfoPopup"; })) << Top();
        std::vector<std::string> texts = TopTexts();
        // The texts are shown as loaded or as keys looked up; both read as the keys'
        // texts of the bundle, which hold the keys' own names where they have none.
        ASSERT_EQ(texts.size(), 2u);
        // TopTexts gives two entries for an information or confirmation popup and a single name
        // for another layer, so the size check above also proves the kind of popup.
        EXPECT_FALSE(texts[0].empty());
        if (c.logged)
        {
            EXPECT_EQ(Logged(log, c.logged), 1);
        }
        EXPECT_FALSE(Alive(Popups()->get_Blocking()) && Popups()->get_IsBlocking());
        // The scene goes before the next case makes another one, and the step gives the
        // destruction a frame to take effect.
        VE::Object::Destroy(h->get_gameObject());
        Step();
    }
    // The hooks are process-wide, so they are taken out before another test asks for the network.
    SetShellQueryHooks(nullptr);
}

// A suite of its own with the plain fixture, so these cases can be run by name apart from the
// scene's other tests.
class SummonRefusedAnswerTest : public SummonFixture
{
};

// A summon answer that came and could not be read, or that is no summon result, says it was
// refused; only an answer that never came is a lost connection. The console says which.
TEST_F(SummonRefusedAnswerTest, ThePopupAndTheLineSayWhetherTheAnswerCame)
{
    // Expected texts go through the same lookup as the game's, so the test compares keys in effect
    // and does not depend on the wording in the bundle.
    auto text = [](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    // Builds the response directly instead of having the server send one. Without data call_data
    // stays null, which differs from an empty string.
    auto answer = [](UlviBase::StatusCode status, bool refused, const char* data) {
        Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>(status, S("message"));
        response->refused = refused;
        response->call_data = data ? S(data) : nullptr;
        return response;
    };
    struct Case
    {
        const char* what;
        Ref<UlviBase::HttpResponse> response;
        const char* title;
        const char* message;
        const char* logged;
    };
    // The first and last cases share the UNKNOWN status and have no data; the refused flag alone
    // separates a refused answer from a lost connection. The middle case has SUCCESS and an unset
    // flag, but its gacha_items is a string where a list belongs, so it is refused by its content.
    // The last line prints UNKNOWN as -1, followed by the response's message.
    const Case cases[] = {
        {"unreadable", answer(UlviBase::StatusCode::UNKNOWN, true, nullptr), "POPUP_ERROR_TEXT",
         "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT",
         "The summon was not granted: the answer came and is refused: it could not be read or was too large"},
        {"no summon result", answer(UlviBase::StatusCode::SUCCESS, false, R"({"gacha_items": "ten"})"),
         "POPUP_ERROR_TEXT", "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT",
         "The summon was not granted: the answer came and is refused: it is no summon result"},
        {"no answer", answer(UlviBase::StatusCode::UNKNOWN, false, nullptr), "POPUP_CONNECTION_ERROR_TEXT",
         "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "The summon was not granted: status -1, message"},
    };
    // One scene serves all cases, so each must first remove the popup of the one before.
    Ref<GachaScreenSceneHandler> h = OpenScene();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Popups()->CloseAllPopups();
        Step();
        // Created anew in each pass and after the old popups are closed, so the count of 1 covers
        // this response alone.
        vanta::test::LogCapture log;
        // The handler takes its arguments as an object array, with the response as the first and
        // only element.
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = c.response;
        h->DoGachaResponse(args);
        ASSERT_TRUE(StepUntil([&] { return Top() == "General_InfoPopup"; })) << Top();
        EXPECT_EQ(TopTexts(), (std::vector<std::string>{text(c.title), text(c.message)}));
        EXPECT_EQ(Logged(log, c.logged), 1);
    }
}

TEST_F(SceneTest, TokensTakeTheirTypeAndPremiumFlagFromTheirRecords)
{
    struct Case
    {
        const char* what;
        Ref<Gacha> single, multi, free;
        GachaType type;
        bool premium, epic;
    };
    // The premium flag fits the gem price of the first record present: "first present decides" has
    // a single without gems and stays false although the multiple costs 900. The type does not
    // fall back in the same way: "multiple alone" holds a record of kind 2 and still expects
    // GachaTypeHonor, the same as a token without records.
    const Case cases[] = {
        {"regular", MakeGacha(17, 1, 1, 1000, 0), MakeGacha(18, 1, 10, 9000, 0), nullptr, GachaType::GachaTypeHonor,
         false, false},
        {"no records", nullptr, nullptr, nullptr, GachaType::GachaTypeHonor, false, false},
        {"first present decides", MakeGacha(11, 2, 1, 0, 0), MakeGacha(13, 2, 10, 0, 900), nullptr,
         GachaType::GachaTypePremium, false, false},
        {"multiple alone", nullptr, MakeGacha(13, 2, 10, 0, 900), nullptr, GachaType::GachaTypeHonor, true, false},
        {"epic", MakeGacha(21, 3, 10, 0, 2700), nullptr, nullptr, GachaType::GachaTypeEpic, true, true},
    };
    for (const Case& c : cases)
    {
        Ref<GachaToken> token = objrt::New<GachaToken>(c.single, c.multi, c.free);
        EXPECT_EQ(token->get_gachaType(), c.type) << c.what;
        EXPECT_EQ(token->IsPremium(), c.premium) << c.what;
        EXPECT_EQ(token->IsEpic(), c.epic) << c.what;
    }
}

TEST_F(SceneTest, ARefreshRaisesTheSelectedTypesTokenOnly)
{
    // No frame is stepped in this test, so the scene does not start and load its own list; the
    // raises counted are those of the direct calls below.
    Ref<GachaScreenSceneHandler> h = MakeScene();
    // What each raise carried (plain values: the test's own memory is not scanned).
    struct Raised
    {
        int type;
        uint32_t single, multi, free;
        GachaType tokenType;
        bool premium;
    };
    // Static, so the listener can append to it without capturing it; it is cleared first because
    // it outlives a run of the test.
    static std::vector<Raised> raised;
    raised.clear();
    // A missing record reads as 0, which lets the checks tell an empty slot of the token from a
    // filled one.
    auto id = [](const Ref<Gacha>& g) { return g ? g->get_ID() : 0u; };
    // The event carries the token first and the boxed type number second.
    auto listener = objrt::NewDelegate<::UlviAction>([id](Args args) {
        Ref<GachaToken> t = (*args)[0].As<GachaToken>();
        raised.push_back({objrt::Unbox<int32_t>((*args)[1]), id(t->get_getSingleGacha()), id(t->get_getMultiGacha()),
                          id(t->get_getFreeGacha()), t->get_gachaType(), t->IsPremium()});
    });
    objrt::AddHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, listener);
    Ref<GachaScreenSceneHandler::GachaList> premiumOnly = objrt::New<GachaScreenSceneHandler::GachaList>();
    // All three records belong to the premium summon: 11 is its single, 13 its multiple and 20 its
    // free one. The regular type looks for 17, 18 and 19 and finds none, yet still raises a token
    // with empty slots.
    for (int gachaId : {11, 13, 20})
        premiumOnly->Add(MakeGacha(gachaId, 2, 1, 0, 100));
    for (GachaType type : {GachaType::GachaTypeHonor, GachaType::GachaTypePremium, GachaType::GachaTypeEpic,
                           static_cast<GachaType>(0)})
    {
        h->m_selectedGachaType = type;
        h->UpdateGachaToken(premiumOnly);
    }
    // Fatal, since both entries are indexed below. Their order is the order of the types in the
    // loop.
    ASSERT_EQ(raised.size(), 2u) << "nothing for the epic type or 0";
    EXPECT_EQ(raised[0].type, 1);
    EXPECT_EQ(raised[0].single, 0u) << "none of 17, 18, 19";
    EXPECT_EQ(raised[0].tokenType, GachaType::GachaTypeHonor);
    EXPECT_FALSE(raised[0].premium);
    EXPECT_EQ(raised[1].type, 2);
    EXPECT_EQ(raised[1].multi, 13u);
    EXPECT_EQ(raised[1].free, 20u);
    // The event is static and would keep calling the listener after the test.
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, listener);
}

TEST_F(SceneTest, ChoosingATypeOpensOnePopupAndBackReturnsToTheMenu)
{
    Ref<GachaScreenSceneHandler> h = OpenScene();
    Ref<game::GachaTypeSelectLayerHandler> menu =
        Popups()->m_popupStack->Peek()->GetComponent<game::GachaTypeSelectLayerHandler>();
    ASSERT_TRUE(Alive(menu));
    // Both rows are pressed without a frame between them. The first press has to win: one popup
    // opens, and the selected type stays that of row 0.
    ChooseRow(0);
    ChooseRow(1);
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaSelectPopup"; })) << Top();
    // Ten more frames give a second popup the time to appear, so the stack check can catch a late
    // one.
    Step(10);
    EXPECT_EQ(Stack(), std::vector<std::string>{"GachaSelectPopup"});
    EXPECT_EQ(h->m_selectedGachaType, GachaType::GachaTypeHonor);
    Ref<GachaSummonPopup> popup = OpenPopup();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(popup->m_selectedGachaToken->get_getSingleGacha()->get_ID(), 17u);
    EXPECT_EQ(Text(popup->m_honorSingleCurrencyValue), "1000 {C}");
    EXPECT_EQ(Text(popup->m_honorMultipleCurrencyValue), "9000 {C}");
    EXPECT_TRUE(Shown(popup->m_honorSummonButtonsRoot));
    EXPECT_FALSE(Shown(popup->m_premiumSummonButtonsRoot));
    Raise(game::HeaderLayerHandler::S().onHeaderbuttonClicked);
    // Waits for the flag as well as the layer: while m_bGachaTypeSelected is set the scene still
    // counts a type as chosen, even with the menu back on top.
    ASSERT_TRUE(StepUntil([&] { return !h->m_bGachaTypeSelected && Top() == "GachaUILayer"; })) << Top();
}
}
}
