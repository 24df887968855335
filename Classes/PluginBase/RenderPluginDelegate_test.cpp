// Render plug-in delegates through the application controller's senders: an array
// delegate hands each message to the elements that take it, in order.
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Classes/VantaAppController.h"
#include "plat/notify.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The delegates below all append here, so the order of the entries is the order of calls across
// elements.
std::vector<std::string> g_Heard;

// Takes mainDisplayInited only, and hears the activation once it knows the surface.
class SurfaceOnlyDelegate : public RenderPluginDelegateBase
{
public:
    explicit SurfaceOnlyDelegate(std::string name) : m_Name(std::move(name))
    {
        // Set in the constructor because registration, which happens at the surface message, skips
        // empty handlers. The captured this stays valid for as long as the subscription does,
        // since the base destructor removes it.
        didBecomeActive = [this](const plat::Notification&) { g_Heard.push_back(m_Name + " active"); };
    }
    void mainDisplayInited(VantaDisplaySurfaceBase* surface) override
    {
        // The base call stores the surface and registers the listener; without it the activation
        // would never be heard.
        RenderPluginDelegateBase::mainDisplayInited(surface);
        g_Heard.push_back(m_Name + " surface");
    }
    // Overridden but not named with Implements. This text can appear only if a message is
    // delivered without asking RespondsTo.
    void onOrientationChange(int) override { g_Heard.push_back(m_Name + " orientation (not taken)"); }

private:
    std::string m_Name;
};

// Takes the orientation and the frame's end.
class OrientationDelegate : public RenderPluginDelegateBase
{
public:
    explicit OrientationDelegate(std::string name) : m_Name(std::move(name))
    {
        Implements(RenderDelegateMessage::OnOrientationChange);
        Implements(RenderDelegateMessage::OnFrameResolved);
    }
    void onOrientationChange(int orientation) override
    {
        g_Heard.push_back(m_Name + " orientation " + std::to_string(orientation));
    }
    void onFrameResolved() override { g_Heard.push_back(m_Name + " frame"); }

private:
    std::string m_Name;
};

// Gives each test a fresh controller, which the senders find as the current one, and an empty
// record.
class RenderPluginDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Heard.clear(); }
    // Elements are taken as LifeCycleListener pointers, so a test can put in one that is no render
    // delegate. The returned array may be ignored, as one test does, relying on the controller to
    // keep it alive.
    std::shared_ptr<RenderPluginArrayDelegate> Attach(std::vector<std::shared_ptr<LifeCycleListener>> elements)
    {
        auto array = std::make_shared<RenderPluginArrayDelegate>();
        array->delegateArray = std::move(elements);
        m_Controller.setRenderDelegate(array);
        return array;
    }
    // Every message the shell sends, in the order a run sends them.
    static void SendAll(VantaDisplaySurfaceBase* surface)
    {
        PerformOnRenderDelegateWithArg(RenderDelegateMessage::MainDisplayInited, reinterpret_cast<intptr_t>(surface));
        // The 0 becomes a null parameter pointer, which no delegate here reads.
        PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate, 0);
        PerformOnRenderDelegate(RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate);
        PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnOrientationChange, 3);
        PerformOnRenderDelegate(RenderDelegateMessage::OnFrameResolved);
    }
    VantaAppController m_Controller;
};

TEST_F(RenderPluginDelegateTest, AnElementWithOnlyTheSurfaceMessageHearsNothingElse)
{
    auto element = std::make_shared<SurfaceOnlyDelegate>("a");
    auto array = Attach({element});
    // The fixture's own address stands in as a recognisable non-null surface. The delegates only
    // store the pointer, and the test compares it.
    auto* surface = reinterpret_cast<VantaDisplaySurfaceBase*>(this);
    SendAll(surface);
    // Five messages were sent and one entry came of them. The array took all five, but the
    // element's RespondsTo turned down the other four.
    EXPECT_EQ(g_Heard, std::vector<std::string>{"a surface"});
    EXPECT_EQ(element->mainDisplaySurface, surface);
    EXPECT_EQ(array->mainDisplaySurface, surface);
    // Knowing the surface, it has joined the lifecycle notifications it has handlers for.
    plat::NotificationCenter::Default().Post({plat::notification::kApplicationDidBecomeActive, nullptr, {}});
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"a surface", "a active"}));
    // The element is destroyed only once the controller and the test have both let go of the array
    // and the test has dropped its own pointer to the element. Its destructor then unregisters it,
    // so the second post leaves the count at 2.
    m_Controller.setRenderDelegate(nullptr);
    array.reset();
    element.reset();
    plat::NotificationCenter::Default().Post({plat::notification::kApplicationDidBecomeActive, nullptr, {}});
    EXPECT_EQ(g_Heard.size(), 2u);
}

// The array still claims and performs the messages, here with a null surface, but has nobody to
// hand them to.
TEST_F(RenderPluginDelegateTest, AnEmptyArrayReachesNobody)
{
    auto array = Attach({});
    SendAll(nullptr);
    EXPECT_TRUE(g_Heard.empty());
    m_Controller.setRenderDelegate(nullptr);
}

TEST_F(RenderPluginDelegateTest, TheOrientationReachesEachElementInOrder)
{
    Attach({std::make_shared<OrientationDelegate>("a"), std::make_shared<SurfaceOnlyDelegate>("b"),
            std::make_shared<OrientationDelegate>("c")});
    SendAll(nullptr);
    // One message finishes its round of the array before the next is sent, so both orientations
    // come before the first frame. All three elements take the surface message, but a and c use
    // the base method, which records nothing. For the other two messages b is passed over and the
    // order of a and c is kept.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"b surface", "a orientation 3", "c orientation 3", "a frame",
                                                 "c frame"}));
    m_Controller.setRenderDelegate(nullptr);
}

// Places a plain LifeCycleListener between two valid elements and sends one message through the
// controller's sender and one straight to the array.
TEST_F(RenderPluginDelegateTest, AnElementThatIsNoRenderDelegateEndsTheFanOut)
{
    auto array = Attach({std::make_shared<OrientationDelegate>("a"), std::make_shared<LifeCycleListener>(),
                         std::make_shared<OrientationDelegate>("c")});
    // Nothing between the array and the test catches the error, so it comes out of the sender
    // itself.
    EXPECT_THROW(PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnOrientationChange, 2), RenderPluginArrayError);
    EXPECT_THROW(array->callSelectorOnArray(RenderDelegateMessage::OnFrameResolved), RenderPluginArrayError);
    // The first element stands ahead of the wrong one and hears both messages; c stands behind it
    // and hears neither.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"a orientation 2", "a frame"}));
    m_Controller.setRenderDelegate(nullptr);
}
// Takes two of the four lifecycle messages.
class LifecycleDelegate : public RenderPluginDelegateBase
{
public:
    explicit LifecycleDelegate(std::string name) : m_Name(std::move(name))
    {
        // All four methods are overridden but two are named, so the "(not taken)" texts would
        // reveal a message sent without asking.
        Implements(RenderDelegateMessage::OnDidBecomeActive);
        Implements(RenderDelegateMessage::OnWillTerminate);
    }
    void onDidBecomeActive() override { g_Heard.push_back(m_Name + " became active"); }
    void onWillResignActive() override { g_Heard.push_back(m_Name + " resigning (not taken)"); }
    void onDidReceiveMemoryWarning() override { g_Heard.push_back(m_Name + " memory (not taken)"); }
    void onWillTerminate() override { g_Heard.push_back(m_Name + " terminating"); }

private:
    std::string m_Name;
};

TEST_F(RenderPluginDelegateTest, TheLifecycleForwardersReachTheElementsThatTakeThem)
{
    auto array = Attach({std::make_shared<LifecycleDelegate>("a"), std::make_shared<OrientationDelegate>("b"),
                         std::make_shared<LifecycleDelegate>("c")});
    // The array takes all four, through the controller's sender and called directly.
    for (RenderDelegateMessage m : {RenderDelegateMessage::OnDidBecomeActive, RenderDelegateMessage::OnWillResignActive,
                                    RenderDelegateMessage::OnDidReceiveMemoryWarning,
                                    RenderDelegateMessage::OnWillTerminate})
        EXPECT_TRUE(array->RespondsTo(m));
    // True because the array performed the message; b does not take it and is passed over.
    EXPECT_TRUE(PerformOnRenderDelegate(RenderDelegateMessage::OnDidBecomeActive));
    // A direct call skips the array's own RespondsTo but still asks each element. The resign and
    // memory messages therefore leave no entry, while the termination reaches a and c.
    array->onWillResignActive();
    array->onDidReceiveMemoryWarning();
    array->onWillTerminate();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"a became active", "c became active", "a terminating",
                                                 "c terminating"}));
    // A plain delegate does not take them unless it says so.
    EXPECT_FALSE(OrientationDelegate("d").RespondsTo(RenderDelegateMessage::OnWillTerminate));
    m_Controller.setRenderDelegate(nullptr);
}
} // namespace
