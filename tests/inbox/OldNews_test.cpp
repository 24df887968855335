// The older news popup over the inbox's broadcast letters, on the game bundle's prefab: the
// letters heaviest first, each read, stacked by the item's height; with none the popup
// closes itself (and only itself); on a screen higher than the design the column grows.
#include "api/Transform.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/NewsPopupHandlerOld.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "tests/popups/PopupsTestSupport.h"

#include <algorithm>

namespace
{
using namespace popups_test;
using game::InboxObject;
using game::NewsPopupHandlerOld;

class OldNewsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal failure inside StartServer returns only from that function, so it has to be
        // asked for here before the setup goes on.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        UseBundlePrefabs({"uilayers/newspopupold", "uilayers/general_infopopup"});
        // Both lists start empty, so a test sees only the letters it adds through Letter, and a
        // test that adds none gets the popup's empty case.
        Inbox()->m_inboxBroadcastObjectList->Clear();
        Inbox()->m_inboxPlayerObjectList->Clear();
    }
    void TearDown() override
    {
        widgets_test::StandInScreenSize() = {};
        PopupsFixture::TearDown();
    }
    static Ref<game::InboxService> Inbox() { return UlviBase::Service::Get<game::InboxService>(); }
    // Puts the letter straight into the service's broadcast list without a server answer. Call it
    // before Open, as the tests expect the popup to show the letters present when it opens.
    static Ref<InboxObject> Letter(int32_t id, int32_t weight)
    {
        Ref<InboxObject> letter = objrt::New<InboxObject>();
        letter->message_id = id;
        letter->isBroadcast = true;
        letter->weight = weight;
        letter->title = S("Letter " + std::to_string(id));
        Inbox()->m_inboxBroadcastObjectList->Add(letter);
        return letter;
    }
    Ref<NewsPopupHandlerOld> Open()
    {
        PopupService::GameObjectRef layer = Popups()->ShowNewsPopupOld();
        // Null when the layer is not alive, so callers check the result before they read its
        // members.
        return Alive(layer) ? layer->GetComponentInChildren<NewsPopupHandlerOld>() : nullptr;
    }
    // The shown items under the list, top first: their titles and local y.
    static std::vector<std::pair<std::string, float>> Items(const Ref<NewsPopupHandlerOld>& popup)
    {
        std::vector<std::pair<std::string, float>> items;
        Ref<VE::Transform> list = popup->m_news_list->get_transform();
        for (int32_t i = 0; i < list->get_childCount(); ++i)
        {
            Ref<VE::GameObject> child = list->GetChild(i)->get_gameObject();
            if (!child->get_activeSelf())
                continue;
            items.emplace_back(Text(child->GetComponent<game::NewsItem>()->m_title),
                               child->get_transform()->get_localPosition().y);
        }
        // Highest y first is top first, so the result does not depend on the order of the
        // children.
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        return items;
    }
};

TEST_F(OldNewsTest, WithoutBroadcastLettersThePopupClosesItselfAndOnlyItself)
{
    // An unrelated popup goes on the stack first; a close that removed more than its own entry
    // would take this one too.
    Popups()->ShowGeneralInfoPopup(S("Under"), S("stays"), S(""), 0, nullptr, false);
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    vanta::test::LogCapture log;
    Ref<NewsPopupHandlerOld> popup = Open();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Logged(log, "NEWS POPUP IS closed HERE"), 1);
    Step(3);
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()), "General_InfoPopup(Clone)")
        << "the popup under it stays";
}

TEST_F(OldNewsTest, TheHeaviestLetterComesFirstEveryLetterIsReadAndItemsStackByTheirHeight)
{
    // Weights 1, 5 and 3 for ids 1, 2 and 3 give the order 2, 3, 1, which is neither the order of
    // adding nor its reverse.
    for (auto [id, weight] : {std::pair{1, 1}, {2, 5}, {3, 3}})
        Letter(id, weight);
    Ref<NewsPopupHandlerOld> popup = Open();
    ASSERT_TRUE(Alive(popup));
    Step(1);
    const auto items = Items(popup);
    ASSERT_EQ(items.size(), 3u) << "the template is hidden";
    EXPECT_EQ(items[0].first, "Letter 2");
    EXPECT_EQ(items[1].first, "Letter 3");
    EXPECT_EQ(items[2].first, "Letter 1");
    // The template's height, measured while it shows (as the popup measured it).
    Ref<VE::Transform> node = popup->m_news_node->get_transform();
    // The template is switched on only for the measurement and then hidden again, so that it does
    // not stay visible beside the items.
    popup->m_news_node->SetActive(true);
    const float h = game::WidgetMath::CalculateRelativeWidgetBounds(node, node).get_size().y;
    popup->m_news_node->SetActive(false);
    EXPECT_GT(h, 0.0f);
    EXPECT_FLOAT_EQ(items[0].second, node->get_localPosition().y) << "the first at the template's place";
    // Neighbours lie one template height plus a gap of 10 apart; y falls down the column, so the
    // upper item's y is the larger.
    EXPECT_NEAR(items[0].second - items[1].second, h + 10.0f, 0.01f);
    EXPECT_NEAR(items[1].second - items[2].second, h + 10.0f, 0.01f);
    for (int32_t i = 0; i < Inbox()->m_inboxBroadcastObjectList->get_Count(); ++i)
        EXPECT_TRUE(Inbox()->m_inboxBroadcastObjectList->get_Item(i)->IsRead()) << i;
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "letters: the popup stays";
    // A tap on an item hands its link on, which does nothing; Back closes the popup.
    Ref<VE::Transform> list = popup->m_news_list->get_transform();
    popup->OnItemClicked(list->GetChild(list->get_childCount() - 1)->get_gameObject());
    // A null item must be accepted as well, and neither tap may close the popup.
    popup->OnItemClicked(nullptr);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1);
    popup->OnCloseClicked();
    Step(2);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);
}

TEST_F(OldNewsTest, OnAHigherScreenTheColumnGrowsAndTheTitleRowMovesUpByHalf)
{
    // One letter is enough to keep the popup from closing itself before its layout is read.
    Letter(1, 1);
    struct Shape
    {
        float listY, clipY, clipH, backingH, titleY, subtitleY, backY;
    };
    // Sets the size before opening, since the layout is read right after Open without a frame in
    // between. Closing and stepping at the end leaves no popup for the next call.
    auto shape = [&](int32_t width, int32_t height) {
        widgets_test::StandInScreenSize() = {width, height};
        Ref<NewsPopupHandlerOld> popup = Open();
        const VE::Vector4 clip = popup->m_news_list->GetComponent<game::UIPanel>()->get_clipRange();
        Shape s{popup->m_news_list->get_transform()->get_localPosition().y, clip.y, clip.w,
                popup->m_backing->get_transform()->get_localScale().y,
                popup->m_title->get_transform()->get_localPosition().y,
                popup->m_sub_title->get_transform()->get_localPosition().y,
                popup->m_back_button->get_transform()->get_localPosition().y};
        popup->OnCloseClicked();
        Step(2);
        return s;
    };
    // The initialisers run from left to right, so the three popups open one after another. 1136 is
    // 176 above the design height of 960, and half of that is 88.
    const Shape design = shape(640, 960), same = shape(960, 640), high = shape(640, 1136);
    EXPECT_EQ(same.listY, design.listY) << "a wider screen is the design height: nothing moves";
    EXPECT_EQ(same.clipH, design.clipH);
    // The list moves up by 88 while its clip centre moves down by 88, so at unit scale the
    // window's centre stays put. With 176 more height, its top edge rises by 88 and its bottom
    // edge sinks by 88.
    EXPECT_FLOAT_EQ(high.listY, design.listY + 88);
    EXPECT_FLOAT_EQ(high.clipY, design.clipY - 88);
    EXPECT_FLOAT_EQ(high.clipH, design.clipH + 176);
    // The backing's height is carried by its y scale, so the scale grows by the full 176 units and
    // not by a ratio.
    EXPECT_FLOAT_EQ(high.backingH, design.backingH + 176);
    EXPECT_FLOAT_EQ(high.titleY, design.titleY + 88);
    EXPECT_FLOAT_EQ(high.subtitleY, design.subtitleY + 88);
    EXPECT_FLOAT_EQ(high.backY, design.backY + 88);
}
}
