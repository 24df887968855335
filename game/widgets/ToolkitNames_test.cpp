// Members of the toolkit's controls that scripts and screens reach by name through the
// object runtime.
#include "game/widgets/ActiveAnimation.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/WidgetTestSupport.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

namespace widgets_test
{
namespace
{
// Adds nothing to the widget fixture but a suite name of its own.
class ToolkitNamesTest : public WidgetFixture
{
};

TEST_F(ToolkitNamesTest, ControlPropertiesAreFoundByName)
{
    struct Case
    {
        const objrt::ClassInfo* klass;
        const char* property;
    };
    const Case cases[] = {
        {objrt::ClassOf<game::UICenterOnChild>(), "centeredObject"},
        {objrt::ClassOf<game::UISlider>(), "sliderValue"},
        {objrt::ClassOf<game::UITable>(), "children"},
        {objrt::ClassOf<game::WidgetTools>(), "soundVolume"},
        {objrt::ClassOf<game::WidgetTools>(), "fileAccess"},
    };
    // Names are looked up as strings, so a property missing from a registration still compiles and
    // shows up here; the streamed name tells which one failed.
    for (const Case& c : cases)
        EXPECT_NE(objrt::reflection::FindPropertyInHierarchy(c.klass, c.property), nullptr) << c.property;
}

// The dragged panel's, checkbox's and saved option's properties and the animation player's
// four plays are found by name too.
using ToolkitMoreNamesTest = ToolkitNamesTest;

// The alias gives these checks a second suite name in the test report while they share one fixture
// class.
TEST_F(ToolkitMoreNamesTest, PanelCheckboxOptionAndAnimationMembersAreFoundByName)
{
    struct Case
    {
        const objrt::ClassInfo* klass;
        const char* property;
    };
    const Case cases[] = {
        {objrt::ClassOf<game::UIDraggablePanel>(), "panel"},
        {objrt::ClassOf<game::UIDraggablePanel>(), "bounds"},
        {objrt::ClassOf<game::UIDraggablePanel>(), "shouldMoveHorizontally"},
        {objrt::ClassOf<game::UIDraggablePanel>(), "shouldMoveVertically"},
        {objrt::ClassOf<game::UIDraggablePanel>(), "currentMomentum"},
        {objrt::ClassOf<game::UICheckbox>(), "isChecked"},
        {objrt::ClassOf<game::UISavedOption>(), "key"},
    };
    for (const Case& c : cases)
        EXPECT_NE(objrt::reflection::FindPropertyInHierarchy(c.klass, c.property), nullptr) << c.property;
    // The comparison adds 1 for a method named Play, so overloads are counted one by one; adding
    // or removing a registered overload changes the total.
    int plays = 0;
    for (const objrt::MethodInfo* m : objrt::ClassOf<game::ActiveAnimation>()->methods)
        plays += m->name == "Play";
    EXPECT_EQ(plays, 4);
}

// The table's start values are protected fields.
TEST_F(ToolkitNamesTest, TheTablesStartValuesAreProtected)
{
    for (const char* name : {"m_isDefaultValueSet", "m_startClipping", "m_startPos"})
    {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(objrt::ClassOf<game::UITable>(), name);
        // The assertion leaves the test on a null field, before the next line would read its
        // attributes; the names after it are then not checked.
        ASSERT_NE(field, nullptr) << name;
        // The mask keeps the access bits alone, so other flags on a field, such as NotSerialized,
        // don't affect the comparison with Family, the runtime's word for protected.
        EXPECT_EQ(field->attrs & objrt::attrs::AccessMask, objrt::attrs::Family) << name;
    }
}
}
}
