// The inbox screen: its letter column over the inbox service's letters, the time left of
// each row, the envelope and the read report when a letter is opened, the content check's
// retry; on the game bundle's prefabs in a running player on the virtual clock against the
// development server on 127.0.0.1 with the shipped seed.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

#include <cmath>

namespace
{
using namespace popups_test;
using game::InboxLayerHandler;
using game::InboxLetterListItem;
using game::InboxObject;

constexpr double kNow = 1767225600;

class InboxTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        Player()->set_server_time(kNow);
        UseBundlePrefabs({"uilayers/inboxlayer", "uilayers/inboxletterdetailpopup", "uilayers/general_infopopup",
                          "persistent/blocking"});
        Reset();
        Inbox()->m_inboxBroadcastObjectList->Clear();
        Inbox()->m_inboxPlayerObjectList->Clear();
    }
    void TearDown() override
    {
        Reset();
        PopupsFixture::TearDown();
    }
    static void Reset()
    {
        InboxLayerHandler::S() = InboxLayerHandler::Statics{};
        InboxLetterListItem::S() = InboxLetterListItem::Statics{};
    }
    static Ref<game::InboxService> Inbox() { return UlviBase::Service::Get<game::InboxService>(); }
    // A letter of the kind, expiring a day from now unless told otherwise; with gifts of
    // the types given.
    static Ref<InboxObject> Letter(bool broadcast, int32_t id, const std::string& title,
                                   std::initializer_list<const char*> gifts = {}, double left = 86400)
    {
        Ref<InboxObject> letter = objrt::New<InboxObject>();
        letter->message_id = id;
        letter->isBroadcast = broadcast;
        letter->title = S(title);
        letter->sender = S("Morva");
        letter->expire_time = kNow + left;
        if (gifts.size() > 0)
        {
            letter->gift = objrt::New<InboxObject::Gifts>();
            for (const char* type : gifts)
            {
                Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
                gift->type = S(type);
                gift->quantity = 10;
                letter->gift->Add(gift);
            }
        }
        (broadcast ? Inbox()->m_inboxBroadcastObjectList : Inbox()->m_inboxPlayerObjectList)->Add(letter);
        return letter;
    }
    Ref<InboxLayerHandler> Open()
    {
        Popups()->ShowInboxLayer();
        Ref<InboxLayerHandler> layer;
        StepUntil([&] {
            PopupService::GameObjectRef placed = OnlyLayer(Popups(), "InboxLayer");
            layer = Alive(placed) ? placed->GetComponentInChildren<InboxLayerHandler>() : nullptr;
            return Alive(layer) && Titles(layer).size() == static_cast<size_t>(
                                                               InboxLayerHandler::UnclaimedLetters()->get_Count());
        }, 120);
        return layer;
    }
    static std::vector<Ref<InboxLetterListItem>> Rows(const Ref<InboxLayerHandler>& layer)
    {
        std::vector<Ref<InboxLetterListItem>> rows;
        auto items = layer->m_inboxListHandelr->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<VE::GameObject> row = items->get_Item(i); Alive(row) && row->get_activeSelf())
                rows.push_back(row->GetComponent<InboxLetterListItem>());
        return rows;
    }
    static std::vector<std::string> Titles(const Ref<InboxLayerHandler>& layer)
    {
        std::vector<std::string> titles;
        for (const Ref<InboxLetterListItem>& row : Rows(layer))
            titles.push_back(Text(row->m_labelTitle));
        return titles;
    }
    int Sent(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
};

TEST_F(InboxTest, PlayerLettersComeFirstAndAClaimedLetterIsNotListed)
{
    Letter(true, 1, "Broadcast one");
    Letter(true, 2, "Broadcast two");
    Letter(false, 3, "Player one", {"gold"});
    Letter(false, 4, "Claimed", {"gold"})->is_claimed = true;
    // Nothing the letters offer needs a download: the rows come at once.
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    EXPECT_EQ(Titles(layer), (std::vector<std::string>{"Player one", "Broadcast two", "Broadcast one"}));
    EXPECT_EQ(Text(layer->m_inboxTitle), "Inbox");
    Ref<InboxLetterListItem> first = Rows(layer)[0];
    EXPECT_EQ(Text(first->m_labelSender), "From: [FF0000]Morva");
    EXPECT_EQ(Text(first->m_labelTime), "1 days left");
    EXPECT_EQ(Text(first->m_viewBtnLabel), "VIEW");
    EXPECT_EQ(objrt::ToUtf8(first->m_spriteIcon->get_spriteName()), "icon_mail_unread");
    // Three rows fit: the column does not drag.
    EXPECT_FALSE(layer->m_inboxListHandelr->GetComponent<game::MXDraggablePanel>()->get_enabled());
}

TEST_F(InboxTest, FourLettersDrag)
{
    for (int i = 0; i < 4; ++i)
        Letter(false, 10 + i, "Letter " + std::to_string(i));
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    EXPECT_EQ(Titles(layer).size(), 4u);
    EXPECT_TRUE(layer->m_inboxListHandelr->GetComponent<game::MXDraggablePanel>()->get_enabled());
}

TEST_F(InboxTest, TheTimeLeftIsItsLargestUnit)
{
    struct Case
    {
        double seconds;
        int64_t value;
        const char* unit;  // empty: no label
    };
    const Case cases[] = {
        {400 * 86400.0, 1, "YEARS_TEXT"},  {366 * 86400.0, 1, "YEARS_TEXT"},   {365 * 86400.0, 365, "DAYS_TEXT"},
        {3650 * 86400.0, 10, "YEARS_TEXT"}, {3651 * 86400.0, 0, ""},           {1e12, 0, ""},
        {86400, 1, "DAYS_TEXT"},           {90 * 60.0, 1, "HOURS_TEXT"},      {3599, 59, "MINUTES_TEXT"},
        {59.9, 59, "SECONDS_TEXT"},        {0, 0, "SECONDS_TEXT"},             {-30, -30, "SECONDS_TEXT"},
        {std::nan(""), 0, "SECONDS_TEXT"},
    };
    for (const Case& c : cases)
    {
        std::string unit = "unset";
        EXPECT_EQ(InboxLayerHandler::TimeLeftValue(c.seconds, &unit), c.value) << c.seconds;
        EXPECT_EQ(unit, c.unit) << c.seconds;
    }
    Letter(false, 20, "Far", {}, 3651 * 86400.0);
    Letter(false, 21, "Year", {}, 400 * 86400.0);
    Letter(false, 22, "Soon", {}, 90 * 60.0);
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    std::vector<Ref<InboxLetterListItem>> rows = Rows(layer);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Text(rows[0]->m_labelTime), "1 hours left");
    EXPECT_EQ(Text(rows[1]->m_labelTime), "1 years left");
    EXPECT_EQ(Text(rows[2]->m_labelTime), "");
}

TEST_F(InboxTest, OpeningAnUnreadLetterReportsItOnceAndTurnsItsEnvelope)
{
    Letter(false, 30, "Hello");
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    int views = 0;
    InboxLayerHandler::S().OnInboxView =
        objrt::NewDelegate<UlviAction>([&views](Ref<objrt::Array<Ref<System::Object>>>) { ++views; });
    vanta::test::LogCapture log;
    Rows(layer)[0]->OnViewItemClicked();
    ASSERT_TRUE(StepUntil([&] { return Sent("base/inbox/update/") == 1; }));
    EXPECT_EQ(views, 1);
    EXPECT_EQ(Logged(log, "view letter button of 0 is clcicked"), 1);
    EXPECT_TRUE(Inbox()->m_inboxPlayerObjectList->get_Item(0)->IsRead());
    EXPECT_EQ(objrt::ToUtf8(Rows(layer)[0]->m_spriteIcon->get_spriteName()), "icon_mail_read");
    EXPECT_TRUE(Alive(OnlyLayer(Popups(), "InboxLetterDetailPopup")));

    // Opened again: the event, no report.
    Rows(layer)[0]->OnViewItemClicked();
    Step(30);
    EXPECT_EQ(views, 2);
    EXPECT_EQ(Sent("base/inbox/update/"), 1);
}

TEST_F(InboxTest, AFailedDownloadOffersARetryUntilTheHundredAndFirstThenTheWayHome)
{
    Letter(false, 40, "Hello");
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    for (int32_t retries : {0, 100, 101})
    {
        layer->m_retryCount = retries;
        layer->AllDownloadComplete(1);
        Step();
        PopupService::GameObjectRef placed;
        ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed));
        EXPECT_EQ(InfoTexts(placed)[1], retries > 100 ? "Too many downloads failed. Please try again later."
                                                      : "The game data could not be downloaded.")
            << retries;
    }
}
}
