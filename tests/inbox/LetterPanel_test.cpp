// The letter popup's text on the game bundle's prefab: drawn inside a clipped panel under
// the sender and above the gifts, starting at its first line, and dragged within the panel
// to its last line, for texts from one line to the 2,000 characters a server's body is cut to.
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "api/Physics.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "tests/inbox/InboxTestSupport.h"

namespace
{
using namespace inbox_test;
using game::InboxLetterDetailPopupHandler;
using game::InboxObject;

class LetterPanelTest : public InboxFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        SetUpInbox({"uilayers/inboxletterdetailpopup", "uilayers/general_infopopup", "persistent/blocking"});
    }
};

TEST_F(LetterPanelTest, TheTextIsClippedToItsPanelAndDragsToItsLastLine)
{
    const struct
    {
        const char* name;
        int32_t length;
        bool scrolls;
    } cases[] = {{"one line", 20, false}, {"800 characters", 800, true}, {"2,000 characters", 2000, true}};
    for (const auto& c : cases)
    {
        std::string body;
        for (int32_t i = 0; static_cast<int32_t>(body.size()) < c.length; ++i)
            body += "word" + std::to_string(i % 10) + " ";
        body.resize(c.length);
        Ref<InboxObject> letter = objrt::New<InboxObject>();
        letter->message_id = 7;
        letter->title = S("A letter");
        letter->sender = S("Sender");
        letter->message = S(body);
        letter->expire_time = kNow + 86400;
        letter->gift = objrt::New<InboxObject::Gifts>();
        Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
        gift->type = S("gold");
        gift->quantity = 100;
        letter->gift->Add(gift);
        Ref<InboxLetterDetailPopupHandler> detail = Detail(letter);
        ASSERT_TRUE(Alive(detail)) << c.name;
        Ref<game::UILabel> label = detail->m_labelMessage;
        Ref<game::MXDraggablePanel> drag = label->get_gameObject()->GetComponentInParent<game::MXDraggablePanel>();
        ASSERT_TRUE(Alive(drag)) << c.name << ": the text drags in a panel";
        Ref<game::UIPanel> panel = drag->GetComponent<game::UIPanel>();
        ASSERT_TRUE(Alive(panel)) << c.name;
        EXPECT_NE(static_cast<int>(panel->get_clipping()), 0) << c.name << ": the panel clips";
        EXPECT_EQ(objrt::ToUtf8(label->get_text()), body) << c.name;

        // In the panel's space: the clip window, and the text's extent.
        const VE::Vector4 clip = panel->get_clipRange();
        const float top = clip.y + clip.w / 2, bottom = clip.y - clip.w / 2;
        VE::Bounds text = game::WidgetMath::CalculateRelativeWidgetBounds(drag->get_transform(), label->get_transform());
        EXPECT_NEAR(text.get_max().y, top, 6.0f) << c.name << ": the first line at the panel's top";
        EXPECT_EQ(text.get_min().y < bottom - 1.0f, c.scrolls) << c.name << ": " << text.get_min().y << " " << bottom;
        // The gifts stand below the panel, wherever the text ends.
        Ref<VE::Transform> gifts = detail->m_attachment->get_transform();
        const float giftsY = drag->get_transform()->InverseTransformPoint(gifts->get_position()).y;
        EXPECT_LT(giftsY, bottom) << c.name;

        // A press anywhere on the clip window reaches the draggable panel: the text's
        // collider (with the panel's contents forwarder) covers the window.
        Ref<game::MXDragPanelContents> contents = drag->GetComponentInChildren<game::MXDragPanelContents>();
        ASSERT_TRUE(Alive(contents)) << c.name;
        EXPECT_EQ(contents->draggablePanel, drag) << c.name;
        Ref<VE::BoxCollider> box = contents->GetComponent<VE::BoxCollider>();
        ASSERT_TRUE(Alive(box)) << c.name;
        const float boxY =
            drag->get_transform()->InverseTransformPoint(box->get_transform()->TransformPoint(box->get_center())).y;
        EXPECT_NEAR(boxY + box->get_size().y / 2, top, 1.0f) << c.name;
        EXPECT_NEAR(boxY - box->get_size().y / 2, bottom, 1.0f) << c.name;

        // Dragged far up, the panel holds the text back with its last line at the bottom (a
        // text that fits returns to its first line at the top).
        drag->MoveRelative(VE::Vector3(0.0f, 10000.0f, 0.0f));
        drag->RestrictWithinBounds(true);
        const VE::Vector4 moved = panel->get_clipRange();
        if (c.scrolls)
            EXPECT_NEAR(moved.y - moved.w / 2, text.get_min().y, 8.0f) << c.name;
        else
            EXPECT_NEAR(moved.y + moved.w / 2, text.get_max().y, 8.0f) << c.name << ": a text that fits stays";
        Popups()->CloseAllPopups();
        Step(3);
    }
}
}

namespace
{
// The gift block of a letter with gifts moves below the letter's text by the text's
// height, also when the text is drawn in its scrolling panel; a second refresh (the
// banner's download) leaves it where the first put it.
class LetterGiftBlockTest : public LetterPanelTest
{
protected:
    Ref<InboxObject> Letter(const std::string& body, bool gifts)
    {
        Ref<InboxObject> letter = objrt::New<InboxObject>();
        letter->message_id = 9;
        letter->title = S("A letter");
        letter->sender = S("Sender");
        letter->message = S(body);
        letter->expire_time = kNow + 86400;
        if (gifts)
        {
            letter->gift = objrt::New<InboxObject::Gifts>();
            Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
            gift->type = S("gold");
            gift->quantity = 100;
            letter->gift->Add(gift);
        }
        return letter;
    }
};

TEST_F(LetterGiftBlockTest, TheGiftsMoveBelowTheTextInItsPanelByTheTextsHeight)
{
    Ref<InboxLetterDetailPopupHandler> plain = Detail(Letter("No gifts here.", false));
    ASSERT_TRUE(Alive(plain));
    const VE::Vector3 prefab = plain->m_attachment->get_transform()->get_localPosition();
    Popups()->CloseAllPopups();
    Step(3);

    for (int32_t words : {3, 60})
    {
        SCOPED_TRACE(words);
        std::string body;
        for (int32_t i = 0; i < words; ++i)
            body += "word" + std::to_string(i % 10) + " ";
        Ref<InboxLetterDetailPopupHandler> detail = Detail(Letter(body, true));
        ASSERT_TRUE(Alive(detail));
        ASSERT_TRUE(Alive(detail->m_labelMessage->get_gameObject()->GetComponentInParent<game::MXDraggablePanel>()))
            << "the text is drawn in its scrolling panel";
        const float h =
            game::WidgetMath::CalculateRelativeWidgetBounds(detail->m_labelMessage->get_transform()).get_size().y;
        ASSERT_GT(h, 0.0f);
        ASSERT_GT(detail->m_labelMessageHeight, 0.0f);
        Ref<VE::Transform> block = detail->m_attachment->get_transform();
        EXPECT_NEAR(block->get_localPosition().y, prefab.y - detail->m_labelMessageHeight * h, 0.01f);
        EXPECT_FLOAT_EQ(block->get_localPosition().x, prefab.x);
        detail->RefreshLetter();
        EXPECT_NEAR(block->get_localPosition().y, prefab.y - detail->m_labelMessageHeight * h, 0.01f)
            << "a second refresh does not move it again";
        Popups()->CloseAllPopups();
        Step(3);
    }
}
}
