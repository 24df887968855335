// The general tooltip on the shell's screen: the message-only and skill layouts, the
// background growing by the description's printed lines, the anchor sampled once at
// the touch, and the widgets shown and hidden by their alpha in one frame.
#include "game/ui/TooltipPopupHandler.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "api/Camera.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

namespace chrome_test
{
namespace
{
using game::TooltipPopupHandler;
using VE::Vector3;

// Builds the general tooltip with real glyphs in its labels, since its background grows with the
// number of lines the description prints. The font is kept in m_Font because every label made here
// shares it.
class TooltipPopupTest : public ChromeShellTest
{
protected:
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        Ref<VE::GameObject> fontObject = Make("Font");
        m_Font = fontObject->AddComponent<game::UIFont>();
        m_Font->mFont = widgets_test::MakeGlyphTable(20);
    }
    // A label's local scale is its line height, so the value passed here is also the amount the
    // background grows by for each extra description line.
    Ref<game::UILabel> Label(const char* name, const Ref<VE::GameObject>& parent, float lineHeight)
    {
        Ref<VE::GameObject> o = Make(name, parent);
        o->get_transform()->set_localScale(Vector3(lineHeight, lineHeight, 1));
        Ref<game::UILabel> label = o->AddComponent<game::UILabel>();
        label->set_font(m_Font);
        return label;
    }
    // The tooltip as the prefab lays it out: a 300 x 60 background, labels with a
    // description line height of 18, made while the finger is at (400, 300) pixels.
    Ref<TooltipPopupHandler> Tooltip()
    {
        Touch().Down(0, Point(400, 300));
        // The finger must be down and one frame processed before the handler becomes active,
        // because the handler samples its anchor at that moment.
        Step(1.0f / 60.0f);
        Ref<VE::GameObject> layer = Make("TooltipPopup");
        layer->SetActive(false);
        Ref<VE::GameObject> content = Make("Content", layer);
        Ref<game::UISlicedSprite> background = Make("Background", content)->AddComponent<game::UISlicedSprite>();
        background->get_transform()->set_localScale(Vector3(300, 60, 1));
        Ref<VE::GameObject> info = Make("ItemInfo", content);
        Ref<TooltipPopupHandler> tip = layer->AddComponent<TooltipPopupHandler>();
        tip->uiCamera = m_Camera->GetComponent<VE::Camera>();
        tip->m_itemTransform = content->get_transform();
        tip->m_slicedBackground = background;
        tip->m_itemInfoPanel = info;
        tip->m_itemTitleLabel = Label("Title", content, 20);
        tip->m_itemDescLabel = Label("Description", content, 18);
        tip->m_itemQtyLabel = Label("Quantity", info, 16);
        tip->m_itemSellPriceValue = Label("Sell", info, 16);
        tip->m_ownedLabel = Label("Owned", info, 16);
        tip->m_valueLabe = Label("Value", info, 16);
        tip->m_itemTexture = Make("Icon", content)->AddComponent<game::UITexture>();
        // Activation comes after the last field is set and before the finger is lifted. With the
        // two lines swapped there would be no touch left to take the anchor from.
        layer->SetActive(true);
        Touch().Up(0, Point(400, 300));
        return tip;
    }
    float BackgroundHeight(const Ref<TooltipPopupHandler>& tip)
    {
        return tip->m_slicedBackground->get_transform()->get_localScale().y;
    }
    Ref<game::UIFont> m_Font;
};

TEST_F(TooltipPopupTest, TheBackgroundGrowsOneLineHeightPerPrintedLinePastTheFirst)
{
    Ref<TooltipPopupHandler> tip = Tooltip();
    EXPECT_EQ(tip->m_offsetx, -150.0f) << "half the background's width to the left";
    tip->ShowToolTip(tip->m_itemTexture, S("Potion"), S("Heals."), 3, 10.0f);
    EXPECT_EQ(BackgroundHeight(tip), 60.0f) << "one line";
    EXPECT_EQ(objrt::ToUtf8(tip->m_itemQtyLabel->get_text()), "3");
    // The height is the original 60 plus 18 for each of the two lines after the first, 96 in all.
    // The 18 is the description label's line height.
    tip->ShowToolTip(tip->m_itemTexture, S("Potion"), S("Heals\nall\nwounds."), 0, 10.0f);
    EXPECT_EQ(BackgroundHeight(tip), 60.0f + 2 * 18.0f) << "three lines: two line heights";
}

TEST_F(TooltipPopupTest, TheSkillTooltipAddsTwentyThreeUnitsPerLineAndMovesItsDescription)
{
    Ref<TooltipPopupHandler> tip = Tooltip();
    const Vector3 desc = tip->m_itemDescLabel->get_transform()->get_localPosition();
    // Zero offsets and a single line must leave the panel at its original height, which gives the
    // next call a known start.
    tip->ShowSkillTooltip(S("Fireball"), S("One line."), 0, 0, 0, 0);
    EXPECT_EQ(BackgroundHeight(tip), 60.0f);
    // The skill layout adds a fixed 23 units a line whatever the label's line height of 18: three
    // lines past the first give 69, so 129 in all. The last two arguments shift the description
    // from where it stood, by 5 to the right and 7 down.
    tip->ShowSkillTooltip(S("Fireball"), S("a\nb\nc\nd"), 0, 0, 5, -7);
    EXPECT_EQ(BackgroundHeight(tip), 60.0f + 69.0f) << "four lines";
    EXPECT_EQ(tip->m_itemDescLabel->get_transform()->get_localPosition(), desc + Vector3(5, -7, 0));
    EXPECT_EQ(objrt::ToUtf8(tip->m_itemQtyLabel->get_text()), "");
}

TEST_F(TooltipPopupTest, MessagesMoveToTheirLayoutAndTheTooltipShowsAndHidesInOneFrame)
{
    Ref<TooltipPopupHandler> tip = Tooltip();
    EXPECT_EQ(tip->m_itemTitleLabel->get_color().a, 0.0f) << "made transparent";
    // The layout is applied within the call, so the positions and the pivot can be checked at
    // once. The alpha and the tooltip's own position need the following Step.
    tip->ShowTooltip(S("Locked"), S("Clear chapter 2."), -40, 12);
    EXPECT_EQ(tip->m_itemTitleLabel->get_transform()->get_localPosition().x, 230.0f);
    EXPECT_EQ(tip->m_itemDescLabel->get_transform()->get_localPosition().y, -92.0f);
    EXPECT_EQ(tip->m_itemTitleLabel->get_pivot(), game::UIWidget::Pivot::Center);
    Step(1.0f / 60.0f);
    EXPECT_EQ(tip->m_itemTitleLabel->get_color().a, 1.0f);
    EXPECT_EQ(tip->m_itemTransform->get_localPosition().z, -30.0f);
    // The anchor stays where the finger was when the tooltip was made.
    const Vector3 placed = tip->m_itemTransform->get_localPosition();
    // A new touch far from the first one must not drag the open tooltip along, unlike a popup that
    // follows the finger.
    Touch().Down(0, Point(100, 800));
    Step(1.0f / 60.0f);
    EXPECT_EQ(tip->m_itemTransform->get_localPosition(), placed);
    // Puts the title back at its item layout height and clears the horizontal offset to 0, not to
    // the -150 it had when the tooltip was made.
    tip->revertmsgonly();
    EXPECT_EQ(tip->m_itemTitleLabel->get_transform()->get_localPosition().y, -41.0f);
    EXPECT_EQ(tip->m_offsetx, 0.0f);
    // Hiding works like showing: the call sets the goal, and the labels are fully transparent one
    // frame later.
    tip->HideToolTip();
    Step(1.0f / 60.0f);
    EXPECT_EQ(tip->m_itemDescLabel->get_color().a, 0.0f);
    Touch().Up(0, Point(100, 800));
}
}
}
