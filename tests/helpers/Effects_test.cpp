// Timed effects of the general extensions advanced by hand, one step a frame, on a
// frame time of 1/8 s: an alpha fade, a counting label and a drop onto the ground.
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/sprites/sk2dSprite.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "tests/plugins/PluginTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace widgets_test
{
namespace
{
using VantaExtensions::GeneralExtensions;
using VE::Vector3;

// Each test gets its effect as an enumerator and steps it by hand through Advance, so the expected
// values follow from the frame time alone.
class EffectsTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        D::S().s_enabled = true;
        // Frames of 1/4 s at half speed: a frame time of exactly 0.125 s.
        VE::Time::set_timeScale(0.5f);
        // The new scale may take some frames to show in the delta time, so this runs at most ten
        // until it does. 0.125 is a power of two, which makes the exact float comparison valid.
        for (int i = 0; i < 10 && VE::Time::get_deltaTime() != 0.125f; ++i)
            Frames(1, 15);
    }
    // One advance, then the frame it waits for.
    bool Advance(const Ref<System::Collections::IEnumerator>& steps)
    {
        // The result is taken before the frame runs, so it tells whether this step ended the
        // effect. The frame follows even after the last step.
        bool more = steps->MoveNext();
        Frames(1, 15);
        return more;
    }
};

TEST_F(EffectsTest, AFadeStepsByTheFrameTimeAndEndsOnItsAlpha)
{
    ASSERT_FLOAT_EQ(VE::Time::get_deltaTime(), 0.125f);
    Ref<game::UISprite> sprite = Make("Sprite")->AddComponent<game::UISprite>();
    Ref<System::Collections::IEnumerator> fade = GeneralExtensions::fadeFlow(sprite, 0, 1, 0.5f);
    std::vector<float> alphas;
    // Each step adds 0.125 / 0.5 = 0.25. The fourth reaches 1, the fifth still yields with the
    // alpha unchanged, and only the sixth reports the end.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(Advance(fade));
        alphas.push_back(sprite->get_color().a);
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_FALSE(Advance(fade));
    // A 2D sprite fades alike.
    Ref<game::sk2dSprite> twoD = Make("TwoD")->AddComponent<game::sk2dSprite>();
    Ref<System::Collections::IEnumerator> fade2 = GeneralExtensions::fadeFlow(twoD, 1, 0, 0.25f);
    ASSERT_TRUE(Advance(fade2));
    EXPECT_FLOAT_EQ(twoD->get_color().a, 0.5f);
    EXPECT_FLOAT_EQ(twoD->get_color().r, 1.0f);
    // updateAlpha does not clamp.
    GeneralExtensions::setAlpha(sprite, 0.8f);
    GeneralExtensions::updateAlpha(sprite, 0.5f);
    EXPECT_FLOAT_EQ(sprite->get_color().a, 1.3f);
}

TEST_F(EffectsTest, ACountingLabelMovesAtLeastOneAFrame)
{
    Ref<game::UILabel> label = Make("Label")->AddComponent<game::UILabel>();
    label->set_text(Str("start"));
    // Spread over 10 s, 3 would give 0.0375 a frame, so the minimum of one applies and the label
    // counts 1, 2, 3. The step that writes "3" already returns false.
    Ref<System::Collections::IEnumerator> up = GeneralExtensions::LerpNumber(label, 0, 3, 10);
    std::vector<std::string> shown;
    bool more = true;
    while (more && shown.size() < 10)
    {
        more = Advance(up);
        shown.push_back(U8(label->get_text()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));

    label->set_text(Str("start"));
    // With equal ends the first step finishes and leaves the text untouched.
    EXPECT_FALSE(Advance(GeneralExtensions::LerpNumber(label, 5, 5, 1)));
    EXPECT_EQ(U8(label->get_text()), "start");

    // Here the rate exceeds the minimum: 1000 * 0.125 / 0.25 = 500 a frame, counting downwards.
    Ref<System::Collections::IEnumerator> down = GeneralExtensions::LerpNumber(label, 2000, 1000, 0.25f);
    while (Advance(down))
    {
    }
    EXPECT_EQ(U8(label->get_text()), "1,000");
}

TEST_F(EffectsTest, ADropLandsExactlyOnTheGround)
{
    struct Case
    {
        float startY, peakY;
        // Expected when the start is not below the peak, equality included; the drop must still
        // land.
        bool logged;
    } cases[] = {{0, 2, false}, {2, 2, true}, {3, 2, true}};
    for (const Case& c : cases)
    {
        vanta::test::LogCapture log;
        Ref<VE::GameObject> drop = Make("Drop");
        drop->get_transform()->set_position(Vector3(0, c.startY, 0));
        Ref<System::Collections::IEnumerator> steps = GeneralExtensions::SingleDrop2D(drop, 10, c.peakY, 4, 0, -1);
        int advances = 0;
        float highest = c.startY;
        while (Advance(steps) && advances < 100)
        {
            ++advances;
            highest = std::max(highest, drop->get_transform()->get_position().y);
        }
        Vector3 at = drop->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.y, -1) << c.startY;
        // A start above the peak is its own upper bound: from 3 with peak 2, the object may not
        // rise past 3.
        EXPECT_LE(highest, std::max(c.startY, c.peakY) + 1e-4f);
        // Sideways travel is 4 * 0.125 = 0.5 for each step that yielded; the final step, which
        // returns false, is not counted.
        EXPECT_FLOAT_EQ(at.x, 4 * 0.125f * static_cast<float>(advances)) << c.startY;
        bool logged = false;
        for (const vanta::test::LoggedMessage& m : log.Messages())
            logged |= m.text.find("must better than start pos Y") != std::string::npos;
        EXPECT_EQ(logged, c.logged) << c.startY;
    }
}
}
}
