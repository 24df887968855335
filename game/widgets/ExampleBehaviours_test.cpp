// The example behaviours: the typewriter's pauses, the lagging follower on the update
// manager's late list, and the colour chosen by name.
#include "api/services/Time.h"
#include "game/widgets/ExampleBehaviours.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UpdateManager.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using VE::Vector3;

// Adds nothing to WidgetFixture and only gives these tests a suite name of their own.
class ExampleBehavioursTest : public WidgetFixture
{
};

TEST_F(ExampleBehavioursTest, TheTypewriterWaitsLongerAfterAFullStop)
{
    Ref<VE::GameObject> go = Make("Text");
    Ref<game::UILabel> label = go->AddComponent<game::UILabel>();
    label->set_font(MakeFont(MakeMaterial("FontMat")));
    label->set_text(Str("Hi. Yo"));
    Ref<game::TypewriterEffect> tw = go->AddComponent<game::TypewriterEffect>();
    std::vector<float> waits;
    // The 400 frames are a limit in case the effect never ends; the loop normally stops when the
    // component destroys itself.
    for (int i = 0; i < 400 && VE::Object::op_Implicit(tw); ++i)
    {
        const int32_t before = tw->mOffset;
        Frames(1);
        // The frame may have destroyed the component, so it is tested again before its fields are
        // read. A changed offset means that a character appeared in this frame, so the time left
        // is its whole pause.
        if (VE::Object::op_Implicit(tw) && tw->mOffset != before)
            waits.push_back(tw->mNextChar - VE::Time::get_time());
    }
    // "H", "i", "." then " ", "Y", "o": 0.025 s after a letter, 0.1 s after the stop.
    ASSERT_EQ(waits.size(), 6u);
    EXPECT_FLOAT_EQ(waits[0], 0.025f);
    EXPECT_FLOAT_EQ(waits[2], 0.1f);
    EXPECT_FLOAT_EQ(waits[3], 0.025f);
    EXPECT_EQ(U8(label->get_text()), "Hi. Yo");
    // The effect has removed itself, while the label keeps the full text.
    EXPECT_FALSE(VE::Object::op_Implicit(tw));
}

TEST_F(ExampleBehavioursTest, ALaggingFollowerRunsOnTheUpdateManagerAndAZeroSpeedFreezesItsAxis)
{
    Ref<VE::GameObject> parent = Make("Parent");
    Ref<VE::GameObject> child = Make("Follower", parent);
    child->get_transform()->set_localPosition(Vector3(10, 0, 0));
    Ref<game::LagPosition> lag = child->AddComponent<game::LagPosition>();
    // Set before the first frame, so the follower never runs with another speed.
    lag->speed = Vector3(10, 0, 10);
    Frames(1);
    ASSERT_TRUE(game::UpdateManager::S().mInst);
    // One follower makes exactly one entry on the late list.
    EXPECT_EQ(game::UpdateManager::S().mInst->mOnLate->get_Count(), 1);
    parent->get_transform()->set_position(Vector3(100, 50, 0));
    Frames(1);
    const Vector3 p = child->get_transform()->get_position();
    // The goal is 100 + 10 = 110, so after one frame the follower lies strictly between its old x
    // of 10 and 110.
    EXPECT_GT(p.x, 10.0f);
    EXPECT_LT(p.x, 110.0f);
    EXPECT_EQ(p.y, 0.0f);
    Frames(120);
    EXPECT_NEAR(child->get_transform()->get_position().x, 110.0f, 0.01f);
    // The parent rose to y = 50, yet the zero y speed still holds the follower at 0 after 120 more
    // frames.
    EXPECT_EQ(child->get_transform()->get_position().y, 0.0f);
}

TEST_F(ExampleBehavioursTest, AColourNameSetsTheWidgetsColourAndOtherCasesDoNot)
{
    Ref<VE::GameObject> go = Make("Swatch");
    Ref<game::UISprite> sprite = go->AddComponent<game::UISprite>();
    Ref<game::SetColorOnSelection> set = go->AddComponent<game::SetColorOnSelection>();
    set->OnSelectionChange(Str("Magenta"));
    EXPECT_EQ(sprite->get_color(), VE::Color(1, 0, 1, 1));
    set->OnSelectionChange(Str("red"));
    EXPECT_EQ(sprite->get_color(), VE::Color(1, 0, 1, 1));
    // Null must be ignored like an unknown name, leaving the earlier magenta in place.
    set->OnSelectionChange(nullptr);
    EXPECT_EQ(sprite->get_color(), VE::Color(1, 0, 1, 1));
}
}
