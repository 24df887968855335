// The fade layer on the virtual clock: inert after Awake, the frame-stepped cover
// and uncover through its alpha holder, the timed pair through an alpha tween, and
// its cameras on only while covering.
#include "game/ui/FadePopup.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "api/Camera.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"
#include "game/ui/WidgetEffects.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"

namespace chrome_test
{
namespace
{
using System::Collections::IEnumerator;

class FadePopupTest : public ChromeShellTest
{
protected:
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        Ref<VE::GameObject> layer = Make("FadePopup");
        layer->SetActive(false);
        layer->AddComponent<game::UIPanel>();
        m_alphaControl = layer->AddComponent<game::ChangeAlpha>();
        Ref<VE::GameObject> cover = Make("Cover");
        cover->get_transform()->set_parent(layer->get_transform());
        cover->AddComponent<game::UISprite>();
        Ref<VE::GameObject> cameraObject = Make("Camera");
        cameraObject->get_transform()->set_parent(layer->get_transform());
        m_camera = cameraObject->AddComponent<VE::Camera>();
        m_uiCamera = cameraObject->AddComponent<game::UICamera>();
        m_fade = layer->AddComponent<game::FadePopup>();
        m_fade->m_alphaControl = m_alphaControl;
        m_fade->m_camera = m_camera;
        layer->SetActive(true);
    }
    bool CamerasOn() { return m_camera->get_enabled() && m_uiCamera->get_enabled(); }
    // Steps until the coroutine ends; how many steps yielded.
    int Run(Ref<IEnumerator> coroutine, float dt)
    {
        int yields = 0;
        while (coroutine->MoveNext() && yields < 100)
        {
            ++yields;
            Step(dt);
        }
        return yields;
    }

    Ref<game::ChangeAlpha> m_alphaControl;
    Ref<VE::Camera> m_camera;
    Ref<game::UICamera> m_uiCamera;
    Ref<game::FadePopup> m_fade;
};

TEST_F(FadePopupTest, TheLayerStartsInertAndTheFramedPairCoversAndUncoversIt)
{
    EXPECT_FALSE(m_camera->get_enabled());
    EXPECT_FALSE(m_uiCamera->get_enabled());
    EXPECT_EQ(m_fade->m_uiCamera.Get(), m_uiCamera.Get());
    EXPECT_EQ(m_alphaControl->m_alpha, 0.0f);

    // 20 a second in frames of 1/60 s: 0 → 1 in three steps, then one more frame.
    Ref<IEnumerator> out = m_fade->FadeOutCoroutine();
    Step(1.0f / 60.0f);
    ASSERT_TRUE(out->MoveNext());
    EXPECT_TRUE(CamerasOn());
    EXPECT_NEAR(m_alphaControl->m_alpha, 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(Run(out, 1.0f / 60.0f), 3);
    EXPECT_EQ(m_alphaControl->m_alpha, 1.0f);
    EXPECT_EQ(m_fade->m_alpha, 1.0f);

    // Already covered: exactly 1, one frame, done.
    EXPECT_EQ(Run(m_fade->FadeOutCoroutine(), 1.0f / 60.0f), 1);
    EXPECT_EQ(m_alphaControl->m_alpha, 1.0f);

    // Uncovering may pass below 0 for a frame, then lands on 0 and turns the cameras off.
    Ref<IEnumerator> in = m_fade->FadeInCoroutine();
    ASSERT_TRUE(in->MoveNext());
    EXPECT_TRUE(CamerasOn());
    Step(0.05f);
    ASSERT_TRUE(in->MoveNext());
    EXPECT_LT(m_alphaControl->m_alpha, 0.0f);
    EXPECT_FALSE(in->MoveNext());
    EXPECT_EQ(m_alphaControl->m_alpha, 0.0f);
    EXPECT_FALSE(m_camera->get_enabled());
    EXPECT_FALSE(m_uiCamera->get_enabled());

    // At 0 already the first step switches the cameras off.
    m_camera->set_enabled(true);
    m_uiCamera->set_enabled(true);
    EXPECT_FALSE(m_fade->FadeInCoroutine().Enumerator()->MoveNext());
    EXPECT_FALSE(m_camera->get_enabled());
    EXPECT_FALSE(m_uiCamera->get_enabled());
}

TEST_F(FadePopupTest, TheTimedFadeOutEndsAFrameAfterItsDuration)
{
    Ref<UlviBase::Task> out = VantaExtensions::CoroutineExtensions::StartTask(m_fade, m_fade->FadeOutCoroutine(1.0f));
    EXPECT_TRUE(CamerasOn());
    int frames = 0;
    while (out->get_Running() && frames < 20)
    {
        Step(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "four frames of the second, then one more";
    Ref<UlviBase::Task> in = VantaExtensions::CoroutineExtensions::StartTask(m_fade, m_fade->FadeInCoroutine(0.5f));
    frames = 0;
    while (in->get_Running() && frames < 20)
    {
        Step(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(m_camera->get_enabled());

    m_fade->SetCameraDepth(7);
    EXPECT_EQ(m_camera->get_depth(), 7.0f);
    VE::Object::DestroyImmediate(m_camera);
    m_fade->SetCameraDepth(9); // the camera is gone: nothing happens
}
}
}
