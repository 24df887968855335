// The slider's steps, its reports, its arrow keys and its colour companion.
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/KeyCodes.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::UISlider;
using VE::Vector3;

class UISliderTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Object = Make("Slider");
        // Kept inactive while the component is added and configured, so that the size, the step
        // count and the delegate are in place when SetActive(true) starts the slider.
        m_Object->SetActive(false);
        m_Slider = m_Object->AddComponent<UISlider>();
        m_Slider->fullSize = VE::Vector2(200, 20);
        m_Slider->numberOfSteps = 5;
        m_Slider->onValueChange = objrt::NewDelegate<UISlider::OnValueChange>([this](float v) { m_Reports.push_back(v); });
        m_Object->SetActive(true);
    }
    Ref<VE::GameObject> m_Object;
    Ref<UISlider> m_Slider;
    std::vector<float> m_Reports;
};

TEST_F(UISliderTest, FiveStepsRoundHalfAStepUpAndOnlyAChangedStepReports)
{
    struct Case
    {
        // Five steps lie 1 / (5 - 1) = 0.25 apart: 0.3 * 4 = 1.2 rounds to step 1, shown as 0.25,
        // and 0.375 * 4 = 1.5 rounds up to step 2, shown as 0.5. An input of 0.0005 is stored as
        // 0, and 1.7 is held to 1.
        float input, raw, shown;
    } cases[] = {{0.3f, 0.3f, 0.25f}, {0.375f, 0.375f, 0.5f}, {0.0005f, 0.0f, 0.0f}, {1.7f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        m_Slider->set_sliderValue(c.input);
        EXPECT_FLOAT_EQ(m_Slider->rawValue, c.raw) << c.input;
        EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), c.shown) << c.input;
    }
    m_Slider->set_sliderValue(0.3f);
    m_Reports.clear();
    m_Slider->set_sliderValue(0.32f);
    EXPECT_FLOAT_EQ(m_Slider->rawValue, 0.32f);
    EXPECT_TRUE(m_Reports.empty());
    m_Slider->ForceUpdate();
    EXPECT_EQ(m_Reports, (std::vector<float>{0.25f}));
}

TEST_F(UISliderTest, ArrowKeysStepFromTheRawValue)
{
    m_Slider->set_sliderValue(0.3f);
    m_Slider->OnKey(game::Keys::RightArrow);
    // One step is added to the raw 0.3, not to the shown 0.25; 0.55 then snaps to 0.5. The up
    // arrow leaves this slider alone, and the left arrow leads back to the raw start.
    EXPECT_FLOAT_EQ(m_Slider->rawValue, 0.55f);
    EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), 0.5f);
    m_Slider->OnKey(game::Keys::UpArrow);
    EXPECT_FLOAT_EQ(m_Slider->rawValue, 0.55f);
    m_Slider->OnKey(game::Keys::LeftArrow);
    EXPECT_FLOAT_EQ(m_Slider->rawValue, 0.3f);
}

TEST_F(UISliderTest, AnEmptySliderHidesItsForegroundAndTheColoursBlendByValue)
{
    Ref<VE::GameObject> fg = Make("Foreground", m_Object);
    fg->get_transform()->set_localScale(Vector3(200, 20, 1));
    Ref<game::UISprite> sprite = fg->AddComponent<game::UISprite>();
    m_Slider->foreground = fg->get_transform();
    // The foreground is assigned after activation, so the flag is cleared to have the slider set
    // itself up again with it.
    m_Slider->mInitDone = false;
    m_Slider->numberOfSteps = 0;
    m_Slider->set_sliderValue(0.0f);
    EXPECT_FALSE(sprite->get_enabled());
    m_Slider->set_sliderValue(0.5f);
    EXPECT_TRUE(sprite->get_enabled());
    EXPECT_EQ(fg->get_transform()->get_localScale(), Vector3(100, 20, 0));
    m_Slider->set_sliderValue(0.75f);
    sprite->set_color(VE::Color(0, 0, 0, 0.25f));
    Ref<game::UISliderColors> colors = m_Object->AddComponent<game::UISliderColors>();
    colors->sprite = sprite;
    Frames(1);
    const VE::Color c = sprite->get_color();
    // The expected colour is the midpoint of (1, 0.92156863, 0.015686275) and (0, 1, 0), while the
    // alpha of 0.25 stays the sprite's own.
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, (0.92156863f + 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.015686275f * 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
}
}
