// The toolkit's static members reached by name through the object runtime, and the
// event camera's text-field focus.
#include "game/widgets/Localization.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

namespace widgets_test
{
namespace
{
class WidgetStaticsTest : public WidgetFixture
{
};

TEST_F(WidgetStaticsTest, TheEventCameraAndLocalizationStaticsAreFoundByName)
{
    const objrt::ClassInfo* camera = objrt::ClassOf<game::UICamera>();
    for (const char* property : {"eventHandler", "mainCamera", "selectedObject", "touchCount", "handlesEvents"})
        EXPECT_NE(objrt::reflection::FindPropertyInHierarchy(camera, property), nullptr) << property;
    for (const char* method : {"FindCameraForLayer", "Notify", "IsHighlighted", "GetTouch", "RemoveTouch", "CompareFunc"})
        EXPECT_NE(objrt::reflection::FindMethod(camera, method), nullptr) << method;
    const objrt::ClassInfo* localization = objrt::ClassOf<game::Localization>();
    EXPECT_NE(objrt::reflection::FindPropertyInHierarchy(localization, "instance"), nullptr);
    EXPECT_NE(objrt::reflection::FindMethod(localization, "Localize"), nullptr);
}

// The event camera's raycast and its instance and private steps are found by name too.
class EventCameraOperationsTest : public WidgetFixture
{
};

TEST_F(EventCameraOperationsTest, TheRaycastAndTheProcessingStepsAreRegistered)
{
    const objrt::ClassInfo* camera = objrt::ClassOf<game::UICamera>();
    for (const char* method : {"Raycast", "ProcessMouse", "ProcessTouches", "ProcessOthers", "ProcessTouch", "ShowTooltip",
                               "GetDirection", "Highlight", "IsVisible"})
        EXPECT_NE(objrt::reflection::FindMethod(camera, method), nullptr) << method;
}

// A selected text field keeps the arrow keys to itself even while it is switched off.
TEST_F(WidgetStaticsTest, ASelectedTextFieldHasTheFocusEnabledOrNot)
{
    Ref<VE::GameObject> field = Make("Field");
    Ref<game::UIInput> input = field->AddComponent<game::UIInput>();
    input->set_enabled(false);
    Ref<game::UICamera> camera = Make("Camera")->AddComponent<game::UICamera>();
    game::UICamera::S().mSel = field;
    camera->ProcessOthers();
    EXPECT_TRUE(game::UICamera::S().inputHasFocus);
    game::UICamera::S().mSel = nullptr;
}
}
}
