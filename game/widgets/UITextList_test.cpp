// The text list and the tooltip on real labels: paragraphs wrapped by the label's
// font, the visible window in text and chat style with the wheel, the oldest paragraph
// reused once the list is full; the tooltip's background around its text, its place
// on the screen and its fade in and out over the player's frames.
#include "api/Physics.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UITextList.h"
#include "game/widgets/UITooltip.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/CameraRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::UILabel;
using game::UITextList;
using game::UITooltip;
using VE::Vector3;

class UITextListTest : public WidgetFixture
{
protected:
    // A list whose label (font size 20, glyphs 10 wide) is its child and whose box
    // (100 x 80 at a scale of 2) gives it room for 4 lines of 10 glyphs.
    Ref<UITextList> MakeList(UITextList::Style style)
    {
        m_Font = MakeFont(MakeMaterial("Font"));
        Ref<VE::GameObject> go = Make("List");
        go->get_transform()->set_localScale(Vector3(2, 2, 1));
        m_Label = Make("Label", go)->AddComponent<UILabel>();
        m_Label->get_transform()->set_localScale(Vector3(20, 20, 1));
        m_Label->set_font(m_Font);
        m_Label->set_lineWidth(300);
        go->AddComponent<VE::BoxCollider>()->set_size(Vector3(100, 80, 0));
        Ref<UITextList> list = go->AddComponent<UITextList>();
        list->style = style;
        return list;
    }
    // Ten lines in three paragraphs: every word is 8 glyphs, so each takes a line.
    static void AddTenLines(const Ref<UITextList>& list)
    {
        list->Add(Str("word--01 word--02 word--03"));
        list->Add(Str("word--04 word--05 word--06"));
        list->Add(Str("word--07 word--08 word--09 word--10"));
    }
    static std::string Lines(int first, int last)
    {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += (i > first ? "\n" : "") + std::string("word--") + (i < 10 ? "0" : "") + std::to_string(i);
        return text;
    }
    std::string Shown() const { return U8(m_Label->get_text()); }

    Ref<game::UIFont> m_Font;
    Ref<UILabel> m_Label;
};

TEST_F(UITextListTest, AwakeFindsTheLabelAndTakesItsRoomFromTheCollider)
{
    Ref<UITextList> list = MakeList(UITextList::Style::Text);
    EXPECT_EQ(list->textLabel.Raw(), m_Label.Raw());
    EXPECT_EQ(m_Label->get_lineWidth(), 0) << "the list wraps, not the label";
    EXPECT_EQ(list->maxWidth, 100.0f);
    EXPECT_EQ(list->maxHeight, 80.0f);
    AddTenLines(list);
    EXPECT_EQ(list->mTotalLines, 10);
    ASSERT_TRUE(list->mParagraphs->get_Item(0)->lines);
    EXPECT_EQ(list->mParagraphs->get_Item(0)->lines->Length(), 3);
    EXPECT_EQ(U8((*list->mParagraphs->get_Item(0)->lines)[1]), "word--02");
}

TEST_F(UITextListTest, TheWindowScrollsWithTheWheelWhileSelectedAndStopsAtTheEnd)
{
    struct Step
    {
        bool selected;
        float delta;
        float scroll;
        int first, last;
    };
    struct Case
    {
        UITextList::Style style;
        int first, last; // shown before any scrolling
        std::vector<Step> steps;
    } cases[] = {
        {UITextList::Style::Text,
         1,
         4,
         {{false, -0.1f, 0, 1, 4}, {true, -0.1f, 1, 2, 5}, {true, -5.0f, 6, 7, 10}, {true, 0.3f, 3, 4, 7},
          {true, 5.0f, 0, 1, 4}}},
        {UITextList::Style::Chat,
         7,
         10,
         {{false, 0.1f, 0, 7, 10}, {true, 0.1f, 1, 6, 9}, {true, 5.0f, 6, 1, 4}, {true, -5.0f, 0, 7, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.style));
        Ref<UITextList> list = MakeList(c.style);
        AddTenLines(list);
        EXPECT_EQ(Shown(), Lines(c.first, c.last));
        for (const Step& s : c.steps)
        {
            SCOPED_TRACE(s.delta);
            list->OnSelect(s.selected);
            list->OnScroll(s.delta);
            EXPECT_EQ(list->mScroll, s.scroll);
            EXPECT_EQ(Shown(), Lines(s.first, s.last));
        }
        list->Clear();
        EXPECT_EQ(Shown(), "");
    }
}

TEST_F(UITextListTest, AFullListReusesItsOldestParagraph)
{
    Ref<UITextList> list = MakeList(UITextList::Style::Chat);
    list->maxEntries = 2;
    list->Add(Str("word--01 word--02"));
    Ref<UITextList::Paragraph> first = list->mParagraphs->get_Item(0);
    list->Add(Str("word--03"));
    list->Add(Str("word--04"));
    ASSERT_EQ(list->mParagraphs->get_Count(), 2);
    EXPECT_EQ(U8(list->mParagraphs->get_Item(0)->text), "word--03");
    EXPECT_EQ(list->mParagraphs->get_Item(1).Raw(), first.Raw());
    EXPECT_EQ(U8(first->text), "word--04");
    EXPECT_EQ(list->mTotalLines, 2);
    EXPECT_EQ(Shown(), Lines(3, 4));
}

class UITooltipTest : public WidgetFixture
{
protected:
    // A tooltip with a label at (10, -10) of font size 20 and a sliced background with
    // 4-pixel borders.
    Ref<UITooltip> MakeTooltip(const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = Make("Tooltip", parent);
        Ref<VE::Material> mat = MakeMaterial("Atlas");
        Ref<game::UIAtlas> atlas =
            MakeAtlas(Make("Atlas"), mat, {{"frame", VE::Rect(0, 0, 40, 40), VE::Rect(4, 4, 32, 32)}});
        Ref<game::UISlicedSprite> background = Make("Background", go)->AddComponent<game::UISlicedSprite>();
        background->set_atlas(atlas);
        background->set_spriteName(Str("frame"));
        Ref<UILabel> label = Make("Text", go)->AddComponent<UILabel>();
        label->get_transform()->set_localPosition(Vector3(10, -10, 0));
        label->get_transform()->set_localScale(Vector3(20, 20, 1));
        label->set_font(MakeFont(mat));
        Ref<UITooltip> tooltip = go->AddComponent<UITooltip>();
        tooltip->text = label;
        tooltip->background = background;
        return tooltip;
    }
};

TEST_F(UITooltipTest, ATooltipFadesInAroundItsTextAndOut)
{
    UITooltip::ShowText(Str("Hi")); // no tooltip yet: nothing happens
    Ref<UITooltip> tooltip = MakeTooltip();
    Frames(1);
    ASSERT_TRUE(tooltip->mWidgets);
    ASSERT_EQ(tooltip->mWidgets->Length(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ((*tooltip->mWidgets)[i]->get_alpha(), 0.0f);

    UITooltip::ShowText(Str("Hi"));
    EXPECT_EQ(U8(tooltip->text->get_text()), "Hi");
    // Two glyphs of 10 and a line of 20, padded by the label's offset on each side.
    const Vector3 size = tooltip->background->get_transform()->get_localScale();
    EXPECT_EQ(size.x, 40.0f);
    EXPECT_EQ(size.y, 40.0f);
    // No camera draws it: the pointer at the screen's bottom left keeps the window on
    // the 720 x 1280 screen, in pixels from its centre.
    EXPECT_EQ(tooltip->mPos.x, -360.0f);
    EXPECT_EQ(tooltip->mPos.y, -600.0f);

    Frames(1);
    const float first = tooltip->mCurrent;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    EXPECT_EQ(tooltip->text->get_alpha(), first * first);
    EXPECT_EQ(tooltip->get_transform()->get_localScale().x, 1.5f - 0.5f * first);
    EXPECT_LT(tooltip->get_transform()->get_localPosition().x, -360.0f) << "slides in from the left";
    Frames(60);
    EXPECT_EQ(tooltip->mCurrent, 1.0f) << "snaps to full visibility";
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ((*tooltip->mWidgets)[i]->get_alpha(), 1.0f);
    EXPECT_EQ(tooltip->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(tooltip->get_transform()->get_localPosition().x, -360.0f);
    EXPECT_EQ(tooltip->get_transform()->get_localPosition().y, -600.0f);

    UITooltip::ShowText(Str(""));
    Frames(1);
    EXPECT_LT(tooltip->mCurrent, 1.0f);
    EXPECT_GT(tooltip->get_transform()->get_localScale().x, 1.0f);
    Frames(60);
    EXPECT_EQ(tooltip->mCurrent, 0.0f);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ((*tooltip->mWidgets)[i]->get_alpha(), 0.0f);

    VE::Object::DestroyImmediate(tooltip->get_gameObject());
    EXPECT_FALSE(UITooltip::S().mInstance);
}

TEST_F(UITooltipTest, ACameraPlacesTheWindowInsideTheScreenInItsParentsUnits)
{
    // A root whose units are the screen's pixels under an orthographic camera of size 1:
    // the pointer at the bottom left puts the window where the placement without a
    // camera puts it, moved there at once.
    struct WindowGuard
    {
        Rectf saved = GetWindowRect();
        WindowGuard() { SetCameraWindowRect(Rectf(0, 0, 720, 1280)); }
        ~WindowGuard() { SetCameraWindowRect(saved); }
    } window;
    Ref<VE::GameObject> root = Make("Root");
    root->get_transform()->set_localScale(Vector3(2.0f / 1280.0f, 2.0f / 1280.0f, 2.0f / 1280.0f));
    Ref<VE::GameObject> camObject = Make("Camera");
    camObject->get_transform()->set_position(Vector3(0, 0, -5));
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(1.0f);
    Ref<UITooltip> tooltip = MakeTooltip(root);
    tooltip->uiCamera = cam;
    Frames(1);
    UITooltip::ShowText(Str("Hi"));
    const Vector3 at = tooltip->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, -360.0f);
    EXPECT_EQ(at.y, -600.0f);
    EXPECT_EQ(tooltip->mPos.x, -360.0f);
    EXPECT_EQ(tooltip->mPos.y, -600.0f);
}
}
