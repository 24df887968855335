// The inbox over an answer of 10^5 letters from the development server on 127.0.0.1: the
// answer is read and the inbox opens within a second with rows only for what its clipped
// column shows.
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "tests/popups/PopupsTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace
{
using namespace popups_test;
using game::InboxLayerHandler;

bool Stressed()
{
    const char* every = std::getenv("OBJRT_GC_STRESS");
    return every && *every && std::string(every) != "0";
}

class HostileInboxTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        Player()->set_server_time(1767225600);
        UseBundlePrefabs({"uilayers/inboxlayer", "uilayers/inboxletterdetailpopup", "uilayers/general_infopopup",
                          "persistent/blocking"});
        Reset();
    }
    void TearDown() override
    {
        Reset();
        PopupsFixture::TearDown();
    }
    static void Reset()
    {
        InboxLayerHandler::S() = InboxLayerHandler::Statics{};
        game::InboxLetterListItem::S() = game::InboxLetterListItem::Statics{};
        game::InboxLetterDetailPopupHandler::S() = game::InboxLetterDetailPopupHandler::Statics{};
    }
};

TEST_F(HostileInboxTest, AHundredThousandLettersOpenTheInboxWithRowsOnlyForWhatIsShown)
{
    const int32_t count = Stressed() ? 1000 : 100000;
    std::ostringstream answer;
    answer << R"({"broadcast_inbox": [)";
    for (int32_t i = 0; i < count; ++i)
        answer << (i ? "," : "") << R"({"message_id": )" << i + 1 << R"(, "title": "Letter )" << i + 1
               << R"(", "sender": "S", "expire_time": 4000000000, "message": "Hello"})";
    answer << R"(], "player_inbox": []})";
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    inbox->m_inboxBroadcastObjectList->Clear();
    inbox->m_inboxPlayerObjectList->Clear();
    const auto start = std::chrono::steady_clock::now();
    game::InboxService::ReadInboxAnswer(answer.str(), inbox->m_inboxBroadcastObjectList, inbox->m_inboxPlayerObjectList);
    const double read = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(inbox->m_inboxBroadcastObjectList->get_Count(), count);
    const auto open = std::chrono::steady_clock::now();
    Popups()->ShowInboxLayer();
    Ref<InboxLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef placed = OnlyLayer(Popups(), "InboxLayer");
        layer = Alive(placed) ? placed->GetComponentInChildren<InboxLayerHandler>() : nullptr;
        return Alive(layer) && layer->m_inboxListHandelr->m_createdItems &&
               layer->m_inboxListHandelr->m_createdItems->get_Count() > 0;
    }, 300));
    const double opened = std::chrono::duration<double>(std::chrono::steady_clock::now() - open).count();
    Ref<game::InboxLetterListHandler> list = layer->m_inboxListHandelr;
    EXPECT_EQ(list->m_dataCount, count);
    EXPECT_LE(list->m_createdItems->get_Count(), list->m_displayItemCnt + 1);
    std::printf("inbox: %d letters read in %.3f s, opened in %.3f s with %d rows\n", count, read, opened,
                list->m_createdItems->get_Count());
    if (!Stressed())
    {
        EXPECT_LT(read, 1.0);
        EXPECT_LT(opened, 1.0);
    }
}
}
