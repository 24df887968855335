// The news popup: rows lowest weight first and stacked by their measured height, the
// first selected a frame after opening and marked read, the minute countdown, the go
// links (those without a target do nothing) and the back key.
#include "api/YieldInstructions.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/menus/NewsDetailHandler.h"
#include "game/screens/menus/NewsHeaderObject.h"
#include "game/screens/popups/ConvertGoldPopupHandler.h"
#include "game/screens/popups/NewsPopupHandler.h"
#include "game/content/SqlText.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "game/content/ResourceService.h"
#include "game/base/D.h"
#include "api/Physics.h"

#include <filesystem>
#include <fstream>
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using NewsLayer = PopupService::GameObjectRef;
using NewsList = game::NewsPopupHandler::NewsList;

// Handed to the popup as the current time in seconds, so the expected times left do not depend on
// the machine's clock.
constexpr double kNow = 1798675200;  // 2026-12-31 00:00 UTC

// SetUp builds a small popup prefab from a list, one template row and a detail pane; Open passes
// the news and kNow to the popup service and returns the handler on top of the stack. Tests then
// step frames, since the first Start calls and the first selection happen there, and read the
// outcome back through Rows or the pane. Tests that measure text or colliders swap in the bundle's
// prefab first. The click, link and back-key events are static, so a handler left on one would
// outlive its test.
class NewsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        game_test::InstallMasterData({"gold_conversion_draw", "gold_conversion_level", "vip_info", "game_variables"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        Ref<VE::GameObject> root = Prefab("NewsPopup");
        Ref<game::NewsPopupHandler> handler = root->AddComponent<game::NewsPopupHandler>();
        Ref<VE::GameObject> list = Make("NewsList", root);
        Ref<VE::GameObject> row = Make("Template", list);
        Ref<game::NewsHeaderObject> header = row->AddComponent<game::NewsHeaderObject>();
        Ref<game::UISprite> strip = Make("Strip", row)->AddComponent<game::UISprite>();
        // The scale is the strip's size: its height of 36 is what the popup measures as the
        // distance between rows.
        strip->get_transform()->set_localScale(VE::Vector3{228, 36, 1});
        header->m_titleLabel = Make("Title", row)->AddComponent<game::UILabel>();
        header->m_timeLabel = Make("Time", row)->AddComponent<game::UILabel>();
        header->m_newLabel = Make("New", row)->AddComponent<game::UILabel>();
        header->m_selectedFrame = Make("Frame", row);
        // Off in the template, so a frame found on in a row means that the row was selected.
        header->m_selectedFrame->SetActive(false);
        Ref<VE::GameObject> detail = Make("Detail", root);
        Ref<game::NewsDetailHandler> pane = detail->AddComponent<game::NewsDetailHandler>();
        pane->m_titleLabel = Make("Title", detail)->AddComponent<game::UILabel>();
        // A leftover text makes the clearing visible: with an empty label, a pane that never
        // emptied itself would pass too.
        pane->m_titleLabel->set_text(S("from the prefab"));
        pane->m_button = Make("Go", detail);
        handler->m_newsListPanel = list;
        // The template is itself a child of the list, so Rows counts it until the popup hides it.
        handler->m_templateObject = row;
        handler->m_newsDetailHandler = pane;
        Ref<game::MainScreenSceneHandler> home = Make("MainScreenScene")->AddComponent<game::MainScreenSceneHandler>();
        // No real count is negative, so a later value shows that the popup wrote the counter.
        home->m_newsCounter = -1;
        // Only the news counter is read here; disabled, the home screen hears no
        // screen events (the back key among them).
        home->set_enabled(false);
    }
    // The expiry is an absolute time, given by the tests as kNow plus the seconds left. The
    // default link of 0 means that the pane shows no go button.
    static Ref<game::NewsData> Item(int32_t id, int32_t weight, double expires, int32_t link = 0)
    {
        Ref<game::NewsData> item = objrt::New<game::NewsData>();
        item->news_id = id;
        item->weight = weight;
        item->title = S("News " + std::to_string(id));
        item->time = kNow - 100;
        item->expire_time = expires;
        item->link = link;
        return item;
    }
    // The popup sorts the list it is given, so after this call the caller's indexes follow the
    // weights, not the order of the Add calls.
    Ref<game::NewsPopupHandler> Open(Ref<NewsList> items)
    {
        Popups()->ShowNewsPopup(items, kNow);
        NewsLayer layer = Popups()->m_popupStack->Peek();
        return layer->GetComponentInChildren<game::NewsPopupHandler>();
    }
    // The active rows under the list: name, position y, selected.
    struct Row
    {
        // The row object is named by the news id, such as "102".
        std::string name;
        float y;
        bool selected;
        std::string time;
        // Compares every field, y exactly: a third row must lie at precisely twice the pitch of
        // the second.
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> Rows(const Ref<game::NewsPopupHandler>& popup)
    {
        std::vector<Row> rows;
        Ref<VE::Transform> list = popup->m_newsListPanel->get_transform();
        // Rows come in child order and are not sorted by y, so a test sees both the order of
        // creation and the positions.
        for (int32_t i = 0; i < list->get_childCount(); ++i)
        {
            Ref<VE::Transform> row = list->GetChild(i);
            if (!row->get_gameObject()->get_activeSelf())
                continue;
            // Read without a null check: every active child of the list needs a header with its
            // frame and time label.
            Ref<game::NewsHeaderObject> header = row->get_gameObject()->GetComponent<game::NewsHeaderObject>();
            rows.push_back({objrt::ToUtf8(row->get_name()), row->get_localPosition().y,
                            header->m_selectedFrame->get_activeSelf(),
                            objrt::ToUtf8(header->m_timeLabel->get_text())});
        }
        return rows;
    }
    // A minute of game time, in frames of a third of a second.
    void Minute() { Frames(181, 20); }
    // Raises the link event itself instead of tapping a go button, so a test can try any link
    // whatever the shown news carries. Listeners get the link first and the chapter second, both
    // boxed.
    void Link(int32_t link, int32_t chapter = 0)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(link);
        (*args)[1] = objrt::Box(chapter);
        VantaExtensions::DelegateExtensions::InvokeEvent(game::NewsDetailHandler::S().OnNewsLinkButtonClicked, args);
    }
};

TEST_F(NewsTest, AnEmptyListMakesNoRowsAndAnEmptyDetail)
{
    // An empty list, not null: the popup still opens and runs with nothing to select.
    Ref<game::NewsPopupHandler> popup = Open(objrt::New<NewsList>());
    Step(2);
    EXPECT_TRUE(Rows(popup).empty());
    EXPECT_EQ(objrt::ToUtf8(popup->m_newsDetailHandler->m_titleLabel->get_text()), "") << "the pane starts empty";
    Minute();
    // Minute steps 181 frames of a third of a second, about 60.3 seconds. That passes one whole
    // minute and stays far from the second, so the time moves by exactly 60.
    EXPECT_EQ(popup->m_currentTime, kNow + 60) << "the countdown still runs";
}

// A row and a pane filled (and the row selected) in the frame they are made keep what
// they show through their first Start; a pane shown nothing is emptied by it.
TEST_F(NewsTest, AHeaderAndADetailFilledBeforeTheirStartKeepIt)
{
    Ref<VE::GameObject> row = Make("Row");
    Ref<game::NewsHeaderObject> header = row->AddComponent<game::NewsHeaderObject>();
    header->m_titleLabel = Make("Title", row)->AddComponent<game::UILabel>();
    header->m_selectedFrame = Make("Frame", row);
    Ref<VE::GameObject> detail = Make("Pane");
    Ref<game::NewsDetailHandler> pane = detail->AddComponent<game::NewsDetailHandler>();
    pane->m_titleLabel = Make("Title", detail)->AddComponent<game::UILabel>();
    pane->m_messageLabel = Make("Message", detail)->AddComponent<game::UILabel>();
    Ref<game::NewsData> item = Item(7, 1, kNow + 3600);
    item->content = S("Seven's text");
    // The header and the pane are filled and the row is selected before any frame runs, so their
    // Start comes afterwards and must not reset them.
    header->Init(item, kNow);
    header->Selected();
    pane->Init(item);
    Ref<VE::GameObject> other = Make("OtherPane");
    Ref<game::NewsDetailHandler> empty = other->AddComponent<game::NewsDetailHandler>();
    empty->m_titleLabel = Make("Title", other)->AddComponent<game::UILabel>();
    empty->m_titleLabel->set_text(S("from the prefab"));
    // This frame is left active, unlike the prefab's, so only the header's Start can turn it off.
    Ref<VE::GameObject> unselected = Make("Frame", Make("OtherRow"));
    // Climbs from the frame to its parent, the row, because the nested Make returned only the
    // frame.
    Ref<game::NewsHeaderObject> plain = unselected->get_transform()->get_parent()->get_gameObject()
                                            ->AddComponent<game::NewsHeaderObject>();
    plain->m_selectedFrame = unselected;
    // The first Start calls run within these frames; the checks below would prove nothing before
    // them.
    Step(2);
    EXPECT_TRUE(header->m_selectedFrame->get_activeSelf()) << "selected before its Start";
    EXPECT_EQ(Text(header->m_titleLabel), "News 7");
    EXPECT_EQ(Text(pane->m_titleLabel), "News 7");
    EXPECT_EQ(Text(pane->m_messageLabel), "Seven's text");
    EXPECT_EQ(Text(empty->m_titleLabel), "") << "a pane shown nothing starts empty";
    EXPECT_FALSE(plain->m_selectedFrame->get_activeSelf()) << "a row never selected starts unselected";
}

TEST_F(NewsTest, TheLowestWeightComesFirstIsSelectedAFrameLaterAndIsMarkedRead)
{
    Ref<NewsList> items = objrt::New<NewsList>();
    // Weights 3, 1 and 2 are added out of order, so the rows must come as 102, 103, 101. This one
    // has 2 days, 3 hours and 30 minutes left.
    items->Add(Item(101, 3, kNow + 2 * 86400 + 3 * 3600 + 30 * 60));
    // The extra 30 seconds keep the time away from the edge of a minute: 5h 10m now, and 5h 9m
    // after one minute has passed.
    items->Add(Item(102, 1, kNow + 5 * 3600 + 10 * 60 + 30));
    // One second past its expiry, the news is still listed; only its time text changes.
    items->Add(Item(103, 2, kNow - 1));
    Ref<game::NewsPopupHandler> popup = Open(items);
    EXPECT_EQ(objrt::ToUtf8(items->get_Item(0)->title), "News 102") << "the caller's list, sorted in place";
    // Marked while opening, before any frame is stepped; the visible selection follows a frame
    // later.
    EXPECT_TRUE(Player()->newsReadList->Contains(102));
    EXPECT_FALSE(Player()->newsReadList->Contains(101));
    std::vector<Row> rows = Rows(popup);
    ASSERT_EQ(rows.size(), 4u) << "the template is still active before Start";
    // In this frame the template is hidden and the first row's frame comes on.
    Step(1);
    rows = Rows(popup);
    ASSERT_EQ(rows.size(), 3u);
    // Stacked down by the measured height of a row (its 36-unit strip).
    const float pitch = -rows[1].y;
    // The first row lies at 0 and the others below it, so the second row's negated y is the pitch.
    // The tolerance allows for a measured height instead of a fixed one.
    EXPECT_NEAR(pitch, 36.0f, 1.0f);
    EXPECT_EQ(rows[0], (Row{"102", 0, true, "5h 10m left"}));
    EXPECT_EQ(rows[1], (Row{"103", -pitch, false, "Expired"}));
    // Only the two largest units are shown, so the 30 minutes are dropped.
    EXPECT_EQ(rows[2], (Row{"101", -2 * pitch, false, "2d 3h left"}));
    EXPECT_EQ(objrt::ToUtf8(popup->m_newsDetailHandler->m_titleLabel->get_text()), "News 102");
    // Link 0: no go button; a news with a link shows it.
    EXPECT_FALSE(popup->m_newsDetailHandler->m_button->get_activeSelf());
    // The pane is filled directly with a news that is not in the list; the list and its selection
    // stay as they are.
    popup->m_newsDetailHandler->Init(Item(104, 4, kNow + 60, 3));
    EXPECT_TRUE(popup->m_newsDetailHandler->m_button->get_activeSelf());
    popup->m_newsDetailHandler->Init(items->get_Item(0));
    // Three news less the one marked read leaves 2: the expired one still counts as unread.
    EXPECT_EQ(VE::GameObject::Find(S("MainScreenScene"))->GetComponent<game::MainScreenSceneHandler>()->m_newsCounter, 2);

    // A minute later every header's time left is a minute less.
    Minute();
    rows = Rows(popup);
    EXPECT_EQ(rows[0].time, "5h 9m left");
    // 2 days, 3 hours and 29 minutes remain, so the shown text does not change, unlike the first
    // row's.
    EXPECT_EQ(rows[2].time, "2d 3h left");
    EXPECT_EQ(popup->m_currentTime, kNow + 60);
}

TEST_F(NewsTest, LinksWithoutATargetDoNothingAndTheGoldConverterNeedsTheStatusBar)
{
    // This only makes the prefab available. No status bar is on screen until ShowStatusLayer
    // below, and the first try of link 9 depends on that.
    Prefab("StatusLayer")->AddComponent<game::StatusLayerHandler>();
    Prefab("ConvertGoldUi")->AddComponent<game::ConvertGoldPopupHandler>();
    Ref<NewsList> items = objrt::New<NewsList>();
    items->Add(Item(1, 1, kNow + 3600, 9));
    Open(items);
    Step(1);
    // These links must leave the news popup alone on the stack; each is followed by a frame, so a
    // delayed change would show as well.
    for (int32_t link : {0, 6, 7, 10, 11})
    {
        Link(link);
        Step(1);
        EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << link;
    }
    Link(9);
    Step(1);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "no status bar: the popup stays";
    Popups()->ShowStatusLayer(true, true, true, MorvaLayer::Popup4);
    // A fresh list just before the link starts the record of handler calls, so it holds nothing
    // from the steps above.
    PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    Link(9);
    // Read before any frame is stepped: the converter's Init runs within the link event itself.
    EXPECT_EQ(Texts(PopupService::S().handlerCalls), (std::vector<std::string>{"ConvertGoldPopupHandler.Init()"}));
    Step(3);
    // One popup again, but now the converter: the news popup has left the stack.
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()), "ConvertGoldUi(Clone)");
}

TEST_F(NewsTest, AHeaderShowsTheTimeLeftInItsLargestUnitsAndReportsANewsReadOnce)
{
    Ref<game::NewsHeaderObject> header =
        Make("Header")->AddComponent<game::NewsHeaderObject>();
    header->m_timeLabel = Make("Time", header->get_gameObject())->AddComponent<game::UILabel>();
    header->m_newLabel = Make("New", header->get_gameObject())->AddComponent<game::UILabel>();
    struct Case
    {
        double left;
        // Only null or not null matters here: null asks for the expired text, and the full
        // expected texts are put together below.
        const char* text;
        bool green;
    };
    // Unit names come from the same text lookup as the game's, so the cases hold for whichever
    // texts are loaded.
    auto Key = [](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    // Colours are compared exactly below, so these must be the same fractions of 255 that the
    // header uses.
    const VE::Color green(96 / 255.0f, 191 / 255.0f, 3 / 255.0f), red(179 / 255.0f, 44 / 255.0f, 18 / 255.0f);
    // The cases are 2 days 5 hours and 2 minutes, which drops the minutes; 45 minutes, which still
    // shows a zero hour; exactly 0, which already counts as expired; and a minute past.
    for (Case c : {Case{2 * 86400 + 5 * 3600 + 120, "2", true}, {45 * 60, "0", true}, {0, nullptr, false},
                   {-60, nullptr, false}})
    {
        header->Init(Item(7, 1, kNow + c.left), kNow);
        const std::string text = objrt::ToUtf8(header->m_timeLabel->get_text());
        const std::string expected =
            c.left == 2 * 86400 + 5 * 3600 + 120
                ? "2" + Key("DAYS_SHORT_TEXT") + " 5" + Key("HOURS_SHORT_TEXT")
                : c.text ? "0" + Key("HOURS_SHORT_TEXT") + " 45" + Key("MINUTES_SHORT_TEXT")
                         : Key("NEWS_EXPIRED");
        // Only the start of the text is compared, so words after the time, such as "left", are
        // free to differ.
        EXPECT_EQ(text.substr(0, expected.size()), expected) << c.left;
        EXPECT_EQ(header->m_timeLabel->get_color() == (c.green ? green : red), true) << c.left;
        EXPECT_EQ(header->m_timeLabel->get_transform()->get_localScale(), VE::Vector3(27, 27, 1)) << c.left;
    }
    // A new one is marked read and reported; tapped again, only the event is raised.
    int raised = 0;
    // The delegate is kept in a variable because the same one must be removed at the end.
    Ref<UlviAction> count =
        objrt::NewDelegate<UlviAction>([&raised](Ref<objrt::Array<Ref<System::Object>>>) { ++raised; });
    objrt::AddHandler(game::NewsHeaderObject::S().OnNewsHeaderObjectClicked, count);
    header->Init(Item(77, 1, kNow + 3600), kNow);
    // Counts the analytics lines for a read news in either spelling, whether its words are parted
    // by a space or by a bar.
    auto reads = [] {
        int n = 0;
        for (const std::string& line : game_test::KitLines())
            n += line.find("News Read") != std::string::npos || line.find("News|Read") != std::string::npos;
        return n;
    };
    // Lines may already have been logged, so the checks compare with this count instead of with
    // zero.
    const int before = reads();
    header->OnButtonClicked(nullptr);
    header->OnButtonClicked(nullptr);
    EXPECT_EQ(raised, 2);
    // The second tap finds the id in the list already and adds no duplicate, though it raises the
    // event again.
    EXPECT_EQ(Player()->newsReadList->get_Count(), 1);
    // A lower bound, as one read may log more than one line. The third tap is then held to no new
    // line at all.
    EXPECT_GE(reads(), before + 1);
    const int once = reads();
    header->OnButtonClicked(nullptr);
    EXPECT_EQ(reads(), once) << "a read news is not reported again";
    // The handler refers to the local counter and the event is static: left in place, a later tap
    // would write to a variable that no longer exists.
    objrt::RemoveHandler(game::NewsHeaderObject::S().OnNewsHeaderObjectClicked, count);
}

// A header's title is shown as given (a long one keeps the label's size), and a tap with
// nothing listening raises no event (so no warning of an event without subscribers).
class NewsHeaderTitleTest : public NewsTest
{
};

TEST_F(NewsHeaderTitleTest, ALongTitleKeepsItsSizeAndATapWithoutListenersWarnsOfNothing)
{
    // The bundle's header (its title label has the bundle's font and a width), cloned as
    // the popup clones it.
    UseBundlePrefabs({"uilayers/newspopup"});
    Ref<NewsList> items = objrt::New<NewsList>();
    items->Add(Item(1, 1, kNow + 3600));
    Ref<game::NewsPopupHandler> popup = Open(items);
    Step(2);
    // The template is still needed after the popup has hidden it, so it must have been deactivated
    // and not destroyed.
    ASSERT_TRUE(Alive(popup) && Alive(popup->m_templateObject));
    Ref<VE::GameObject> row =
        VE::Object::Instantiate(popup->m_templateObject).As<VE::GameObject>();
    // The clone copies the inactive state of the hidden template and has to be switched on.
    row->SetActive(true);
    Ref<game::NewsHeaderObject> header = row->GetComponent<game::NewsHeaderObject>();
    ASSERT_TRUE(Alive(header) && Alive(header->m_titleLabel) && Alive(header->m_titleLabel->get_font()));
    // Taken before Init, so a title shrunk to fit its label would show as a difference.
    const VE::Vector3 scale = header->m_titleLabel->get_transform()->get_localScale();
    std::string title;
    // Twelve times 36 characters make a title of 432.
    for (int i = 0; i < 12; ++i)
        title += "A title far too long for its label. ";
    Ref<game::NewsData> news = Item(8, 1, kNow + 3600);
    news->title = S(title);
    header->Init(news, kNow);
    EXPECT_EQ(objrt::ToUtf8(header->m_titleLabel->get_text()), title);
    EXPECT_EQ(header->m_titleLabel->get_transform()->get_localScale(), scale);

    // Opening the popup may have added listeners; clearing the static event leaves the tap with
    // none.
    game::NewsHeaderObject::S().OnNewsHeaderObjectClicked = nullptr;
    const bool was = D::S().s_enabled;
    // With logging off no warning could appear and the count of zero below would prove nothing.
    // The old setting returns right after the tap, before any check.
    D::S().s_enabled = true;
    vanta::test::LogCapture log;
    header->OnButtonClicked(nullptr);
    D::S().s_enabled = was;
    EXPECT_EQ(log.Count("Attempt to invoke an event with no subscribers"), 0u);
    EXPECT_TRUE(Player()->newsReadList->Contains(8)) << "still marked read";
}

// The bundle's popup: each news's text scrolls back to its top and its container's collider
// fits the text; a banner shows once its picture is set; without one the pane has none.
TEST_F(NewsTest, TheDetailFitsItsTextsColliderScrollsBackAndShowsASetBanner)
{
    UseBundlePrefabs({"uilayers/newspopup"});
    Ref<NewsList> items = objrt::New<NewsList>();
    items->Add(Item(1, 1, kNow + 3600));
    items->Add(Item(2, 2, kNow + 3600));
    std::string text;
    // 1110 characters wrap into many lines, giving a height that the empty news can be compared
    // with.
    for (int i = 0; i < 30; ++i)
        text += "A long line of news text that wraps. ";
    items->get_Item(0)->content = S(text);
    items->get_Item(1)->content = S("");
    Ref<game::NewsPopupHandler> popup = Open(items);
    Step(2);
    Ref<game::NewsDetailHandler> pane = popup->m_newsDetailHandler;
    ASSERT_TRUE(Alive(pane));
    ASSERT_TRUE(Alive(pane->m_messageContainer));
    Ref<VE::Transform> container = pane->m_messageContainer->get_transform();
    Ref<game::UIDraggablePanel> drag = container->get_parent()->get_gameObject()->GetComponent<game::UIDraggablePanel>();
    ASSERT_TRUE(Alive(drag));
    // The resting place of the scrolled panel, kept before the drag; another news must bring it
    // back to exactly this.
    const VE::Vector3 top = container->get_parent()->get_localPosition();
    auto collider = [&] { return pane->m_messageContainer->GetComponent<VE::BoxCollider>(); };
    // The text hangs down from the container's origin, so a collider of height h has its centre at
    // -h / 2: for h = 200 it is centred at -100 and reaches from 0 to -200. The height is measured
    // afresh and returned, so two news can be compared.
    auto fitted = [&](const char* what) {
        const float h = game::WidgetMath::CalculateRelativeWidgetBounds(container, container).get_size().y;
        EXPECT_EQ(collider()->get_size(), VE::Vector3(380, h, 0)) << what;
        EXPECT_EQ(collider()->get_center(), VE::Vector3(0, -h / 2, -2.25f)) << what;
        return h;
    };
    const float tall = fitted("the first news, selected at opening");
    EXPECT_EQ(objrt::ToUtf8(pane->m_messageLabel->get_text()), text);
    // The text's clipped panel draws apart from the popup's own panel: nearer the camera,
    // or the popup's backing is drawn over it.
    Ref<game::UIPanel> own = popup->get_transform()->GetComponentInChildren<game::UIPanel>();
    Ref<game::UIPanel> clip = container->get_parent()->get_gameObject()->GetComponent<game::UIPanel>();
    // The search from the popup must find its own panel first; were both the same panel, the depth
    // comparison would be meaningless.
    ASSERT_TRUE(Alive(own) && Alive(clip) && own != clip);
    // The smaller z is the nearer to the camera.
    EXPECT_LT(clip->get_transform()->get_position().z, own->get_transform()->get_position().z);
    // So is the banner, a texture of its own: nearer still than the text's panel.
    EXPECT_LT(pane->m_banner->get_transform()->get_position().z, clip->get_transform()->get_position().z);
    EXPECT_FALSE(pane->m_button->get_activeSelf()) << "link 0";
    EXPECT_FALSE(pane->m_banner->get_gameObject()->get_activeSelf()) << "no banner";

    // Dragged down the text, then another news: back at the top, its empty text's bounds.
    drag->MoveRelative(VE::Vector3(0, 40, 0));
    // Proves that the drag moved the panel; otherwise the return to the top would hold without any
    // reset.
    EXPECT_NE(container->get_parent()->get_localPosition(), top);
    pane->Init(items->get_Item(1));
    EXPECT_EQ(container->get_parent()->get_localPosition(), top);
    EXPECT_EQ(objrt::ToUtf8(pane->m_messageLabel->get_text()), "");
    // An empty text still gets a collider that fits its bounds, lower than the long text's.
    EXPECT_LT(fitted("an empty description"), tall);

    // A banner whose recorded version is current is set at once and shown.
    Ref<game::ResourceService> resources = UlviBase::Service::Get<game::ResourceService>();
    ASSERT_TRUE(resources);
    const std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_BannerPath());
    std::filesystem::create_directories(path);
    // The bytes are no picture: this test checks only that the banner object is shown, not what it
    // draws.
    std::ofstream(path + "event.2", std::ios::binary) << "not an image";
    // The recorded version 2 agrees with the ending of the file's name, so the banner counts as
    // current.
    resources->SaveAssetVersionLocally(S("event.2"), 2);
    Ref<game::NewsData> shown = Item(3, 1, kNow + 3600, 4);
    shown->image = S("event.2");
    pane->Init(shown);
    EXPECT_TRUE(pane->m_banner->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pane->m_button->get_activeSelf());
    // The next news without one hides it again.
    pane->Init(items->get_Item(1));
    EXPECT_FALSE(pane->m_banner->get_gameObject()->get_activeSelf());
}

// The bundle's popup, in the text's clipped panel: before a news is shown the text's
// collider covers the clip window; then it starts at the window's top with the text's first
// line (none of it above the window, over the title and the banner) and ends with the
// text's last line; a text longer than the window scrolls.
TEST_F(NewsTest, TheTextsColliderStartsAtTheClipWindowsTopWithTheText)
{
    UseBundlePrefabs({"uilayers/newspopup"});
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "A long line of news text that wraps. ";
    const struct
    {
        const char* name;
        std::string text;
        // Whether the text is expected to reach below the window's lower edge.
        bool scrolls;
    } cases[] = {{"one line", "A short news.", false}, {"a long text", longText, true}};
    Ref<NewsList> items = objrt::New<NewsList>();
    for (int i = 0; i < 2; ++i)
    {
        // Weights rise with the index, so the sort on opening keeps items and cases in step.
        items->Add(Item(i + 1, i + 1, kNow + 3600));
        items->get_Item(i)->content = S(cases[i].text);
    }
    // Before any news is shown (an empty listing): the collider over the window itself.
    {
        Ref<game::NewsPopupHandler> empty = Open(objrt::New<NewsList>());
        Step(2);
        Ref<game::NewsDetailHandler> none = empty->m_newsDetailHandler;
        ASSERT_TRUE(Alive(none));
        Ref<VE::Transform> container = none->m_messageContainer->get_transform();
        Ref<VE::Transform> panelTransform = container->get_parent();
        // The clip range holds the window's centre in x and y and its size in z and w.
        const VE::Vector4 clip = panelTransform->get_gameObject()->GetComponent<game::UIPanel>()->get_clipRange();
        Ref<VE::BoxCollider> box = none->m_messageContainer->GetComponent<VE::BoxCollider>();
        // The collider's centre is given in the container's space and the window in the panel's,
        // so it goes through world space to become comparable.
        const float boxY = panelTransform->InverseTransformPoint(container->TransformPoint(box->get_center())).y;
        // With a centre y of -10 and a height of 200, the top would be 90 and the bottom -110.
        EXPECT_NEAR(boxY + box->get_size().y / 2, clip.y + clip.w / 2, 1.0f) << "the window's top";
        EXPECT_NEAR(boxY - box->get_size().y / 2, clip.y - clip.w / 2, 1.0f) << "the window's bottom";
        // The empty popup is closed and given frames to go, so the next one opens on an empty
        // stack.
        Popups()->CloseAllPopups();
        Step(5);
    }
    Ref<game::NewsPopupHandler> popup = Open(items);
    Step(2);
    Ref<game::NewsDetailHandler> pane = popup->m_newsDetailHandler;
    ASSERT_TRUE(Alive(pane));
    for (int i = 0; i < 2; ++i)
    {
        const auto& c = cases[i];
        // Both news are put into the same open pane, so the second must also undo what the first
        // set.
        pane->Init(items->get_Item(i));
        Step(1);
        Ref<VE::Transform> container = pane->m_messageContainer->get_transform();
        Ref<VE::Transform> panelTransform = container->get_parent();
        Ref<game::UIPanel> panel = panelTransform->get_gameObject()->GetComponent<game::UIPanel>();
        ASSERT_TRUE(Alive(panel)) << c.name;
        const VE::Vector4 clip = panel->get_clipRange();
        const float top = clip.y + clip.w / 2, bottom = clip.y - clip.w / 2;
        // Measured relative to the panel, in the same space as the window's edges above.
        VE::Bounds text = game::WidgetMath::CalculateRelativeWidgetBounds(panelTransform, pane->m_messageLabel->get_transform());
        // A wider margin than the collider's, as it compares the text with the window; the
        // collider is held to the text within 1.
        EXPECT_NEAR(text.get_max().y, top, 6.0f) << c.name << ": the first line at the window's top";
        // Holds in both directions: the short text must end inside the window and the long one
        // must pass its lower edge by more than 1.
        EXPECT_EQ(text.get_min().y < bottom - 1.0f, c.scrolls) << c.name;
        Ref<VE::BoxCollider> box = pane->m_messageContainer->GetComponent<VE::BoxCollider>();
        ASSERT_TRUE(Alive(box)) << c.name;
        const float boxY = panelTransform->InverseTransformPoint(container->TransformPoint(box->get_center())).y;
        const float half = box->get_size().y / 2;
        EXPECT_NEAR(boxY + half, text.get_max().y, 1.0f) << c.name << ": the collider's top is the text's";
        EXPECT_LE(boxY + half, top + 1.0f) << c.name << ": none of the collider above the window";
        EXPECT_NEAR(boxY - half, text.get_min().y, 1.0f) << c.name << ": the collider's bottom is the text's";
    }
}

// The bundle's rows: a time label set to the header's scale of 27 and fitted to its width
// stays inside its own row's strip, whichever form of the time left it shows.
TEST_F(NewsTest, TheBundlesTimeLabelsStayInsideTheirRows)
{
    UseBundlePrefabs({"uilayers/newspopup"});
    Ref<NewsList> items = objrt::New<NewsList>();
    // The three news cover the forms of the text: 13 days and 1 hour, 45 minutes, and expired.
    items->Add(Item(1, 1, kNow + 13 * 86400 + 3600));
    items->Add(Item(2, 2, kNow + 2700));
    items->Add(Item(3, 3, kNow - 60));
    Ref<game::NewsPopupHandler> popup = Open(items);
    Step(2);
    const std::vector<Row> rows = Rows(popup);
    ASSERT_EQ(rows.size(), 3u);
    // Rows go downwards, so the first y less the second is positive.
    const float pitch = rows[0].y - rows[1].y;
    ASSERT_GT(pitch, 0.0f);
    Ref<VE::Transform> list = popup->m_newsListPanel->get_transform();
    for (int32_t i = 0; i < list->get_childCount(); ++i)
    {
        Ref<VE::Transform> row = list->GetChild(i);
        if (!row->get_gameObject()->get_activeSelf())
            continue;
        Ref<game::NewsHeaderObject> header = row->get_gameObject()->GetComponent<game::NewsHeaderObject>();
        const std::string text = objrt::ToUtf8(header->m_timeLabel->get_text());
        EXPECT_EQ(header->m_timeLabel->get_transform()->get_localScale(), VE::Vector3(27, 27, 1)) << text;
        // Bounds are relative to the row, where 0 is its upper edge and -pitch is where the next
        // row begins.
        const VE::Bounds time = game::WidgetMath::CalculateRelativeWidgetBounds(row, header->m_timeLabel->get_transform());
        // An unrendered label would have no height and would pass the upper limits below
        // unnoticed.
        EXPECT_GT(time.get_size().y, 0.0f) << text;
        EXPECT_LE(time.get_size().y, pitch / 2) << text;
        EXPECT_LE(time.get_size().x, 110.5f) << text;
        EXPECT_GE(time.get_min().y, -pitch) << text << ": reaches into the next row";
        EXPECT_LE(time.get_max().y, 0.0f) << text << ": reaches into the row above";
    }
    // Makes sure that the two-digit day count, the reason for this case, was really on show.
    EXPECT_NE(rows[0].time.find("13"), std::string::npos) << rows[0].time;
}

TEST_F(NewsTest, TheBackKeyClosesThePopup)
{
    Open(objrt::New<NewsList>());
    Step(1);
    // Raises the static event as the platform's back key would. The home screen of SetUp is
    // disabled and does not listen, so the popup answers alone.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PXUtilServiceManager::S().onAndroidBackClicked);
    Step(3);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);
    // An event without listeners is null, so this also fails if something else stayed subscribed.
    EXPECT_FALSE(game::PXUtilServiceManager::S().onAndroidBackClicked) << "unsubscribed with the popup";
}
}
