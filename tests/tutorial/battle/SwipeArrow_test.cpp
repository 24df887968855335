// The bundle's tutorial arrow in its plain swipe form over a control of another layer
// (the combo popup's close button): its touch box lands over the control once the
// arrow's layer has taken its interface scale, stays there, and passes a release on.
#include "api/Camera.h"
#include "api/Transform.h"
#include "game/screens/menus/ComboListHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/ui/ProjectCollisionBox.h"
#include "objrt/box.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/CameraRegistry.h"
#include "tests/popups/PopupsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace popups_test;
using game::ProjectCollisionBox;

std::vector<std::string>& Released()
{
    static std::vector<std::string> s_Released;
    return s_Released;
}

class SwipeArrowTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A screen of the game's size and the cameras' window with it, so they project.
        m_SavedWindow = GetWindowRect();
        m_HadScreen = GetScreenManagerPtr() != nullptr;
        if (!m_HadScreen)
        {
            auto screen = std::make_unique<ScreenManager>();
            screen->SetScreenSize(568, 320);
            SetScreenManager(std::move(screen));
        }
        SetCameraWindowRect(Rectf(0, 0, 568, 320));
        UseBundlePrefabs({"uilayers/combosettingspopup", "uilayers/tutorialarrowlayer"});
        Released().clear();
    }
    void TearDown() override
    {
        PopupsFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
        if (!m_HadScreen)
            SetScreenManager(nullptr);
    }
    bool m_HadScreen = false;
    Rectf m_SavedWindow;
    static VE::Vector3 OnScreen(const Ref<VE::Transform>& at, const Ref<VE::Camera>& camera)
    {
        return camera->WorldToScreenPoint(at->get_position());
    }
};

TEST_F(SwipeArrowTest, APlainSwipeArrowSitsOverItsTargetOnceItsLayerIsScaledAndPassesTheReleaseOn)
{
    Ref<VE::GameObject> layer = Popups()->ShowComboListPopup(objrt::New<game::ComboListHandler::Combos>());
    ASSERT_TRUE(Alive(layer));
    Step(90);
    Ref<VE::GameObject> target = layer->GetComponent<game::ComboSettingsPopupHandler>()->get_GetComboCloseButton();
    ASSERT_TRUE(Alive(target));
    Ref<VE::GameObject> arrow = Popups()->ShowTutorialSwipeArrowLayer(target, game::ArrowDirection::DEFAULT, true, false);
    ASSERT_TRUE(Alive(arrow));
    Ref<ProjectCollisionBox> box = arrow->GetComponent<game::TutorialArrowLayerHandler>()->m_projectCollisionBox;
    ASSERT_TRUE(Alive(box));
    Ref<VE::Camera> targetCamera = target->get_transform()->get_root()->GetComponentInChildren<VE::Camera>();
    Ref<VE::Camera> arrowCamera = box->GetComponentInParent<VE::Camera>();
    ASSERT_TRUE(Alive(targetCamera) && Alive(arrowCamera));
    const VE::Vector3 want = OnScreen(target->get_transform(), targetCamera);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        Step(1);
        if (frame == 0)
            continue; // the layer's first update scales it
        const VE::Vector3 got = OnScreen(box->get_transform(), arrowCamera);
        EXPECT_NEAR(got.x, want.x, 1.0f);
        EXPECT_NEAR(got.y, want.y, 1.0f);
    }
    EXPECT_FALSE(box->get_UpdatePosition()) << "held where it is for the drag";

    // The layer's touch box answers a release (the end of a drag) and passes it on.
    objrt::AddHandler(ProjectCollisionBox::S().OnRelease,
                      objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
                          Ref<VE::GameObject> on = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
                          Released().push_back(on ? objrt::ToUtf8(on->get_name()) : "");
                      }));
    box->get_gameObject()->SendMessage(S("OnPress"), objrt::Box(false), VE::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(Released(), (std::vector<std::string>{"CloseButton"}));
    ProjectCollisionBox::S().OnRelease = nullptr;
}
}
