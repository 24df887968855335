// The script list of displays: the placeholder before any screen report, the list the
// engine replaces, the update event and the sizes and buffers asked of the shell by the
// display's handle.
#include "api/Display.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"

#include <gtest/gtest.h>

namespace
{
namespace VE = VantaEngine;

// Counts the runs of the handler. It is a global because the handler is a plain function without
// state, and SetUp sets it back to 0.
int g_Fired = 0;
void CountFired() { ++g_Fired; }

// The shell's calls, answering from the handle: a handle h is a screen of h x 2h pixels.
void SystemExtent(void* screen, int32_t* width, int32_t* height)
{
    *width = static_cast<int32_t>(reinterpret_cast<intptr_t>(screen));
    *height = 2 * *width;
}
// Halves only the width, so the two extent calls give different answers: handle 40 is a system
// size of 40 x 80 and a rendering size of 20 x 80.
void RenderingExtent(void* screen, int32_t* width, int32_t* height)
{
    SystemExtent(screen, width, height);
    *width /= 2;
}
// The depth pointer is one past the colour pointer, so swapped results would show. The instance ID
// is left unwritten on purpose of the check that it reads 0. The pointers are only compared, not
// read through.
void Buffers(void* screen, VE::RenderBuffer* color, VE::RenderBuffer* depth)
{
    color->m_BufferPtr = screen;
    depth->m_BufferPtr = static_cast<char*>(screen) + 1;
}
// The last arguments of the resolution call, kept for the test to compare.
void* g_ResolutionScreen = nullptr;
int32_t g_ResolutionWidth = 0, g_ResolutionHeight = 0;
void Resolution(void* screen, int32_t width, int32_t height)
{
    g_ResolutionScreen = screen;
    g_ResolutionWidth = width;
    g_ResolutionHeight = height;
}

// Turns plain numbers into the array of native handles that RecreateDisplayList takes. The numbers
// stand as pointer values only and point at nothing; an empty list gives an array of length 0.
objrt::Ref<objrt::Array<void*>> Handles(std::initializer_list<intptr_t> values)
{
    auto handles = objrt::Array<void*>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (intptr_t v : values)
        (*handles)[i++] = reinterpret_cast<void*>(v);
    return handles;
}

class ScriptDisplayTest : public ::testing::Test
{
protected:
    // Each test starts from the class initialiser's state of the display statics.
    void SetUp() override
    {
        // The statics outlive a test, so they are set up again before each one and once more in
        // TearDown, which leaves no made-up handles or handlers behind for other tests.
        VE::Display::Statics::Init(VE::Display::S());
        g_Fired = 0;
    }
    void TearDown() override { VE::Display::Statics::Init(VE::Display::S()); }
};

TEST_F(ScriptDisplayTest, BeforeAnyReportThereIsOnePlaceholder)
{
    ASSERT_TRUE(VE::Display::get_displays());
    EXPECT_EQ(VE::Display::get_displays()->Length(), 1);
    ASSERT_TRUE(VE::Display::get_main());
    EXPECT_EQ(VE::Display::get_main()->nativeDisplay, nullptr);
    // Compares the objects and not their handles: the main display has to be the very entry 0 of
    // the list.
    EXPECT_EQ(VE::Display::get_main().Get(), (*VE::Display::get_displays())[0].Get());
}

TEST_F(ScriptDisplayTest, TheEngineReplacesTheListWholesale)
{
    // Held across the replacement to show that the old object is dropped from the list but not
    // changed.
    objrt::Ref<VE::Display> earlier = VE::Display::get_main();
    VE::Display::RecreateDisplayList(Handles({7, 9}));
    auto displays = VE::Display::get_displays();
    ASSERT_EQ(displays->Length(), 2);
    EXPECT_EQ((*displays)[0]->nativeDisplay, reinterpret_cast<void*>(7));
    EXPECT_EQ((*displays)[1]->nativeDisplay, reinterpret_cast<void*>(9));
    EXPECT_EQ(VE::Display::get_main().Get(), (*displays)[0].Get());
    EXPECT_EQ(earlier->nativeDisplay, nullptr); // taken earlier, keeps its handle

    // An empty list replaces the displays, then raises the index error.
    EXPECT_THROW(VE::Display::RecreateDisplayList(Handles({})), objrt::ManagedException);
    // The length shows the order of steps: the empty list was already stored when the index error
    // was raised.
    EXPECT_EQ(VE::Display::get_displays()->Length(), 0);
}

// The engine reaches both script methods through the bridge's common methods, with an
// array of native handles as the shell's display list update builds it.
TEST_F(ScriptDisplayTest, TheEngineCallsTheListAndTheEventByTheirCommonMethods)
{
    // The class registry has to be running before a manager can be produced, and the manager needs
    // its assembly names before PostLoad, after which the common classes are read.
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    auto* manager =
        static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->SetAssemblyNames({"VantaEngine.dll", "api-tests.dll"});
    manager->PostLoad(0);
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    ASSERT_TRUE(common.recreateDisplayList && common.fireDisplaysUpdated && common.systemIntPtr);
    // The array is made with pointer-sized elements of the IntPtr class, and the loop writes the
    // handles 10, 11 and 12 straight into its storage.
    ScriptingArray* handles = ScriptingArrayNewFilledByCaller(common.systemIntPtr, sizeof(void*), 3);
    for (int i = 0; i < 3; ++i)
        *static_cast<void**>(ScriptingArrayElementAddress(handles, i, sizeof(void*))) =
            reinterpret_cast<void*>(intptr_t(10 + i));
    ScriptingInvocation recreate(common.recreateDisplayList);
    recreate.arguments.PushArray(handles);
    ScriptingObject* exception = nullptr;
    recreate.Invoke(&exception);
    // A managed exception comes back through this pointer and not as a C++ throw, so it has to be
    // checked before the list is looked at.
    EXPECT_EQ(exception, nullptr);
    ASSERT_EQ(VE::Display::get_displays()->Length(), 3);
    EXPECT_EQ((*VE::Display::get_displays())[2]->nativeDisplay, reinterpret_cast<void*>(12));
    EXPECT_EQ(VE::Display::get_main()->nativeDisplay, reinterpret_cast<void*>(10));

    VE::Display::add_onDisplaysUpdated(objrt::NewDelegate<VE::Display::DisplaysUpdatedDelegate>(&CountFired));
    ScriptingInvocationNoArgs fire(common.fireDisplaysUpdated);
    fire.Invoke(&exception);
    // The count of 1 also shows that replacing the list above did not raise the event by itself.
    EXPECT_EQ(g_Fired, 1);
    DestroyObjectNow(manager);
}

// Covers the three states of the event: no handler, one handler, and none again. The count stays
// at 1 after the removal, and the first raise must pass without an error although the delegate is
// null.
TEST_F(ScriptDisplayTest, TheUpdateEventReachesItsHandlersUntilRemoved)
{
    VE::Display::FireDisplaysUpdated(); // nobody listens
    auto handler = objrt::NewDelegate<VE::Display::DisplaysUpdatedDelegate>(&CountFired);
    VE::Display::add_onDisplaysUpdated(handler);
    VE::Display::FireDisplaysUpdated();
    EXPECT_EQ(g_Fired, 1);
    VE::Display::remove_onDisplaysUpdated(handler);
    VE::Display::FireDisplaysUpdated();
    EXPECT_EQ(g_Fired, 1);
}

TEST_F(ScriptDisplayTest, SizesAndBuffersComeFromTheShellByHandle)
{
    objrt::icalls::Add("VantaEngine.Display::GetSystemExtImpl", &SystemExtent);
    objrt::icalls::Add("VantaEngine.Display::GetRenderingExtImpl", &RenderingExtent);
    objrt::icalls::Add("VantaEngine.Display::GetRenderingBuffersImpl", &Buffers);
    objrt::icalls::Add("VantaEngine.Display::SetRenderingResolutionImpl", &Resolution);
    VE::Display::RecreateDisplayList(Handles({100, 40}));
    // The second display is used because its handle, 40, differs from the main one, 100: a getter
    // that asked for the main screen would give 100 and fail.
    objrt::Ref<VE::Display> second = (*VE::Display::get_displays())[1];
    EXPECT_EQ(second->get_systemWidth(), 40);
    EXPECT_EQ(second->get_systemHeight(), 80);
    EXPECT_EQ(second->get_renderingWidth(), 20);
    EXPECT_EQ(second->get_renderingHeight(), 80);
    EXPECT_EQ(second->get_colorBuffer().m_BufferPtr, reinterpret_cast<void*>(40));
    EXPECT_EQ(second->get_depthBuffer().m_BufferPtr, reinterpret_cast<void*>(41));
    EXPECT_EQ(second->get_colorBuffer().m_RenderTextureInstanceID, 0);
    second->SetRenderingResolution(320, 200);
    EXPECT_EQ(g_ResolutionScreen, reinterpret_cast<void*>(40));
    EXPECT_EQ(g_ResolutionWidth, 320);
    EXPECT_EQ(g_ResolutionHeight, 200);
}
} // namespace
