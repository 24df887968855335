// The menu slide on the virtual clock in frames of 0.05 s: the hidden point from the
// widgets' bounds or the offset, the slide-in's jump, overshoot, pause and settle,
// the slide-out, and the extension over every slide below an object.
#include "game/ui/GUIMenuSlide.h"
#include "tests/chrome/ChromeTestSupport.h"

#include "game/widgets/UISprite.h"

#include <algorithm>
#include <vector>

namespace chrome_test
{
namespace
{
using game::GUIMenuSlide;
using game::GUIMenuSlideExtension;
using VE::Vector3;

class MenuSlideTest : public ChromeFixture
{
protected:
    // A menu at the home point whose one widget (a sprite child) is w x h.
    Ref<GUIMenuSlide> Menu(Vector3 home, float w, float h, GUIMenuSlide::SlideType onStart,
                           GUIMenuSlide::Direction from, bool useBounds = true)
    {
        Ref<VE::GameObject> menu = Make("Menu");
        menu->SetActive(false);
        menu->get_transform()->set_localPosition(home);
        Ref<VE::GameObject> sprite = Make("Sprite");
        sprite->get_transform()->set_parent(menu->get_transform());
        sprite->get_transform()->set_localPosition(Vector3(0, 0, 0));
        sprite->get_transform()->set_localScale(Vector3(w, h, 1));
        sprite->AddComponent<game::UISprite>()->set_pivot(game::UIWidget::Pivot::Center);
        Ref<GUIMenuSlide> slide = menu->AddComponent<GUIMenuSlide>();
        slide->m_slideOnStart = onStart;
        slide->m_directionFrom = from;
        slide->m_useWidgetBound = useBounds;
        slide->m_playSound = false;
        menu->SetActive(true);
        return slide;
    }
    // The local positions after each of `frames` frames of 0.05 s.
    std::vector<Vector3> Track(const Ref<GUIMenuSlide>& slide, int frames)
    {
        std::vector<Vector3> path;
        for (int i = 0; i < frames; ++i)
        {
            Step(0.05f);
            path.push_back(slide->get_transform()->get_localPosition());
        }
        return path;
    }
};

TEST_F(MenuSlideTest, FromTopTheMenuJumpsAboveOvershootsPausesAndSettles)
{
    Ref<GUIMenuSlide> slide = Menu(Vector3(5, 50, 2), 200, 300, GUIMenuSlide::SlideType::SLIDE_IN,
                                   GUIMenuSlide::Direction::TOP);
    std::vector<Vector3> path = Track(slide, 14);
    // The start frame puts the menu at ly + 300; the linear move reaches ly − 10
    // 0.25 s later and the menu waits there.
    EXPECT_NEAR(path[0].y, 350.0f, 1e-3f);
    EXPECT_NEAR(path[1].y, 350.0f - 310.0f / 5.0f, 1e-3f);
    EXPECT_NEAR(path[5].y, 40.0f, 1e-3f);
    EXPECT_NEAR(path[6].y, 40.0f, 1e-3f) << "the pause between the moves";
    for (const Vector3& p : path)
    {
        EXPECT_NEAR(p.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.z, 2.0f, 1e-4f);
        EXPECT_GE(p.y, 40.0f - 1e-3f);
    }
    // The settle: from ly − 10 to ly in 0.15 s, then the completion ends the slide.
    const auto rise = std::find_if(path.begin() + 5, path.end(), [](Vector3 p) { return p.y > 40.001f; });
    ASSERT_LE(rise + 3, path.end());
    EXPECT_NEAR(rise[0].y, 40.0f + 10.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(rise[1].y, 40.0f + 20.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(rise[2].y, 50.0f, 1e-3f);
    EXPECT_FALSE(slide->IsSliding());
    EXPECT_FALSE(slide->IsHiding());
    EXPECT_TRUE(GUIMenuSlideExtension::IsSlideIn(slide->get_gameObject()));

    // While sliding the menu is away from home.
    slide->DoSlideIn(0.0f);
    Step(0.05f);
    EXPECT_TRUE(slide->IsSliding());
    EXPECT_TRUE(slide->IsHiding());
}

TEST_F(MenuSlideTest, WithoutBoundsTheOffsetIsTheHiddenCoordinateItself)
{
    Ref<GUIMenuSlide> slide = Menu(Vector3(100, 20, 0), 300, 200, GUIMenuSlide::SlideType::NONE,
                                   GUIMenuSlide::Direction::LEFT, false);
    slide->m_offset = Vector3(600, 0, 0);
    Step(0.05f);
    slide->DoSlideOut(0.0f);
    EXPECT_TRUE(GUIMenuSlideExtension::IsSlideOut(slide->get_gameObject()));
    EXPECT_TRUE(GUIMenuSlideExtension::IsSliding(slide->get_gameObject()));
    Track(slide, 7);
    ExpectNear(slide->get_transform()->get_localPosition(), Vector3(-600, 20, 0), 1e-3f);
    EXPECT_FALSE(slide->IsSliding());

    // With the bounds, LEFT hides the menu its width to the left, RIGHT to the right.
    slide->m_useWidgetBound = true;
    slide->DoSlideIn(0.0f);
    Step(0.05f);
    EXPECT_LT(slide->get_transform()->get_localPosition().x, 100.0f - 300.0f + 60.0f);
    Track(slide, 14);
    ExpectNear(slide->get_transform()->get_localPosition(), Vector3(100, 20, 0), 1e-3f);
    slide->set_direction(GUIMenuSlide::Direction::RIGHT);
    slide->DoSlideOut(0.0f);
    Track(slide, 7);
    ExpectNear(slide->get_transform()->get_localPosition(), Vector3(400, 20, 0), 1e-3f);
}

TEST_F(MenuSlideTest, SlidesBeforeStartAreDroppedAndObjectsWithoutSlidesAreNeither)
{
    Ref<VE::GameObject> parent = Make("Parent");
    parent->SetActive(false);
    Ref<GUIMenuSlide> slide = Menu(Vector3(0, 0, 0), 100, 100, GUIMenuSlide::SlideType::NONE,
                                   GUIMenuSlide::Direction::BOTTOM);
    slide->get_gameObject()->SetActive(false);
    slide->DoSlideIn(0.0f);
    EXPECT_EQ(slide->m_slideState, GUIMenuSlide::SlideType::NONE) << "not started";
    EXPECT_FALSE(slide->IsSliding());

    Ref<VE::GameObject> bare = Make("Bare");
    EXPECT_FALSE(GUIMenuSlideExtension::IsSlideIn(bare));
    EXPECT_FALSE(GUIMenuSlideExtension::IsSlideOut(bare));
    EXPECT_FALSE(GUIMenuSlideExtension::IsSliding(bare));
    EXPECT_FALSE(GUIMenuSlideExtension::IsSlideIn(nullptr));

    // The extension's slide-out with disable deactivates the object 0.25 s later.
    slide->get_gameObject()->SetActive(true);
    Step(0.05f);
    GUIMenuSlideExtension::DoSlideOut(slide->get_gameObject(), 0.0f, true);
    EXPECT_TRUE(GUIMenuSlideExtension::IsSlideOut(slide->get_gameObject()));
    Track(slide, 4);
    EXPECT_TRUE(slide->get_gameObject()->get_activeSelf());
    Track(slide, 2);
    EXPECT_FALSE(slide->get_gameObject()->get_activeSelf());
    // Sliding in again activates it; its slide is inactive, so it is not moved.
    GUIMenuSlideExtension::DoSlideIn(slide->get_gameObject(), 0.0f);
    EXPECT_TRUE(slide->get_gameObject()->get_activeSelf());
    EXPECT_EQ(slide->m_slideState, GUIMenuSlide::SlideType::SLIDE_OUT);
}
}
}
