// The summon request and its answer against the development server: the sequence
// number and tutorial flag sent, the whole road from the popup's button to the result
// layer, summoning again, refusals and bad answers that leave the state as it was, the
// content download's retry and give-up popups, and the tutorial's gem claim.
#include "tests/summon/SummonTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace summon_test
{
namespace
{
// Tests start with 15000 gold and talk to the fixture's in-process server, whose recorded request
// bodies show what the game sent. State is checked on the player, progress by the name of the top
// popup.
class RequestTest : public SummonFixture
{
protected:
    void SetUp() override
    {
        SummonFixture::SetUp();
        if (HasFatalFailure())
            return;
        Player()->AddGold(15000 - Player()->GetGold());
    }
    // The scene with the regular type's popup open.
    Ref<GachaScreenSceneHandler> OpenRegular()
    {
        Ref<GachaScreenSceneHandler> h = OpenScene();
        ChooseRow(0);
        EXPECT_TRUE(StepUntil([&] { return Top() == "GachaSelectPopup"; })) << Top();
        return h;
    }
    // Counts owned units only. An entry that merely holds shards is in the same map with
    // is_aquired unset, so a summon of shards does not change this number.
    int Units()
    {
        int n = 0;
        for (auto entry : *Player()->units)
            n += entry.value && entry.value->is_aquired;
        return n;
    }
    bool ResultShown() { return Top() == "GachaUnitDetail"; }
};

TEST_F(RequestTest, ASingleSummonGoesFromTheButtonToTheResultLayerInOneUpload)
{
    Ref<GachaScreenSceneHandler> h = OpenRegular();
    const int units = Units();
    Ref<GachaSummonPopup> popup = OpenPopup();
    ASSERT_TRUE(Alive(popup));
    popup->OnSingleClicked(popup->m_honorSingleButton);
    // The portal starts once the answer has been applied, so the sequence number, the payment
    // (15000 - 1000 = 14000), the new unit and the upload are all checked here, before any result
    // is on screen.
    ASSERT_TRUE(StepUntil([&] { return h->m_portalFX->initPortal->get_activeSelf(); }));
    EXPECT_EQ(Player()->get_gacha_seq(), 1);
    EXPECT_EQ(Player()->GetGold(), 14000u);
    EXPECT_EQ(Units(), units + 1);
    EXPECT_EQ(g_Uploads, 1);
    EXPECT_FALSE(ResultShown()) << "the portal plays first";
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); }));
    EXPECT_FALSE(h->m_portalFX->initPortal->get_activeSelf());
    std::vector<std::string> sent = Bodies("base/gacha/do_online/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ParamOf(sent[0], "gacha_type_id"), 17);
    EXPECT_EQ(ParamOf(sent[0], "gacha_state"), 1);
    EXPECT_EQ(ParamOf(sent[0], "gacha_seq"), 1) << "a new player's stored 0 plus 1";
    Ref<game::GachaUnitDetailHandler> result =
        Popups()->m_popupStack->Peek()->GetComponent<game::GachaUnitDetailHandler>();
    ASSERT_TRUE(Alive(result) && result->m_gachaItemList);
    EXPECT_EQ(result->m_gachaItemList->get_Count(), 1);
    EXPECT_EQ(result->m_selectedGacha->get_ID(), 17u);
    EXPECT_TRUE(result->m_gachaItemList->get_Item(0)->get_IsNewItem());
    EXPECT_TRUE(Player()->GetOtherData(S("do_gacha")).As<game::GachaResponse>());
    // Counted a second time: showing the result must not upload again.
    EXPECT_EQ(g_Uploads, 1);
    // The continue button returns to the type list.
    result->OnContinueClicked();
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaUILayer"; })) << Top();
}

TEST_F(RequestTest, TheTutorialFlagIsZeroOnlyInTheGachaStage)
{
    Ref<GachaScreenSceneHandler> h = OpenScene();
    // Setting the record directly and calling DoNormalGachaCall leaves out the popup, its balance
    // check and its delay.
    h->m_selectedGacha = MakeGacha(17, 1, 1, 1000, 0);
    int expected = 0;
    // Stage 0 comes again at the end to show that the flag is worked out for each request and does
    // not stick at 0 after the tutorial stages. Four single summons at 1000 stay well within the
    // 15000 gold.
    for (int stage : {0, 1, 2, 0})
    {
        TutorialStage(stage);
        h->DoNormalGachaCall();
        ++expected;
        ASSERT_TRUE(StepUntil([&] { return static_cast<int>(Bodies("base/gacha/do_online/").size()) == expected; }));
        EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_state"), stage == 0 ? 1 : 0) << stage;
        ASSERT_TRUE(StepUntil([&] { return ResultShown(); }));
        // The result layer has to go before the next round, or ResultShown would be true at once
        // and the wait would pass on the old result.
        Popups()->CloseAllPopups();
    }
}

TEST_F(RequestTest, SummoningAgainKeepsTheMultipleSummonAndItsNextGacha)
{
    Ref<GachaScreenSceneHandler> h = OpenRegular();
    Ref<GachaSummonPopup> popup = OpenPopup();
    popup->OnMultipleClicked(popup->m_honorMultipleCurrencyValue->get_transform()->get_parent()->get_gameObject());
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); }));
    EXPECT_EQ(Player()->GetGold(), 6000u);
    Ref<Gacha> multi = h->m_nextSummonGacha;
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->get_ID(), 18u);
    // The first ten cost 9000 and left 6000. Adding 9000 brings back 15000, so the same 6000 after
    // the second summon proves that it was paid as well.
    Player()->AddGold(9000);
    Raise(game::GachaUnitDetailHandler::S().OnGachaPurchaseMoreEvent, ArgsOf({objrt::Box(false), multi}));
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/gacha/do_online/").size() == 2; }));
    EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_seq"), 2);
    EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_type_id"), 18);
    EXPECT_TRUE(h->m_isPurchaseGachaAgain);
    EXPECT_EQ(h->m_multipleGachaType, game::GachaAnimationType::MULTIPLE);
    EXPECT_EQ(h->m_nextSummonGacha.Raw(), multi.Raw());
    // The wait above ends when the request is recorded, which is before its answer is applied.
    // Gold and uploads can be compared only after the sequence number has moved to 2.
    ASSERT_TRUE(StepUntil([&] { return Player()->get_gacha_seq() == 2; }));
    EXPECT_EQ(Player()->GetGold(), 6000u) << "a multiple summon is always paid";
    EXPECT_EQ(g_Uploads, 2);
}

TEST_F(RequestTest, ARefusalOrABadAnswerLeavesTheStateAndTheNextRequestResendsTheNumber)
{
    struct Case
    {
        const char* what;
        const char* fault;
    };
    // Each fault carries times 1, so it spoils one request and the summon after the loop gets a
    // normal answer. The first is an error status, the next two are well-formed lists with one
    // value out of range, and the last has text where the list belongs.
    const Case cases[] = {
        {"server refusal", R"({"status_no": 501, "times": 1})"},
        {"item type outside 1 to 5", R"({"call_data": {"gacha_items": [{"i": 3913, "t": 7, "q": 1}]}, "times": 1})"},
        {"quantity below 1", R"({"call_data": {"gacha_items": [{"i": 3913, "t": 2, "q": 0}]}, "times": 1})"},
        {"not an answer", R"({"call_data": {"gacha_items": "many"}, "times": 1})"},
    };
    Ref<GachaScreenSceneHandler> h = OpenScene();
    h->m_selectedGacha = MakeGacha(17, 1, 1, 1000, 0);
    const int units = Units();
    size_t sent = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_Server->SetFault("base/gacha/do_online/", c.fault));
        h->DoNormalGachaCall();
        ++sent;
        ASSERT_TRUE(StepUntil([&] { return Top() == "General_InfoPopup"; })) << ::testing::PrintToString(Stack()) << " requests " << Bodies("base/gacha/do_online/").size();
        // The number sent is the stored one plus 1. The stored one stays 0 through every failure,
        // so all four requests, and the good one after them, carry 1.
        EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_seq"), 1);
        EXPECT_EQ(Player()->get_gacha_seq(), 0);
        EXPECT_EQ(Player()->GetGold(), 15000u);
        EXPECT_EQ(Units(), units);
        EXPECT_FALSE(Player()->GetOtherData(S("do_gacha")));
        EXPECT_EQ(g_Uploads, 0);
        // The blocking overlay must be gone too, or the player could not press the button of the
        // error popup.
        EXPECT_FALSE(Alive(Popups()->get_Blocking()) && Popups()->get_IsBlocking());
        // Its button goes back to the type list.
        PressInfo();
        ASSERT_TRUE(StepUntil([&] { return Top() == "GachaUILayer"; })) << Top();
    }
    // One request per call: a bad answer is not retried behind the player's back.
    EXPECT_EQ(Bodies("base/gacha/do_online/").size(), sent);
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); }));
    EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_seq"), 1);
    EXPECT_EQ(Player()->get_gacha_seq(), 1);
}

TEST_F(RequestTest, AFailedDownloadOffersRetryUpToAHundredTimesThenGivesUpWithTheStateUnchanged)
{
    // The content address points at the test server, which has no files for unit 3920 in this
    // test, so the download the summon needs is bound to fail.
    Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
    config->dlc_base_url = S("http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/content");
    UlviBase::UlviBaseUtilities::setConfigData(config);
    Ref<GachaScreenSceneHandler> h = OpenScene();
    h->m_selectedGacha = MakeGacha(17, 1, 1, 1000, 0);
    // This fault has no times entry and stays until ClearFaults. It fixes the answer to one full
    // unit, 3920, so that the content check has a known unit to look for.
    ASSERT_TRUE(m_Server->SetFault("base/gacha/do_online/",
                                   R"({"call_data": {"gacha_items": [{"i": 3920, "t": 1, "q": 1}],)"
                                   R"( "gacha_type": {"_id": 17, "gi": 1, "gc": 1000, "ca": 1}}})"));
    const int units = Units();
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return Top() == "General_InfoPopup"; })) << Top();
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{"OOPS", "Downloading failed. Please try again to download the missing resources."}));
    EXPECT_TRUE(h->m_downloader);
    // The download comes before the answer is applied, so its failure leaves nothing to roll back:
    // no number used, no gold taken, no unit added.
    EXPECT_EQ(Player()->get_gacha_seq(), 0);
    EXPECT_EQ(Player()->GetGold(), 15000u);
    EXPECT_EQ(Units(), units);
    // The hundredth retry still offers the retry; the one after gives up.
    h->m_retryCount = 100;
    PressInfo();
    ASSERT_TRUE(StepUntil([&] { return h->m_retryCount == 101 && Top() == "General_InfoPopup"; })) << Top();
    // The retry popup and the final one share the name General_InfoPopup, so the title has to be
    // awaited to tell them apart.
    ASSERT_TRUE(StepUntil([&] { return !TopTexts().empty() && TopTexts()[0] == "Downloading failed"; }));
    EXPECT_EQ(TopTexts()[1],
              "Please check your internet connectivity and try again later. Your Gems will be restored next time");
    EXPECT_EQ(Player()->get_gacha_seq(), 0);
    EXPECT_EQ(Player()->GetGold(), 15000u);
    EXPECT_EQ(g_Uploads, 0);
    // Closing the final popup resets the counter, so a later summon has its full number of retries
    // again.
    PressInfo();
    EXPECT_EQ(h->m_retryCount, 0);
    // The next summon sends the same number again.
    m_Server->ClearFaults();
    UlviBase::UlviBaseUtilities::setConfigData(nullptr);
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/gacha/do_online/").size() == 2; }));
    EXPECT_EQ(ParamOf(Bodies("base/gacha/do_online/").back(), "gacha_seq"), 1);
}

TEST_F(RequestTest, AMissingUnitModelIsDownloadedBeforeTheResultIsApplied)
{
    // The server's content folder holds the model, icon and portrait the unit's record names.
    for (const char* file : {"units/i/u320.1", "uniticon/i/t320.1", "unitportrait/i/o320.1"})
    {
        const std::string path = m_State / (std::string("content/") + file);
        // An output stream does not create missing folders, so they are made first. The stream on
        // the next line is a temporary that closes at the end of its statement, which puts the
        // file on disk before the server is asked for it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "content of " << file;
    }
    Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
    config->dlc_base_url = S("http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/content");
    UlviBase::UlviBaseUtilities::setConfigData(config);
    Ref<GachaScreenSceneHandler> h = OpenScene();
    h->m_selectedGacha = MakeGacha(17, 1, 1, 1000, 0);
    ASSERT_TRUE(m_Server->SetFault("base/gacha/do_online/",
                                   R"({"call_data": {"gacha_items": [{"i": 3920, "t": 1, "q": 1}],)"
                                   R"( "gacha_type": {"_id": 17, "gi": 1, "gc": 1000, "ca": 1}}})"));
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); })) << ::testing::PrintToString(Paths());
    EXPECT_TRUE(h->m_downloader) << "the model was fetched";
    const std::vector<std::string> paths = Paths();
    // The request path shows that the model came from the server; a downloader alone would only
    // show that a download was started.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "content/units/i/u320.1"), paths.end());
    EXPECT_EQ(h->m_retryCount, 0);
    EXPECT_TRUE(Player()->IsUnitExist(3920, game::UnitType::FULL_UNIT));
    EXPECT_EQ(Player()->get_gacha_seq(), 1);
}

TEST_F(RequestTest, AResultWithoutUnitsSkipsTheContentCheck)
{
    Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
    config->dlc_base_url = S("http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/content");
    UlviBase::UlviBaseUtilities::setConfigData(config);
    Ref<GachaScreenSceneHandler> h = OpenScene();
    h->m_selectedGacha = MakeGacha(17, 1, 1, 1000, 0);
    // The same unit as in the download tests, but as item type 2, five shards, in place of type 1,
    // a full unit. The content address is set, so a missing downloader means the check was skipped
    // and not that it had nowhere to go.
    ASSERT_TRUE(m_Server->SetFault("base/gacha/do_online/",
                                   R"({"call_data": {"gacha_items": [{"i": 3920, "t": 2, "q": 5}],)"
                                   R"( "gacha_type": {"_id": 17, "gi": 1, "gc": 1000, "ca": 1}}})"));
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); })) << Top();
    EXPECT_FALSE(h->m_downloader);
    EXPECT_EQ(Player()->GetUnitByMetaId(3920)->shard_count, 5);
}

TEST_F(RequestTest, TheTutorialGemClaimRaisesSuccessOnceThenFailure)
{
    // The delegates capture nothing and reach the counters as statics, so they never refer to a
    // stack frame that has ended. Statics keep their values between runs of the test, hence the
    // reset on the next line.
    static int successes, failures;
    successes = failures = 0;
    auto ok = objrt::NewDelegate<::UlviAction>([](Args) { ++successes; });
    auto fail = objrt::NewDelegate<::UlviAction>([](Args) { ++failures; });
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, ok);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, fail);
    GachaScreenSceneHandler::ClaimGemFromServer();
    // Waiting for the sum ends on either event, so a wrong outcome fails the check below at once
    // and not by running out of steps.
    ASSERT_TRUE(StepUntil([&] { return successes + failures == 1; }));
    EXPECT_EQ(successes, 1);
    GachaScreenSceneHandler::ClaimGemFromServer();
    ASSERT_TRUE(StepUntil([&] { return successes + failures == 2; }));
    EXPECT_EQ(failures, 1) << "once per account";
    // Both claims reached the server: the second is sent as well, and not stopped by the game
    // remembering the first.
    EXPECT_EQ(Bodies("base/tutorial/offline_premium_curreny_reward/").size(), 2u);
}

// Once the day's free premium summon is drawn the server's list answers the next free window,
// its start ahead: the premium row counts down to it and its button opens the popup, whose
// paid single summon is sent (the server and the game on one clock).
class SummonPaidAfterFreeTest : public RequestTest
{
protected:
    SummonPaidAfterFreeTest()
    {
        // gtest runs the constructor before SetUp, so the clock is in place when the fixture sets
        // itself up. Moving g_Now then moves server and game together.
        m_ServerClock = [] { return static_cast<int64_t>(g_Now); };
    }
};

TEST_F(SummonPaidAfterFreeTest, APaidPremiumSummonAfterTheFreeOneIsSent)
{
    Player()->set_premium_currency(500);
    Ref<GachaScreenSceneHandler> h = OpenScene();
    ASSERT_TRUE(h->m_gachaData && h->m_gachaData->gacha_list);
    Ref<Gacha> free;
    // Record 20 is the free premium summon. It is taken from the list the server sent, so its
    // window is the server's own and not one made up by the test.
    for (auto entry : *h->m_gachaData->gacha_list)
        if (entry.value && entry.value->get_ID() == 20u)
            free = entry.value;
    ASSERT_TRUE(free);
    ASSERT_TRUE(free->get_IsFreeAvailable()) << "the day's free premium window is open";
    h->m_selectedGacha = free;
    h->m_isSelectedGachaFree = true;
    h->DoNormalGachaCall();
    ASSERT_TRUE(StepUntil([&] { return ResultShown(); })) << Top();
    EXPECT_EQ(Player()->get_gacha_seq(), 1);
    EXPECT_EQ(Player()->get_premium_currency(), 500) << "the free summon costs nothing";
    Popups()->CloseAllPopups();
    VE::Object::Destroy(h->get_gameObject());
    // The steps let the destroyed scene go before a second one is opened.
    Step(3);
    // Ten minutes pass on both clocks, far less than the wait for the next free window, which must
    // still lie ahead when the list is read again.
    g_Now += 600;

    // The list again: the premium free window is spent, the next one counted down to.
    h = OpenScene();
    Ref<game::GachaTypeMenuListItem> row = Row(1);
    ASSERT_TRUE(Alive(row));
    Ref<Gacha> spent = row->m_gachaToken ? row->m_gachaToken->get_getFreeGacha() : nullptr;
    ASSERT_TRUE(spent);
    EXPECT_FALSE(spent->get_IsFreeAvailable());
    EXPECT_GT(spent->get_FreeStartDate(), g_Now) << "the next window's start";
    EXPECT_GE(row->m_timeDifference, 0);
    const size_t before = Bodies("base/gacha/do_online/").size();
    ChooseRow(1);
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaSelectPopup"; })) << Top();
    Ref<GachaSummonPopup> popup = OpenPopup();
    ASSERT_TRUE(Alive(popup));
    // With the free window closed the popup must treat a single press as the paid one. That sends
    // record 11, and the number is 2 because the free summon already used 1.
    EXPECT_FALSE(popup->m_isSingleGachaFree);
    popup->OnSingleClicked(popup->m_premiumSingleButton);
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/gacha/do_online/").size() == before + 1; }));
    std::vector<std::string> sent = Bodies("base/gacha/do_online/");
    EXPECT_EQ(ParamOf(sent.back(), "gacha_type_id"), 11);
    EXPECT_EQ(ParamOf(sent.back(), "gacha_seq"), 2);
}
}
}
