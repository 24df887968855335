// The inbox screen: its letter column over the inbox service's letters, the time left of
// each row, the envelope and the read report when a letter is opened, the content check's
// retry; on the game bundle's prefabs in a running player on the virtual clock against the
// development server on 127.0.0.1 with the shipped seed.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/screens/menus/InboxRewardPopup.h"
#include "game/data/meta/GameConstant.h"
#include "game/plugins/UtilityBinding.h"
#include "game/base/server/ServerService.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/widgets/UILabel.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UISprite.h"
#include "game/content/SqlText.h"
#include "tests/inbox/InboxTestSupport.h"
#include "tests/support/LogCapture.h"
#include "game/base/D.h"

#include <filesystem>
#include <fstream>
#include "api/Material.h"
#include "api/Textures.h"
#include "game/widgets/UITexture.h"
#include "game/base/D.h"
#include <sstream>
#include <cmath>

namespace
{
using namespace inbox_test;
using game::InboxLayerHandler;
using game::InboxLetterListItem;
using game::InboxObject;

// Letters go straight into the two lists of the inbox service, and the screen builds its rows from
// them. A test therefore adds its letters first, calls Open() next, and reads the result through
// Rows() and Titles(). A letter added after Open() is not covered by the wait in there.
class InboxTest : public InboxFixture
{
protected:
    void SetUp() override
    {
        // The popups' own set-up has to run before SetUpInbox(), which starts the server and loads
        // the prefabs named here. If the server did not start, the early return leaves the inbox
        // service untouched.
        PopupsFixture::SetUp();
        if (!SetUpInbox({"uilayers/inboxlayer", "uilayers/inboxletterdetailpopup", "uilayers/inboxrewardpopup",
                         "uilayers/general_infopopup", "persistent/blocking"}))
            return;
        // Both lists start empty, so the rows, their order and their positions depend only on the
        // Letter() calls of the test. One letter left in either list would shift the indexes that
        // the tests use with Rows().
        Inbox()->m_inboxBroadcastObjectList->Clear();
        Inbox()->m_inboxPlayerObjectList->Clear();
    }
    static Ref<game::InboxService> Inbox() { return UlviBase::Service::Get<game::InboxService>(); }
    // A letter of the kind, expiring a day from now unless told otherwise; with gifts of
    // the types given.
    static Ref<InboxObject> Letter(bool broadcast, int32_t id, const std::string& title,
                                   std::initializer_list<const char*> gifts = {}, double left = 86400)
    {
        // The letter that is returned is the same object that goes into the service's list, so a
        // field set by the caller afterwards also changes the listed letter. The first test relies
        // on this when it sets is_claimed on the result.
        Ref<InboxObject> letter = objrt::New<InboxObject>();
        letter->message_id = id;
        letter->isBroadcast = broadcast;
        letter->title = S(title);
        letter->sender = S("Morva");
        // The expiry is a point in time, not a duration: with left = -60 it is 1767225540, a
        // minute before the player's server time, which makes the letter expired.
        letter->expire_time = kNow + left;
        // Without gift types the gift list stays null instead of becoming an empty list, so code
        // that walks the gifts has to test the pointer first.
        if (gifts.size() > 0)
        {
            letter->gift = objrt::New<InboxObject::Gifts>();
            for (const char* type : gifts)
            {
                Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
                gift->type = S(type);
                // Each gift starts at 10. Tests that check a credited or displayed amount either
                // overwrite this or count on it.
                gift->quantity = 10;
                letter->gift->Add(gift);
            }
        }
        (broadcast ? Inbox()->m_inboxBroadcastObjectList : Inbox()->m_inboxPlayerObjectList)->Add(letter);
        return letter;
    }
    // Shows the inbox and steps until the layer is alive and has as many active rows as there are
    // unclaimed letters. With no unclaimed letter the wait ends as soon as the layer is there. The
    // result of the wait is not returned: if the rows never match, the caller still gets the last
    // layer found, so tests check both Alive(layer) and the rows themselves.
    Ref<InboxLayerHandler> Open()
    {
        Popups()->ShowInboxLayer();
        Ref<InboxLayerHandler> layer;
        StepUntil([&] {
            PopupService::GameObjectRef placed = OnlyLayer(Popups(), "InboxLayer");
            layer = Alive(placed) ? placed->GetComponentInChildren<InboxLayerHandler>() : nullptr;
            // The order matters: Titles() reads through the layer, so it may run only after
            // Alive(layer) has held.
            return Alive(layer) && Titles(layer).size() == static_cast<size_t>(
                                                               InboxLayerHandler::UnclaimedLetters()->get_Count());
        }, 120);
        return layer;
    }
    // Walks the created row objects in list order and keeps the active ones, so a row that was
    // made but is switched off does not count. A list handler that has made no item list yet gives
    // an empty result.
    static objrt::RootedVector<Ref<InboxLetterListItem>> Rows(const Ref<InboxLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<InboxLetterListItem>> rows;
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
    // Counts exact matches of the path, so a request to base/inbox/update_currency/ is not counted
    // as one to base/inbox/update/. The count is a running total: a test that claims twice expects
    // 1 and then 2.
    int Sent(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
};

// Covers the order of the column: letters to the player stand above broadcasts, and within a kind
// the one added last comes first, hence "Broadcast two" above "Broadcast one".
TEST_F(InboxTest, PlayerLettersComeFirstAndAClaimedLetterIsNotListed)
{
    Letter(true, 1, "Broadcast one");
    Letter(true, 2, "Broadcast two");
    Letter(false, 3, "Player one", {"gold"});
    Letter(false, 4, "Claimed", {"gold"})->is_claimed = true;
    // Nothing the letters offer needs a download: the rows come at once.
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // Four letters were added and three are expected; the claimed one is missing although it has
    // not expired and still holds its gift.
    EXPECT_EQ(Titles(layer), (std::vector<std::string>{"Player one", "Broadcast two", "Broadcast one"}));
    EXPECT_EQ(Text(layer->m_inboxTitle), "Inbox");
    Ref<InboxLetterListItem> first = Rows(layer)[0];
    EXPECT_EQ(Text(first->m_labelSender), "From: [FF0000]Morva");
    // The default 86400 seconds left make exactly one day. The unit's word does not change with
    // the number, so the text reads "1 days left".
    EXPECT_EQ(Text(first->m_labelTime), "1 days left");
    EXPECT_EQ(Text(first->m_viewBtnLabel), "VIEW");
    EXPECT_EQ(objrt::ToUtf8(first->m_spriteIcon->get_spriteName()), "icon_mail_unread");
    // Three rows fit: the column does not drag.
    EXPECT_FALSE(layer->m_inboxListHandelr->GetComponent<game::MXDraggablePanel>()->get_enabled());
}

// One letter more than the three of the test before, which puts the switch from a fixed to a
// draggable column between three and four rows.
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
    // The cases sit at the edges. 365 days are still days, while 366 become 1 year. 3650 days are
    // the last case with a label, 10 years, and 3651 give 0 with an empty unit. Negative time
    // stays negative in seconds, and a value that is not a number counts as 0 seconds.
    const Case cases[] = {
        {400 * 86400.0, 1, "YEARS_TEXT"},   {366 * 86400.0, 1, "YEARS_TEXT"}, {365 * 86400.0, 365, "DAYS_TEXT"},
        {3650 * 86400.0, 10, "YEARS_TEXT"}, {3651 * 86400.0, 0, ""},          {1e12, 0, ""},
        {86400, 1, "DAYS_TEXT"},            {2 * 86400.0, 2, "DAYS_TEXT"},    {90 * 60.0, 1, "HOURS_TEXT"},
        {3599, 59, "MINUTES_TEXT"},         {60, 1, "MINUTES_TEXT"},          {59.9, 59, "SECONDS_TEXT"},
        {1, 1, "SECONDS_TEXT"},             {0, 0, "SECONDS_TEXT"},           {-30, -30, "SECONDS_TEXT"},
        {std::nan(""), 0, "SECONDS_TEXT"},
    };
    for (const Case& c : cases)
    {
        // Starts with a word that no case expects, so a call that leaves the unit unwritten fails
        // even where an empty unit is expected.
        std::string unit = "unset";
        EXPECT_EQ(InboxLayerHandler::TimeLeftValue(c.seconds, &unit), c.value) << c.seconds;
        EXPECT_EQ(unit, c.unit) << c.seconds;
    }
    Letter(false, 20, "Far", {}, 3651 * 86400.0);
    Letter(false, 21, "Year", {}, 400 * 86400.0);
    Letter(false, 22, "Soon", {}, 90 * 60.0);
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // The last letter added is the first row: "Soon", "Year", "Far". The blank label of the last
    // row is the case above ten years, seen on the screen.
    objrt::RootedVector<Ref<InboxLetterListItem>> rows = Rows(layer);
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
    // The delegate holds a reference to a local variable and stays in the handler's statics until
    // Reset() replaces them in TearDown(). The event must not be raised between the end of the
    // test body and that point.
    InboxLayerHandler::S().OnInboxView =
        objrt::NewDelegate<UlviAction>([&views](Ref<objrt::Array<Ref<System::Object>>>) { ++views; });
    vanta::test::LogCapture log;
    Rows(layer)[0]->OnViewItemClicked();
    // The report reaches the server some frames after the click, so the test steps until the
    // request shows up before it looks at the letter and its icon.
    ASSERT_TRUE(StepUntil([&] { return Sent("base/inbox/update/") == 1; }));
    EXPECT_EQ(views, 1);
    // The log text has to match the game's line letter for letter, spelling included. The number
    // in it is the position of the row, counted from 0.
    EXPECT_EQ(Logged(log, "view letter button of 0 is clcicked"), 1);
    EXPECT_TRUE(Inbox()->m_inboxPlayerObjectList->get_Item(0)->IsRead());
    EXPECT_EQ(objrt::ToUtf8(Rows(layer)[0]->m_spriteIcon->get_spriteName()), "icon_mail_read");
    EXPECT_TRUE(Alive(OnlyLayer(Popups(), "InboxLetterDetailPopup")));

    // Opened again: the event, no report.
    Rows(layer)[0]->OnViewItemClicked();
    // Gives a second report time to reach the server. Without these frames the count below could
    // still be 1 merely because the request was on its way.
    Step(30);
    EXPECT_EQ(views, 2);
    EXPECT_EQ(Sent("base/inbox/update/"), 1);
}

// With nobody listening to the letter view, opening a letter raises nothing and warns of
// nothing; the detail popup shows the letter of the row's position.
class InboxViewEventTest : public InboxTest
{
};

// Opens the same letter twice. The first opening marks it read and sends the report; the second is
// the one measured, since nothing but the view event is left to do.
TEST_F(InboxViewEventTest, OpeningALetterWithNoViewListenerWarnsOfNothing)
{
    Letter(false, 31, "Hello");
    Letter(false, 32, "Again");
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    InboxLayerHandler::S().OnInboxView = nullptr;
    // The game's own lines are written, warnings among them.
    const bool wasOn = D::S().s_enabled;
    // The check for a missing warning says something only while the game writes its log lines, so
    // they are switched on for the clicks and put back to their earlier state afterwards.
    D::S().s_enabled = true;
    vanta::test::LogCapture log;
    objrt::RootedVector<Ref<InboxLetterListItem>> rows = Rows(layer);
    ASSERT_EQ(rows.size(), 2u);
    // Read once (its report goes to the server), then opened again: only the view is left.
    rows[1]->OnViewItemClicked();
    ASSERT_TRUE(StepUntil([&] { return Sent("base/inbox/update/") == 1; }));
    Step(3);
    // Drops the lines of the first opening, so the counts below belong to the second click alone.
    log.Clear();
    rows[1]->OnViewItemClicked();
    Step(3);
    D::S().s_enabled = wasOn;
    EXPECT_EQ(Logged(log, "Attempt to invoke an event with no subscribers"), 0);
    // The counterpart of the zero above: this line from the same click shows that the log was
    // being captured, so the missing warning is not just a silent log.
    EXPECT_EQ(Logged(log, "view letter button of 1 is clcicked"), 1);
    PopupService::GameObjectRef detail = OnlyLayer(Popups(), "InboxLetterDetailPopup");
    ASSERT_TRUE(Alive(detail));
    Ref<game::InboxLetterDetailPopupHandler> handler =
        detail->GetComponentInChildren<game::InboxLetterDetailPopupHandler>();
    ASSERT_TRUE(Alive(handler));
    // Compares the object pointers, not the contents: the popup has to hold the very letter that
    // stands at index 1 of the layer's list, the index of the clicked row.
    EXPECT_EQ(handler->m_inboxObject.Get(), layer->m_inboxObjList->get_Item(1).Get());
}

TEST_F(InboxTest, AFailedDownloadOffersARetryUntilTheHundredAndFirstThenTheWayHome)
{
    Letter(false, 40, "Hello");
    Ref<InboxLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // The three values surround the limit. At 0 and at 100 retries the ordinary download message
    // appears, and at 101 the final one, so the handler's test is "more than 100" and not "100 or
    // more".
    for (int32_t retries : {0, 100, 101})
    {
        layer->m_retryCount = retries;
        layer->AllDownloadComplete(1);
        Step();
        PopupService::GameObjectRef placed;
        ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed));
        // InfoTexts() gives the title at index 0 and the message at index 1.
        EXPECT_EQ(InfoTexts(placed)[1], retries > 100 ? "Too many downloads failed. Please try again later."
                                                      : "The game data could not be downloaded.")
            << retries;
    }
}

// ---- the letter detail popup and its claim

using game::InboxLetterDetailPopupHandler;

// Adds what the tests of a claim need: an account for claims that go to the server, and readers
// for the information popup, the topmost popup and the gift cells. Letters with only gold or units
// are granted without a request, so their tests can do without LogIn().
class LetterDetailTest : public InboxTest
{
protected:
    // A new account at the server: its key in the default block, its session in the keychain.
    void LogIn()
    {
        RestartServerWithAccounts();
        // A failed ASSERT leaves only the function it stands in. The failure is therefore asked
        // for here, and again by each test after LogIn(), or the test would go on without a
        // session.
        if (HasFatalFailure())
            return;
        Ref<UlviBase::HttpResponse> answer = nullptr;
        UlviBase::Service::Get<UlviBase::ServerService>()->Login(
            0, 1798761600, objrt::NewDelegate<UlviAction>([&answer](Ref<objrt::Array<Ref<System::Object>>> args) {
                answer = (*args)[0].As<UlviBase::HttpResponse>();
            }));
        // The callback writes into a local variable by reference, so the function has to stay here
        // until the answer has come.
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(answer->IsSuccess());
        Ref<UlviBase::Dict> login = UlviBase::Json::Deserialize(answer->GetDecodedResponse()).As<UlviBase::Dict>();
        ASSERT_TRUE(login);
        // Gives null for a field that the login answer does not hold, instead of asking the
        // dictionary for a missing key.
        auto text = [&](const char* key) {
            return login->ContainsKey(S(key)) ? login->get_Item(S(key)).As<String>() : Ref<String>(nullptr);
        };
        Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
        // The player key goes to two places, the default block and the keychain, and the session
        // token is stored under that key. All of them have to come from the same login answer.
        block->player_key = text("player_key");
        block->server_identifier = text("server_identifier");
        game::UtilityBinding::storePlayerKey(text("player_key"));
        game::UtilityBinding::storeSessionToken(text("player_key"), text("session_token"));
    }
    std::string Record(const std::string& part)
    {
        std::ifstream in(m_Server->RecordPath());
        std::string all;
        for (std::string line; std::getline(in, line);)
            if (line.find(part) != std::string::npos)
                all += line + "\n";
        return all;
    }
    // The information popup on top, its message; empty without one.
    std::string InfoMessage()
    {
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "General_InfoPopup");
        std::vector<std::string> texts = Alive(top) ? InfoTexts(top) : std::vector<std::string>{};
        // The message is the second text of the popup. Fewer than two texts count as no message,
        // so tests can wait for a non-empty result.
        return texts.size() > 1 ? texts[1] : std::string();
    }
    std::string TopName()
    {
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "");
        return Alive(top) ? objrt::ToUtf8(top->get_name()) : std::string();
    }
    // Like Rows(), this leaves out cells that are switched off. The item component may sit on a
    // child of the created object, so the search goes down into it.
    static objrt::RootedVector<Ref<game::InboxAttachmentListItem>> Cells(const Ref<game::InboxAttachmentListHandler>& grid)
    {
        objrt::RootedVector<Ref<game::InboxAttachmentListItem>> cells;
        auto items = grid->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<VE::GameObject> cell = items->get_Item(i); Alive(cell) && cell->get_activeSelf())
                cells.push_back(cell->GetComponentInChildren<game::InboxAttachmentListItem>());
        return cells;
    }
};

TEST_F(LetterDetailTest, TheClaimChecksRefuseInTheirOrderAndLeaveEverythingAsItWas)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> gifts;
        bool claimed;
        double left;
        bool unitStorageFull;
        const char* message;  // null: granted
        // Null where the label is not compared: without gifts the claim button is hidden.
        const char* claimLabel;
    };
    // The first four cases each trip one refusal. The last one shows that full unit storage does
    // not stop a claim as such: it blocks the consumable item, while gold together with a unit is
    // still granted.
    const Case cases[] = {
        {"no gifts", {}, false, 86400, false, "This letter holds no gift.", nullptr},
        {"claimed", {"gold"}, true, 86400, false, "The gifts of this letter are already claimed.", "OK"},
        {"expired", {"gold"}, false, -60, false, "This letter has expired.", "OK"},
        {"consumable, unit storage full", {"consumable_item"}, false, 86400, true, "Your unit storage is full.",
         "CLAIM"},
        {"gold and a unit, unit storage full", {"gold", "unit"}, false, 86400, true, nullptr, "CLAIM"},
    };
    int id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Closes the popups of the case before, otherwise InfoMessage() or TopName() could read an
        // old one and let the wrong case pass.
        Popups()->CloseAllPopups();
        Step(2);
        // A purchased capacity of minus the default limit cancels that limit out, so the storage
        // counts as full without a single unit being added.
        Player()->unit_inventory_capacity_purchased =
            c.unitStorageFull ? -game::GameConstant::UNITS_INVENTORY_DEFAULT_LIMIT : 0;
        // Each case gets its own id, from 101 upwards, because claimed letters are also remembered
        // in a dictionary of the player and not just in the letter.
        Ref<InboxObject> letter = Letter(false, ++id, c.name, c.gifts, c.left);
        // One of each gift, so the granted case can expect exactly one gold more than before the
        // click.
        for (int32_t i = 0; letter->gift && i < letter->gift->get_Count(); ++i)
            letter->gift->get_Item(i)->quantity = 1;
        letter->is_claimed = c.claimed;
        const uint32_t gold = Player()->GetGold();
        Ref<InboxLetterDetailPopupHandler> detail = Detail(letter);
        ASSERT_TRUE(Alive(detail));
        // Despite its name this label shows the letter's title: the title is the case's name,
        // while the sender of these letters is "Morva".
        EXPECT_EQ(Text(detail->m_labelSender), c.name);
        EXPECT_EQ(detail->m_claimButton->get_activeSelf(), c.gifts.size() > 0);
        if (c.claimLabel)
        {
            EXPECT_EQ(Text(detail->m_LabelClaim), c.claimLabel);
        }
        detail->OnCollectBtnClicked();
        Step(2);
        if (c.message)
        {
            EXPECT_EQ(InfoMessage(), c.message);
            EXPECT_EQ(Player()->GetGold(), gold);
            // A refusal leaves the claimed state as it was, which is true for the letter claimed
            // beforehand and false for the others.
            EXPECT_EQ(letter->IsRewardClaimed(), c.claimed);
            EXPECT_TRUE(Alive(detail));
        }
        else
        {
            EXPECT_EQ(Player()->GetGold(), gold + 1);
            EXPECT_TRUE(letter->IsRewardClaimed());
            // Only the start of the name is compared: rfind with position 0 gives 0 exactly when
            // the name begins with the text.
            EXPECT_EQ(TopName().rfind("InboxRewardPopup", 0), 0u) << TopName();
        }
    }
    Player()->unit_inventory_capacity_purchased = 0;
    // Counts over all five cases: four were refused on the device, and the gold and the unit were
    // granted without asking the server.
    EXPECT_EQ(Sent("base/inbox/update_currency/"), 0);
}

// Follows one letter through two claims, then a gold letter. Premium currency needs the server,
// which knows the letter by its id, so the id has to be that of the seed's letter.
TEST_F(LetterDetailTest, GemsAreCreditedByTheServerAndA904ForALetterNotClaimedHereIsGranted)
{
    LogIn();
    if (HasFatalFailure())
        return;
    // The seed's "Gems for you" (player letter 2).
    Ref<InboxObject> gems = Letter(false, 2, "Gems for you", {"premium_currency"});
    int claims = 0;
    std::vector<int32_t> claimedIds;
    // Counts the claim clicks and collects the letter ids, which the event passes as the second of
    // its two arguments. The event comes with the click and does not depend on how the server
    // answers.
    InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked =
        objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
            ++claims;
            if (args && args->Length() == 2)
                claimedIds.push_back(objrt::Unbox<int32_t>((*args)[1]));
        });
    Ref<InboxLetterDetailPopupHandler> detail = Detail(gems);
    ASSERT_TRUE(Alive(detail));
    detail->OnCollectBtnClicked();
    ASSERT_TRUE(StepUntil([&] { return gems->IsRewardClaimed(); }, 2000)) << InfoMessage();
    // The gift made by Letter() says 10, yet the balance checked next is 500 + 50 = 550 and not
    // 510: the amount comes from the server's answer, not from the letter on the device.
    EXPECT_EQ(Sent("base/inbox/update_currency/"), 1);
    // The server's balances come with its answer: a new account's 500 gems and the letter's 50.
    EXPECT_EQ(Player()->premium_currency, 550);
    EXPECT_EQ(TopName().rfind("InboxRewardPopup", 0), 0u) << TopName();

    // The same letter again on a device that has not marked it claimed: the server answers
    // 904, the gifts are applied here and the reward popup opens.
    Popups()->CloseAllPopups();
    Step(2);
    // Forgets the claim on the device while the server still has it on record. A new letter object
    // alone would not do, since the dictionary remembers the id.
    Player()->inboxPlayerClaimedDictionary->Clear();
    Ref<InboxObject> again = Letter(false, 2, "Gems for you", {"premium_currency"});
    // Makes sure of the starting point: a letter already seen as claimed would be refused on the
    // device and the second request would never be sent.
    ASSERT_FALSE(again->IsRewardClaimed());
    detail = Detail(again);
    ASSERT_TRUE(Alive(detail));
    detail->OnCollectBtnClicked();
    ASSERT_TRUE(StepUntil([&] { return again->IsRewardClaimed(); }, 2000));
    EXPECT_EQ(Sent("base/inbox/update_currency/"), 2);
    EXPECT_EQ(TopName().rfind("InboxRewardPopup", 0), 0u) << TopName();
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(claimedIds, (std::vector<int32_t>{2, 2}));

    // Gold only: no request.
    Popups()->CloseAllPopups();
    Step(2);
    Ref<InboxObject> gold = Letter(false, 3, "Gold", {"gold"});
    detail = Detail(gold);
    detail->OnCollectBtnClicked();
    // A few frames are enough, as the gold is applied without waiting for the server. The request
    // count below therefore stays at the 2 of the gem claims.
    Step(5);
    EXPECT_TRUE(gold->IsRewardClaimed());
    EXPECT_EQ(Sent("base/inbox/update_currency/"), 2);
}

TEST_F(LetterDetailTest, AnUnknownLetterIsRefusedByTheServerAndNothingIsGranted)
{
    LogIn();
    if (HasFatalFailure())
        return;
    Ref<InboxObject> letter = Letter(false, 777, "Unknown", {"arena_coin"});
    Ref<InboxLetterDetailPopupHandler> detail = Detail(letter);
    ASSERT_TRUE(Alive(detail));
    detail->OnCollectBtnClicked();
    // Waits for the request and for the message, since the request is recorded before its answer
    // has been shown. The message alone would not prove that the refusal came from the server.
    ASSERT_TRUE(StepUntil([&] { return Sent("base/inbox/update_currency/") == 1 && !InfoMessage().empty(); }, 2000));
    EXPECT_EQ(InfoMessage(), "This letter has expired.");
    EXPECT_FALSE(letter->IsRewardClaimed());
    // The input block has to be lifted after a refusal as well, or the player could not go on.
    EXPECT_FALSE(Popups()->get_IsBlocking());
}

// Opens the reward popup directly, without a claim. Two gifts get amounts of their own, 5 and 7,
// so that a cell filled from the wrong gift shows up in the list of quantities.
TEST_F(LetterDetailTest, TheGiftGridFillsItsRowsAndEachCellByItsType)
{
    Ref<InboxObject> letter = Letter(false, 50, "Many", {"gold", "unit_shard", "equipment", "unit", "energy", "mystery",
                                                         "premium_currency"});
    letter->gift->get_Item(1)->quantity = 5;
    letter->gift->get_Item(5)->quantity = 7;
    Ref<VE::GameObject> reward = Popups()->ShowInboxRewardPopup(letter);
    Step(2);
    ASSERT_TRUE(Alive(reward));
    Ref<game::InboxRewardPopup> popup = reward->GetComponentInChildren<game::InboxRewardPopup>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Text(popup->m_titleLabel), "You received");
    objrt::RootedVector<Ref<game::InboxAttachmentListItem>> cells = Cells(popup->m_attachmentListHandler);
    ASSERT_EQ(cells.size(), 7u);
    // Four a row: the fifth cell starts the second row under the first.
    std::vector<float> ys;
    for (const auto& cell : cells)
        ys.push_back(cell->get_transform()->get_localPosition().y);
    // Cells 0 to 3 share one height and cells 4 to 6 another. The second height has to be the
    // smaller one, because y grows upwards.
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(ys[i], ys[0]) << i;
    for (int i = 5; i < 7; ++i)
        EXPECT_FLOAT_EQ(ys[i], ys[4]) << i;
    EXPECT_LT(ys[4], ys[0]);
    std::vector<std::string> quantities;
    for (const auto& cell : cells)
        quantities.push_back(Text(cell->m_LabelQty));
    // The shard's amount carries the marker "{S}" behind the number. The type "mystery" still gets
    // a cell with its plain amount, 7.
    EXPECT_EQ(quantities, (std::vector<std::string>{"10", "5{S}", "10", "10", "10", "7", "10"}));
    EXPECT_TRUE(cells[2]->m_spriteFrame->get_gameObject()->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(cells[2]->m_spriteFrame->get_spriteName()), "non-element_frame");
    EXPECT_FALSE(cells[3]->m_spriteFrame->get_gameObject()->get_activeSelf());

    // A recycled cell: a unit after an item hides the frame the item showed.
    Ref<game::InboxAttachmentListItem> cell = cells[2];
    Ref<game::Attachments> unitAfterItem = objrt::New<game::Attachments>();
    unitAfterItem->Add(objrt::New<game::Attachment>(letter, S("equipment"), 1u));
    unitAfterItem->Add(objrt::New<game::Attachment>(letter, S("unit"), 1u));
    // The cell is given a list of its own, and popuplateData() takes an index into it: 0 is the
    // equipment, 1 the unit.
    cell->m_attachmentList = unitAfterItem;
    cell->popuplateData(0);
    // Has to hold before the second fill, otherwise a frame that was never shown would pass the
    // check for a hidden one.
    EXPECT_TRUE(cell->m_spriteFrame->get_gameObject()->get_activeSelf());
    cell->popuplateData(1);
    EXPECT_FALSE(cell->m_spriteFrame->get_gameObject()->get_activeSelf());
}

// The server's letter decides how many gifts there are, not how many cells are made.
TEST_F(LetterDetailTest, ALetterOfManyGiftsMakesABoundedPoolOfCells)
{
    Ref<InboxObject> letter = Letter(false, 51, "Crowded", {"gold"});
    // Adds the same gift object 500 times to the one already there, so the list holds 501 entries.
    for (int i = 0; i < 500; ++i)
        letter->gift->Add(letter->gift->get_Item(0));
    Ref<VE::GameObject> reward = Popups()->ShowInboxRewardPopup(letter);
    Step(2);
    ASSERT_TRUE(Alive(reward));
    Ref<game::InboxRewardPopup> popup = reward->GetComponentInChildren<game::InboxRewardPopup>();
    ASSERT_TRUE(Alive(popup));
    // The number of cells made stops at kMaxGiftCells, while the data count still covers all 501
    // gifts, so none is dropped from the list.
    EXPECT_EQ(popup->m_attachmentListHandler->m_createdItemCnt, game::InboxAttachmentListHandler::kMaxGiftCells);
    EXPECT_EQ(popup->m_attachmentListHandler->m_dataCount, 501);
}

// A letter's banner, once its file is in the banner folder, is loaded into a texture of its
// own and shown on a material of its own with the plain transparent shader, pixel-perfect.
class LetterBannerTest : public LetterDetailTest
{
};

// Prepares the shader and the picture file first, then loads the banner through the popup. Both
// have to be in place before loadBannerTexture() runs, as it looks for them itself.
TEST_F(LetterBannerTest, ALoadedBannerShowsOnItsOwnTransparentMaterialPixelPerfect)
{
    // The game bundle's plain transparent shader.
    {
        std::ifstream in(VANTA_DEVSERVER_SEEDS "/../game/shaders/Transparent.shader", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        AddShader("Unlit/Transparent", text.str());
    }
    // A 40 x 10 picture in the banner folder.
    Ref<VE::Texture2D> picture = objrt::New<VE::Texture2D>(40, 10);
    // One flat colour is enough, because the test checks the size and not the pixels. The sides
    // differ, 40 and 10, so a swap of width and height would be noticed.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 40; ++x)
            picture->SetPixel(x, y, VE::Color(0.2f, 0.6f, 0.9f, 1.0f));
    picture->Apply();
    Ref<objrt::Array<uint8_t>> png = picture->EncodeToPNG();
    ASSERT_TRUE(png && png->Length() > 0);
    const std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_BannerPath());
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the letter looks for it. The name is appended without a separator, which means
    // the folder path has to end in one.
    std::ofstream(folder + "letter-banner.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->Data()), png->Length());

    Ref<InboxObject> letter = Letter(false, 90, "With a banner", {"gold"});
    letter->image = S("http://127.0.0.1/banners/letter-banner.png");
    // The file is found by the last part of the image's address, which has to equal the name
    // written above.
    ASSERT_TRUE(letter->CheckBannerFileExists());
    Ref<VE::GameObject> layer = Popups()->ShowInboxLetterDetailPopup();
    Step(2);
    ASSERT_TRUE(Alive(layer));
    Ref<InboxLetterDetailPopupHandler> popup = layer->GetComponentInChildren<InboxLetterDetailPopupHandler>();
    ASSERT_TRUE(Alive(popup) && Alive(popup->m_bannerTexture));
    // Sets the letter by hand instead of calling initLetter(), so that the banner is the only
    // thing this test loads for it.
    popup->m_inboxObject = letter;
    popup->loadBannerTexture();
    Ref<game::UITexture> banner = popup->m_bannerTexture;
    // The load takes some frames. The material may exist before its texture does, so both are
    // waited for.
    ASSERT_TRUE(StepUntil([&] { return banner->get_material() && banner->get_material()->get_mainTexture(); }, 200));
    EXPECT_TRUE(banner->get_enabled());
    Ref<VE::Material> material = banner->get_material();
    ASSERT_TRUE(Alive(material->get_shader()));
    EXPECT_EQ(objrt::ToUtf8(material->get_shader()->get_name()), "Unlit/Transparent");
    Ref<VE::Texture> shown = material->get_mainTexture();
    EXPECT_EQ(shown->get_width(), 40);
    EXPECT_EQ(shown->get_height(), 10);
    const VE::Vector3 scale = banner->get_transform()->get_localScale();
    // Pixel-perfect means that the local scale equals the size of the picture, 40 by 10.
    EXPECT_EQ(scale.x, 40.0f);
    EXPECT_EQ(scale.y, 10.0f);
}

TEST(InboxBannerName, OnlyAPlainFileNameIsWrittenIntoTheBannerFolder)
{
    struct Case
    {
        std::u16string name;
        bool safe;
    };
    // Refused are the empty name, the two folder names "." and "..", and names with a slash, a
    // backslash or a line break. "...png" is accepted: it begins with dots but is neither of the
    // two folder names.
    const Case cases[] = {{u"banner.png", true}, {u"", false},        {u".", false},     {u"..", false},
                          {u"a\\b.png", false},  {u"a/b.png", false}, {u"a\nb", false}, {u"...png", true}};
    for (const Case& c : cases)
        EXPECT_EQ(InboxLetterDetailPopupHandler::IsSafeBannerName(c.name), c.safe);
}
}


namespace
{
// A letter whose body is 10 MB: the inbox keeps the first part the popup shows (one
// warning), and the popup's label draws it within its panel's bound.
using LongLetterTest = LetterDetailTest;

// Feeds the answer's text straight to the reader, without the server. The log capture starts
// before that, so it covers the reading as well as the drawing of the popup.
TEST_F(LongLetterTest, ATenMegabyteBodyIsCutWhereTheAnswerIsReadAndTheLetterShows)
{
    vanta::test::LogCapture log;
    // 10 << 20 is 10485760, the number of characters that the expected warning names.
    const std::string body(10 << 20, 'M');
    // The expiry is cast to a whole number because to_string() of a double would add decimals; the
    // answer then holds 1767312000.
    const std::string answer = R"({"broadcast_inbox": [{"message_id": 9, "title": "Long", "sender": "S", "expire_time": )" +
                               std::to_string(static_cast<int64_t>(kNow + 86400)) + R"(, "message": ")" + body +
                               R"("}], "player_inbox": []})";
    Ref<game::InboxList> broadcast = objrt::New<game::InboxList>();
    Ref<game::InboxList> personal = objrt::New<game::InboxList>();
    game::InboxService::ReadInboxAnswer(answer, broadcast, personal);
    ASSERT_EQ(broadcast->get_Count(), 1);
    Ref<InboxObject> letter = broadcast->get_Item(0);
    // The cut is made while the answer is read, so the letter itself already holds the short text
    // before a popup exists.
    EXPECT_EQ(letter->get_Message()->Length(), UlviBase::ServerText::kBodyLength);
    int warnings = 0, tooMany = 0, refused = 0;
    Ref<InboxLetterDetailPopupHandler> detail = Detail(letter);
    ASSERT_TRUE(Alive(detail));
    Step(3);
    for (const auto& m : log.Messages())
    {
        warnings += m.text.rfind("The inbox answer: the field \"message\" holds 10485760 characters", 0) == 0;
        tooMany += m.text.rfind("Too many vertices on one panel", 0) == 0;
        refused += m.text.find("refuses a text of") != std::string::npos;
    }
    // Exactly one warning for reading and showing together: the popup receives a text that is
    // already cut and has no reason to warn again.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(tooMany, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(objrt::ToUtf8(detail->m_labelMessage->get_text()), std::string(UlviBase::ServerText::kBodyLength, 'M'));
}
}

namespace
{
// An inbox answer that came and could not be read says it was refused; only one that never
// came says the server cannot be reached. The log line says which.
class RefusedInboxAnswerTest : public LetterDetailTest
{
protected:
    // Takes the expected wording from the game's own texts by key, so the comparison follows them
    // when they change.
    static std::string Key(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }
    std::vector<std::string> Info()
    {
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "General_InfoPopup");
        return Alive(top) ? InfoTexts(top) : std::vector<std::string>{};
    }
};

TEST_F(RefusedInboxAnswerTest, EachFailureSaysWhetherTheAnswerCameAndWasRefusedOrNeverCame)
{
    LogIn();
    if (HasFatalFailure())
        return;
    const std::string error = Key("POPUP_ERROR_TEXT"), refused = Key("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
    const std::string lost = Key("POPUP_CONNECTION_ERROR_TEXT"), lostText = Key("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
    // Each row puts a fault on one request and names the start of the log line and the popup that
    // must follow. The two "no answer" rows differ: a lost inbox fetch stays silent for the
    // player, while a lost claim shows the connection error.
    const struct
    {
        const char* name;
        bool claim; // the letter's claim, else the inbox's fetch
        const char* fault;
        const char* logged;
        std::string title, message; // empty: no popup
    } cases[] = {
        {"fetch, too large", false, R"({"body": "bomb"})",
         "The inbox answer came and is refused: it could not be read or was too large", error, refused},
        {"fetch, not readable", false, R"({"body": "not-zlib"})",
         "The inbox answer came and is refused: it could not be read or was too large", error, refused},
        {"fetch, no answer", false, R"({"http_status": 503})", "The inbox request got no answer: ", "", ""},
        {"claim, too large", true, R"({"body": "bomb"})",
         "The letter's claim answer came and is refused: it could not be read or was too large", error, refused},
        {"claim, no answer", true, R"({"http_status": 503})", "The letter's claim request got no answer: ", lost,
         lostText},
    };
    int id = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Popups()->CloseAllPopups();
        Step(2);
        // A new capture for each round, so a line logged in the round before cannot end this
        // round's wait.
        vanta::test::LogCapture log;
        // Compares only the beginning, because the "no answer" lines go on with details after the
        // colon.
        auto logged = [&] {
            for (const auto& m : log.Messages())
                if (m.text.rfind(c.logged, 0) == 0)
                    return true;
            return false;
        };
        // Stays null in the rounds that fetch the inbox, which is how the claim check further down
        // knows to skip them.
        Ref<InboxObject> letter;
        if (c.claim)
        {
            // The fault has to be in place before the click sends the claim. The gift is premium
            // currency because gold would be granted without any request.
            ASSERT_TRUE(m_Server->SetFault("base/inbox/update_currency/", c.fault));
            letter = Letter(false, ++id, "Gems", {"premium_currency"});
            Ref<InboxLetterDetailPopupHandler> detail = Detail(letter);
            ASSERT_TRUE(Alive(detail));
            detail->OnCollectBtnClicked();
        }
        else
        {
            ASSERT_TRUE(m_Server->SetFault("base/inbox/main/", c.fault));
            UlviBase::Service::Get<game::InboxService>()->GetInboxData(nullptr);
        }
        ASSERT_TRUE(StepUntil(logged, 2000));
        // The wait ends on the log line, so a few more frames let the popup appear, or show that
        // none does.
        Step(3);
        const std::vector<std::string> info = Info();
        if (c.title.empty())
        {
            EXPECT_TRUE(info.empty());
        }
        else
        {
            ASSERT_GE(info.size(), 2u);
            EXPECT_EQ(info[0], c.title);
            EXPECT_EQ(info[1], c.message);
        }
        if (letter)
        {
            // Neither a refused nor a missing answer may count as a claim; the letter stays open
            // for another try.
            EXPECT_FALSE(letter->IsRewardClaimed());
        }
        EXPECT_FALSE(Popups()->get_IsBlocking());
    }
}
}
