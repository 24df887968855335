// The popup list built on a click: its rows and separators, where it opens, the
// selection's notifications, the two sprite names an atlas may lack, and the fade
// after which the update manager destroys it.
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/UpdateManager.h"
#include "runtime/render/CameraRegistry.h"

#include "api/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace widgets_test
{
using game::UILabel;
using game::UIPopupList;
using game::UISprite;
using VE::Vector3;

class SelectionProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(SelectionProbe, VE::RiziBehaviour)

public:
    int32_t count;
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnSelectionChange(Ref<System::String>) { ++count; }
};

class UIPopupListTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
        Ref<VE::Material> mat = MakeMaterial("Atlas");
        // The background has borders of 4 (left) and 6 (bottom); the highlight's inner
        // rectangle starts 2 right and 3 down of its outer one.
        m_Atlas = MakeAtlas(Make("Atlas"), mat,
                            {{"bg", VE::Rect(0, 0, 32, 32), VE::Rect(4, 6, 24, 20)},
                             {"hl", VE::Rect(32, 0, 32, 32), VE::Rect(34, 3, 28, 26)},
                             {"sep", VE::Rect(64, 0, 8, 8), VE::Rect(64, 0, 8, 8)}});
        m_Root = Make("Root");
        m_Root->AddComponent<game::UIPanel>();
        m_Control = Make("Control", m_Root);
        m_Control->get_transform()->set_localScale(Vector3(200, 40, 1));
        Ref<UISprite> face = m_Control->AddComponent<game::UISlicedSprite>();
        face->set_atlas(m_Atlas);
        face->set_spriteName(Str("bg"));
        face->set_pivot(game::UIWidget::Pivot::Center);
        m_List = m_Control->AddComponent<UIPopupList>();
        m_List->atlas = m_Atlas;
        m_List->font = MakeFont(MakeMaterial("FontMat"));
        m_List->backgroundSprite = Str("bg");
        m_List->highlightSprite = Str("hl");
        m_List->seperatorSprite = Str("sep");
        for (const char* item : {"One", "Two", "Three"})
            m_List->items->Add(Str(item));
    }
    void TearDown() override
    {
        WidgetFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
    }
    Ref<VE::GameObject> DropDown()
    {
        Ref<VE::Transform> t = m_Root->get_transform()->Find(Str("Drop-down List"));
        return t ? t->get_gameObject() : nullptr;
    }
    objrt::RootedVector<Ref<UILabel>> Labels(const Ref<VE::GameObject>& list)
    {
        objrt::RootedVector<Ref<UILabel>> out;
        Ref<objrt::Array<Ref<UILabel>>> labels = list->GetComponentsInChildren<UILabel>();
        for (int32_t i = 0; i < labels->Length(); ++i)
            out.push_back((*labels)[i]);
        return out;
    }

    Rectf m_SavedWindow;
    Ref<game::UIAtlas> m_Atlas;
    Ref<VE::GameObject> m_Root, m_Control;
    Ref<UIPopupList> m_List;
};

TEST_F(UIPopupListTest, ThreeRowsTwoSeparatorsAndBoxesAcrossTheList)
{
    m_List->isAnimated = false;
    Frames(1);
    m_List->OnClick();
    ASSERT_TRUE(m_List->get_isOpen());
    Ref<VE::GameObject> list = DropDown();
    ASSERT_TRUE(list);
    // Opened below: at the control's bottom-left corner.
    EXPECT_EQ(list->get_transform()->get_localPosition(), Vector3(-100, -20, 0));
    objrt::RootedVector<Ref<UILabel>> labels = Labels(list);
    ASSERT_EQ(labels.size(), 3u);
    // Rows at y + 25 for y = -4, -4 - 24, -4 - 48; 3 units towards the camera.
    const float ys[] = {21.0f, -3.0f, -27.0f};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 p = labels[i]->get_transform()->get_localPosition();
        EXPECT_EQ(p, Vector3(8, ys[i], -3)) << i;
        Ref<VE::BoxCollider> box = labels[i]->get_collider().As<VE::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_FLOAT_EQ(box->get_size().y, 24.0f / 20.0f);
    }
    EXPECT_EQ(U8(labels[2]->get_text()), "Three");
    // The separators above the second and third rows only.
    std::vector<float> separators;
    Ref<objrt::Array<Ref<UISprite>>> sprites = list->GetComponentsInChildren<UISprite>();
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) == "sep")
            separators.push_back((*sprites)[i]->get_transform()->get_localPosition().y);
    EXPECT_EQ(separators, (std::vector<float>{12.0f, -12.0f}));
    // Each row and separator lies above everything added before it, one depth apart
    // and above the background and highlight: a row, then the next row and the
    // separator above it.
    std::vector<int32_t> depths;
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) == "sep")
            depths.push_back((*sprites)[i]->get_depth());
    ASSERT_EQ(depths.size(), 2u);
    int32_t under = -1;
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (U8((*sprites)[i]->get_spriteName()) != "sep")
            under = std::max(under, (*sprites)[i]->get_depth());
    EXPECT_EQ(labels[0]->get_depth(), under + 1);
    EXPECT_EQ(labels[1]->get_depth(), under + 2);
    EXPECT_EQ(labels[2]->get_depth(), under + 4);
    EXPECT_EQ(depths, (std::vector<int32_t>{under + 3, under + 5}));
    // The highlight sits on the selected (first) row.
    EXPECT_EQ(U8(m_List->get_selection()), "One");
    EXPECT_EQ(m_List->mHighlightedLabel.Get(), labels[0].Get());
    // A second click closes the list at once (not animated).
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
}

TEST_F(UIPopupListTest, AutoAtMidScreenOpensBelowAndAboveMeetsTheControlsTop)
{
    Ref<VE::GameObject> camObject = Make("Camera");
    camObject->get_transform()->set_position(Vector3(0, 0, -500));
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(640.0f);
    // Only found for its layer: it takes no touches here.
    camObject->AddComponent<game::UICamera>()->set_enabled(false);
    m_List->isAnimated = false;
    Frames(1);
    m_List->OnClick();
    EXPECT_EQ(DropDown()->get_transform()->get_localPosition(), Vector3(-100, -20, 0));
    m_List->OnClick();
    Frames(1);
    // A little below the middle of the screen, Auto opens above: the list's bottom
    // edge (its height is 0 down to y, plus the background's bottom border) meets the
    // control's top.
    m_Control->get_transform()->set_localPosition(Vector3(0, -10, 0));
    m_List->OnClick();
    const Vector3 p = DropDown()->get_transform()->get_localPosition();
    EXPECT_EQ(p.x, -100.0f);
    EXPECT_GT(p.y, 10.0f);
    m_List->OnClick();
    Frames(1);
    m_List->position = UIPopupList::Position::Above;
    m_Control->get_transform()->set_localPosition(Vector3(0, 10, 0));
    m_List->OnClick();
    EXPECT_EQ(DropDown()->get_transform()->get_localPosition(), p + Vector3(0, 20, 0));
}

TEST_F(UIPopupListTest, APresetIsAnnouncedOnceAtStartAndAnEqualSelectionNotAtAll)
{
    Ref<SelectionProbe> probe = m_Control->AddComponent<SelectionProbe>();
    m_List->eventReceiver = m_Control;
    int delegates = 0;
    m_List->onSelectionChange =
        objrt::NewDelegate<UIPopupList::OnSelectionChange>([&](Ref<System::String>) { ++delegates; });
    m_List->textLabel = Make("Shown", m_Root)->AddComponent<UILabel>();
    m_List->mSelectedItem = Str("Two");
    Frames(2);
    EXPECT_EQ(delegates, 1);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(U8(m_List->textLabel->get_text()), "Two");
    m_List->set_selection(Str("Two"));
    EXPECT_EQ(delegates, 1);
    m_List->set_selection(Str("Three"));
    EXPECT_EQ(delegates, 2);
    EXPECT_EQ(probe->count, 2);
}

TEST_F(UIPopupListTest, AMissingHighlightOrSeparatorLeavesAPartialListTheNextClickCloses)
{
    m_List->isAnimated = false;
    m_List->highlightSprite = Str("nothing");
    Frames(1);
    m_List->OnClick();
    EXPECT_TRUE(m_List->get_isOpen());
    EXPECT_TRUE(Labels(DropDown()).empty());
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    Frames(1);
    m_List->highlightSprite = Str("hl");
    m_List->seperatorSprite = Str("nothing");
    m_List->OnClick();
    EXPECT_TRUE(m_List->get_isOpen());
    objrt::RootedVector<Ref<UILabel>> labels = Labels(DropDown());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(U8(labels[0]->get_text()), "One");
    EXPECT_EQ(U8(labels[1]->get_text()), "");
    EXPECT_FALSE(labels[0]->get_collider());
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    // A list of more items than it builds rows for is refused like an empty one.
    for (int i = 0; i < UIPopupList::kMaxItems; ++i)
        m_List->items->Add(Str("x"));
    m_List->OnClick();
    EXPECT_FALSE(m_List->get_isOpen());
    EXPECT_FALSE(DropDown());
}

TEST_F(UIPopupListTest, TheClosedListFadesAndTheUpdateManagerDestroysItAfterItsDelay)
{
    Frames(1);
    m_List->OnClick();
    Ref<VE::GameObject> list = DropDown();
    ASSERT_TRUE(list);
    Frames(12);
    m_List->OnSelect(false);
    EXPECT_FALSE(m_List->get_isOpen());
    ASSERT_TRUE(game::UpdateManager::S().mInst);
    // Its colliders are off at once; it lives for 0.15 s of real time (9 frames).
    Ref<objrt::Array<Ref<VE::Collider>>> cols = list->GetComponentsInChildren<VE::Collider>();
    ASSERT_GT(cols->Length(), 0);
    EXPECT_FALSE((*cols)[0]->get_enabled());
    Frames(6);
    EXPECT_TRUE(VE::Object::op_Implicit(list));
    Frames(6);
    EXPECT_FALSE(VE::Object::op_Implicit(list));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(widgets_test::SelectionProbe, "WidgetsTests", "SelectionProbe")
{
    using T = widgets_test::SelectionProbe;
    c.Field("count", &T::count, Public);
    c.Ctor(&T::ctor);
    c.Method("OnSelectionChange", &T::OnSelectionChange, Public);
}
