// The inbox over an answer of 10^5 letters from the development server on 127.0.0.1: the
// answer's first letters up to the most are kept (one line says so) and the inbox opens with rows only for what its clipped column
// shows (how fast the letters are read is the benchmark's row "InboxRead"); a letter of
// 10 MB is fetched with a bounded number of managed copies.
#include "game/data/player/InboxRecords.h"
#include "game/base/ServerText.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "tests/support/GcStress.h"
#include "tests/inbox/InboxTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gc/gc.h>

#include <cstdlib>
#include <sstream>

namespace
{
using namespace inbox_test;
using game::InboxLayerHandler;

using vanta::test::GcStressed;

class HostileInboxTest : public InboxFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        SetUpInbox({"uilayers/inboxlayer", "uilayers/inboxletterdetailpopup", "uilayers/general_infopopup",
                    "persistent/blocking"});
    }
};

TEST_F(HostileInboxTest, AHundredThousandLettersOpenTheInboxWithRowsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    std::ostringstream answer;
    answer << R"({"broadcast_inbox": [)";
    for (int32_t i = 0; i < count; ++i)
        answer << (i ? "," : "") << R"({"message_id": )" << i + 1 << R"(, "title": "Letter )" << i + 1
               << R"(", "sender": "S", "expire_time": 4000000000, "message": "Hello"})";
    answer << R"(], "player_inbox": []})";
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    inbox->m_inboxBroadcastObjectList->Clear();
    inbox->m_inboxPlayerObjectList->Clear();
    vanta::test::LogCapture log;
    game::InboxService::ReadInboxAnswer(answer.str(), inbox->m_inboxBroadcastObjectList, inbox->m_inboxPlayerObjectList);
    // The list keeps its first letters up to the most, and says so once.
    const int32_t kept = std::min(count, game::InboxService::kMostLetters);
    ASSERT_EQ(inbox->m_inboxBroadcastObjectList->get_Count(), kept);
    int lines = 0;
    for (const auto& m : log.Messages())
        lines += m.text.rfind("The inbox answer lists " + std::to_string(count) + " broadcast letters; the first " +
                                  std::to_string(kept) + " are kept",
                              0) == 0;
    EXPECT_EQ(lines, count > kept ? 1 : 0);
    Popups()->ShowInboxLayer();
    Ref<InboxLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef placed = OnlyLayer(Popups(), "InboxLayer");
        layer = Alive(placed) ? placed->GetComponentInChildren<InboxLayerHandler>() : nullptr;
        return Alive(layer) && layer->m_inboxListHandelr->m_createdItems &&
               layer->m_inboxListHandelr->m_createdItems->get_Count() > 0;
    }, 300));
    Ref<game::InboxLetterListHandler> list = layer->m_inboxListHandelr;
    EXPECT_EQ(list->m_dataCount, kept);
    EXPECT_LE(list->m_createdItems->get_Count(), list->m_displayItemCnt + 1);
    std::printf("inbox: %d letters read, %d kept, opened with %d rows\n", count, kept, list->m_createdItems->get_Count());
}

// A letter of 10 MB fetched from the server: the managed copies of it are the answer's
// data block (its Base64 as UTF-16 text) and its decrypted bytes; the body is made only
// from the units the popup shows, and its cut is still reported with its whole length.
TEST_F(HostileInboxTest, ATenMegabyteLetterIsFetchedWithTheAnswersBlockAndItsBytesOnly)
{
    // Not the 10,485,760 characters of the other tests' letters, nor the size of this
    // test's letter in an earlier repetition in this process (--gtest_repeat): a cut's
    // warning that repeats the one before it is not logged again.
    static size_t s_Runs = 0;
    const size_t size = (GcStressed() ? (1u << 20) + 7 : (10u << 20) + 7) + s_Runs++;
    const std::string body(size, 'M');
    ASSERT_TRUE(m_Server->SetFault("base/inbox/main/",
                                   R"({"call_data": {"broadcast_inbox": [{"message_id": 9, "title": "Long", "sender": "S", )"
                                   R"("expire_time": 4000000000, "message": ")" + body + R"("}], "player_inbox": []}})"));
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    vanta::test::LogCapture log;
    bool done = false;
    const size_t before = GC_get_total_bytes();
    inbox->GetInboxData(objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { done = true; }));
    // The server writes, and the game reads, a 14 MB answer: on a loaded machine (two
    // suites at once) that takes seconds of real time, so each frame gives the network
    // 25 ms, a minute in all before the test gives up.
    ASSERT_TRUE(StepUntil([&] { return done; }, 2400, 25));
    const size_t managed = GC_get_total_bytes() - before;
    ASSERT_EQ(inbox->m_inboxBroadcastObjectList->get_Count(), 1);
    EXPECT_EQ(inbox->m_inboxBroadcastObjectList->get_Item(0)->get_Message()->Length(),
              UlviBase::ServerText::kBodyLength);
    // The block's Base64 text (4/3 of the body, two bytes a unit: 2.7 times the body), the
    // answer as received and as the request's bytes (the encrypted block does not compress)
    // and the decrypted bytes: about six times the body; the answer's whole text, which the
    // response keeps as its raw data, two more. The decrypted bytes made again and each
    // further UTF-16 text of the body (the decoded block, the letter's message) would add
    // five.
    std::printf("a %zu MB letter fetched: %zu kB managed (%.2f times the body)\n", size >> 20, managed / 1024,
                static_cast<double>(managed) / static_cast<double>(size));
    // Under the stress mode the smaller letter's fixed costs (the fetch, the inbox's own
    // objects) weigh more than its copies: the bound holds for the plain run's 10 MB.
    if (!GcStressed())
    {
        EXPECT_LT(managed, size * 9);
    }
    int warned = 0;
    for (const auto& m : log.Messages())
        warned += m.text.rfind("The inbox answer: the field \"message\" holds " + std::to_string(size) +
                                   " characters; the first 2000 are shown",
                               0) == 0;
    EXPECT_EQ(warned, 1);
}
}
