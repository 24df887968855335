// The loading screen's cover and uncover on the virtual clock (1/60 s a frame): the
// black cover in its 0.3 seconds without bar or tip, an uncover that first lets a
// shown bar fill at 0.1 a second, the loading text with its counts and dots, and the
// bar creeping towards its target without going back.
#include "api/Camera.h"
#include "api/Transform.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace widgets_test;

const bool kWidgetClasses = [] {
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    return true;
}();

class LoadingScreenTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Root = Make("Fade");
        m_Camera = Make("Camera", m_Root)->AddComponent<VE::Camera>();
        m_Bar = Make("ProgressBar", m_Root);
        m_Slider = m_Bar->AddComponent<game::UISlider>();
        Ref<VE::GameObject> foreground = Make("Bar", m_Bar);
        foreground->get_transform()->set_localScale(VE::Vector3(400, 14, 1));
        m_Slider->foreground = foreground->get_transform();
        m_Percent = Make("Percent", m_Bar)->AddComponent<game::UILabel>();
        m_Loading = Make("LoadingText", m_Root)->AddComponent<game::UILabel>();
        m_Fade = m_Root->AddComponent<game::Fade>();
        m_Fade->m_camera = m_Camera;
        m_Fade->m_progress = m_Slider;
        m_Fade->m_progressText = m_Percent;
        m_Fade->m_progressBar = m_Bar;
        m_Fade->m_labelLoading = m_Loading;
        m_Fade->Awake();
        Frames(2);
    }
    void TearDown() override
    {
        m_Fade = nullptr;
        m_Slider = nullptr;
        m_Percent = nullptr;
        m_Loading = nullptr;
        m_Camera = nullptr;
        m_Bar = nullptr;
        m_Root = nullptr;
        WidgetFixture::TearDown();
    }
    Ref<UlviBase::Task> Run(objrt::Coro coroutine)
    {
        return VantaExtensions::CoroutineExtensions::StartTask(
            m_Fade, Ref<System::Collections::IEnumerator>(std::move(coroutine)));
    }
    // Frames until the task ends; the seconds it took.
    float Until(const Ref<UlviBase::Task>& task, int limit = 900)
    {
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        EXPECT_FALSE(task->get_Running());
        return frames / 60.0f;
    }
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }

    Ref<VE::GameObject> m_Root;
    Ref<VE::Camera> m_Camera;
    Ref<VE::GameObject> m_Bar;
    Ref<game::UISlider> m_Slider;
    Ref<game::UILabel> m_Percent;
    Ref<game::UILabel> m_Loading;
    Ref<game::Fade> m_Fade;
};

TEST_F(LoadingScreenTest, TheBlackCoverTakesItsDurationWithoutTheBar)
{
    EXPECT_FALSE(m_Camera->get_enabled()) << "uncovered after waking";
    m_Fade->SetProgressBarActive(true);
    float seconds = Until(Run(m_Fade->FadeOutCoroutine(true, 0.3f)));
    EXPECT_NEAR(seconds, 0.3f, 0.05f);
    EXPECT_TRUE(m_Fade->m_isblack);
    EXPECT_TRUE(m_Camera->get_enabled());
    EXPECT_FALSE(m_Bar->get_activeSelf()) << "the black cover hides the bar";
    // Uncovering with the bar hidden fades out at once.
    seconds = Until(Run(m_Fade->FadeInCoroutine(-1.0f)));
    EXPECT_NEAR(seconds, 0.3f, 0.05f);
    EXPECT_FALSE(m_Camera->get_enabled());
}

TEST_F(LoadingScreenTest, AnUncoverWaitsForAShownBarToFill)
{
    Until(Run(m_Fade->FadeOutCoroutine(true, 0.3f)));
    m_Fade->SetProgressBarActive(true);
    m_Slider->set_sliderValue(0.5f);
    m_Fade->SetProgress(0.5f);
    // Half a bar at 0.1 a second: about five seconds, then the 0.3-second fade.
    float seconds = Until(Run(m_Fade->FadeInCoroutine(-1.0f)));
    EXPECT_GT(seconds, 5.0f);
    EXPECT_LT(seconds, 6.5f);
    EXPECT_FALSE(m_Bar->get_activeSelf()) << "reset after uncovering";
    EXPECT_EQ(Text(m_Percent), "0%");
}

TEST_F(LoadingScreenTest, TheLoadingTextShowsItsCountsWithTheDots)
{
    m_Fade->SetLoadingText(System::String::NewUtf8("T"), 3, 10);
    EXPECT_TRUE(m_Loading->get_enabled());
    // Within three steps of 0.7 seconds the animation starts again from the new text.
    bool seen = false;
    for (int i = 0; i < 150 && !seen; ++i)
    {
        Frames(1);
        seen = Text(m_Loading) == "T (3/10).";
    }
    EXPECT_TRUE(seen) << Text(m_Loading);
    Frames(45);
    EXPECT_EQ(Text(m_Loading), "T (3/10)..");
}

TEST_F(LoadingScreenTest, TheBarCreepsToItsTargetAndNeverBack)
{
    m_Fade->SetProgress(0.25f);
    Frames(120);
    EXPECT_LT(m_Slider->get_sliderValue(), 0.25f);
    Frames(31);
    EXPECT_GE(m_Slider->get_sliderValue(), 0.25f);
    EXPECT_EQ(Text(m_Percent), "25%");
    const float reached = m_Slider->get_sliderValue();
    m_Fade->SetProgress(0.1f);
    Frames(30);
    EXPECT_EQ(m_Slider->get_sliderValue(), reached);
    EXPECT_EQ(Text(m_Percent), "25%");
}
}
