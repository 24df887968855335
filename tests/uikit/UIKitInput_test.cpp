// The UI kit's manager and items under injected touches, in a running player
// loop on the virtual clock: the shell (a 320 x 480 point view over a 640 x 960
// pixel screen) turns the fingers into the frame's touches, an orthographic UI
// camera at z -100 shows one world unit per pixel with the screen's centre at
// the origin, and items are 100 x 100 box colliders whose events and messages a
// probe records.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/sprites/ui/sk2dUIItem.h"
#include "game/sprites/ui/sk2dUIManager.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"
#include "game/sprites/ui/sk2dUISoundItem.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/register.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/Collider.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace uikit_test
{
namespace VE = VantaEngine;
using objrt::Ref;

inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// The items' message target: records each message with the sender's name.
class MessageProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(MessageProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    static void Note(const char* what, const Ref<System::Object>& sender)
    {
        Ref<game::sk2dUIItem> item = sender.Cast<game::sk2dUIItem>();
        Seen().push_back(objrt::ToUtf8(item->get_gameObject()->get_name()) + ":msg " + what);
    }
    void MsgDown(Ref<System::Object> s) { Note("down", s); }
    void MsgUp(Ref<System::Object> s) { Note("up", s); }
    void MsgClick(Ref<System::Object> s) { Note("click", s); }
    void MsgRelease(Ref<System::Object> s) { Note("release", s); }
};
} // namespace uikit_test

OBJRT_REGISTER(uikit_test::MessageProbe, "UIKitTests", "MessageProbe")
{
    using T = uikit_test::MessageProbe;
    c.Ctor(&T::ctor);
    c.Method("MsgDown", &T::MsgDown, objrt::attrs::Public);
    c.Method("MsgUp", &T::MsgUp, objrt::attrs::Public);
    c.Method("MsgClick", &T::MsgClick, objrt::attrs::Public);
    c.Method("MsgRelease", &T::MsgRelease, objrt::attrs::Public);
}

namespace
{
using namespace uikit_test;
using game::sk2dUICamera;
using game::sk2dUIItem;
using game::sk2dUIManager;
using game::sk2dUITime;
using game::sk2dUITouch;
using Lines = std::vector<std::string>;

// Scene loading lives in the player's scene layer, which this program does not
// link: keeping an object across loads has nothing to do here.
void KeepAcrossLoads(System::Object*) {}

std::string Logged(const vanta::test::LogCapture& log)
{
    std::string all;
    for (const auto& m : log.Messages())
        all += m.text + "\n";
    return all + log.ConsoleText();
}

class UIKitInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objrt::ResetStatics();
        m_Shell.Start(false);
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        Seen().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(
            {"VantaEngine.dll", "VantaEngine.UI.dll", "MorvaKits.dll", "Morva.dll", "uikit-tests.dll"});
        m_Registry->PostLoad(0);
        const char* keep = "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)";
        if (objrt::icalls::Resolve(keep) == nullptr)
            objrt::icalls::Add(keep, &KeepAcrossLoads);
        m_Manager = Add<sk2dUIManager>(NewObject("sk2dUIManager"));
        m_UICamera = NewCamera("camera", 0);
        m_Target = NewObject("Target");
        Add<MessageProbe>(m_Target);
        Frame(2);
    }
    void TearDown() override
    {
        Touch().Reset();
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (Object* root = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(root);
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        GetTimeManager()->SetTimeScale(1.0f);
        SetCameraWindowRect(m_SavedWindow);
        m_Shell.Stop();
        objrt::ResetStatics();
        for (int pass = 0; pass < 2; ++pass)
        {
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
    }

    ::GameObject* NewObject(const char* name, ::GameObject* parent = nullptr)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        if (!parent)
            m_Roots.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }
    static Ref<VE::GameObject> Script(::GameObject* gameObject)
    {
        return Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(gameObject));
    }
    template <class T> Ref<T> Add(::GameObject* gameObject)
    {
        ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(T::StaticClass());
        if (!m_Scripts.count(T::StaticClass()))
        {
            CreateRiziScriptForClass(klass);
            m_Scripts.insert(T::StaticClass());
        }
        std::string error;
        ::Object* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                       reinterpret_cast<ScriptingClassPtr>(klass), &error);
        EXPECT_NE(added, nullptr) << error;
        return added ? Ref<T>::FromRaw(static_cast<RiziBehaviour*>(added)->GetInstance()) : nullptr;
    }
    template <class T> static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }
    // An orthographic UI camera at z -100, one world unit a pixel.
    Ref<sk2dUICamera> NewCamera(const char* name, float depth)
    {
        ::GameObject* go = NewObject(name);
        go->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        auto* camera = AddNative<::Camera>(go);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(480.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetDepth(depth);
        return Add<sk2dUICamera>(go);
    }
    // A 100 x 100 item at (x, y, z) whose events and messages are recorded as
    // "<name>:<event>", "<name>:item <event>" and "<name>:msg <event>".
    Ref<sk2dUIItem> NewItem(const char* name, float x, float y, float z = 0, ::GameObject* parent = nullptr)
    {
        ::GameObject* go = NewObject(name, parent);
        go->GetTransformComponent()->SetPosition(Vector3f(x, y, z));
        AddNative<BoxCollider>(go)->SetSize(Vector3f(100, 100, 0));
        Ref<sk2dUIItem> item = Add<sk2dUIItem>(go);
        item->sendMessageTarget = Script(m_Target);
        item->SendMessageOnDownMethodName = System::String::NewUtf8("MsgDown");
        item->SendMessageOnUpMethodName = System::String::NewUtf8("MsgUp");
        item->SendMessageOnClickMethodName = System::String::NewUtf8("MsgClick");
        item->SendMessageOnReleaseMethodName = System::String::NewUtf8("MsgRelease");
        const char* n = name; // names are literals
        using Plain = sk2dUIItem::Plain;
        using WithItem = sk2dUIItem::ItemHandler;
        auto plain = [n](const char* e) {
            return objrt::NewDelegate<Plain>([n, e]() { Seen().push_back(std::string(n) + ":" + e); });
        };
        auto withItem = [n](const char* e) {
            return objrt::NewDelegate<WithItem>([n, e](Ref<sk2dUIItem>) { Seen().push_back(std::string(n) + ":item " + e); });
        };
        item->add_OnDown(plain("down"));
        item->add_OnDownUIItem(withItem("down"));
        item->add_OnUp(plain("up"));
        item->add_OnUpUIItem(withItem("up"));
        item->add_OnClick(plain("click"));
        item->add_OnClickUIItem(withItem("click"));
        item->add_OnRelease(plain("release"));
        item->add_OnReleaseUIItem(withItem("release"));
        item->add_OnHoverOver(plain("over"));
        item->add_OnHoverOut(plain("out"));
        return item;
    }
    static ::GameObject* Native(const Ref<VE::Component>& c)
    {
        return static_cast<::GameObject*>(ScriptingObjectToEngineObject(
            reinterpret_cast<ScriptingObject*>(c->get_gameObject().Raw()), ::GameObject::kClassID));
    }

    // The world point (x, y) as the shell's touch point (top-left origin, points).
    static plat::Point At(float x, float y) { return {(x + 320.0f) / 2.0f, (480.0f - y) / 2.0f}; }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ProcessInputForFrame();
            m_Shell.Player().Frame(1);
        }
    }
    Lines FrameSeen()
    {
        Seen().clear();
        Frame();
        return Seen();
    }
    // Only the plain events (the item events and messages follow the same order).
    static Lines Plain(const Lines& lines)
    {
        Lines out;
        for (const std::string& l : lines)
            if (l.find(":item ") == std::string::npos && l.find(":msg ") == std::string::npos)
                out.push_back(l);
        return out;
    }

    gui_test::GUIShellScene m_Shell;
    Rectf m_SavedWindow;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Roots;
    std::set<objrt::ClassInfo*> m_Scripts;
    Ref<sk2dUIManager> m_Manager;
    Ref<sk2dUICamera> m_UICamera;
    ::GameObject* m_Target = nullptr;
};

TEST_F(UIKitInputTest, ATapRaisesDownThenUpClickAndReleaseInAllThreeForms)
{
    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    Frame();
    Touch().Down(0, At(10, 10));
    EXPECT_EQ(FrameSeen(), (Lines{"A:down", "A:item down", "A:msg down"}));
    EXPECT_TRUE(a->get_IsPressed());
    Touch().Up(0, At(10, 10));
    EXPECT_EQ(FrameSeen(), (Lines{"A:up", "A:item up", "A:msg up", "A:click", "A:item click", "A:msg click",
                                  "A:release", "A:item release", "A:msg release"}));
    EXPECT_FALSE(a->get_IsPressed());
}

TEST_F(UIKitInputTest, SlidingOffEndsThePressWithUpAndTheLiftOnlyReleases)
{
    NewItem("A", 0, 0);
    Frame();
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Move(0, At(200, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:up"}));
    Touch().Move(0, At(0, 0)); // coming back does not press again
    EXPECT_EQ(Plain(FrameSeen()), Lines{});
    Touch().Up(0, At(0, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:release"}));
}

TEST_F(UIKitInputTest, SecondFingersTakeThePressAway)
{
    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    NewItem("B", 200, 0);
    Frame();
    // Two touches beginning in one frame: the later one is the press.
    Touch().Down(0, At(0, 0));
    Touch().Down(1, At(200, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"B:down"}));
    Touch().Up(0, At(0, 0));
    Touch().Up(1, At(200, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"B:up", "B:click", "B:release"}));

    // A held, a second finger on B: A up and released without a click, B pressed.
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Down(1, At(200, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:up", "A:release", "B:down"}));
    Touch().Up(1, At(200, 0));
    Touch().Up(0, At(0, 0));
    Frame();

    // A second finger on A itself: A stays pressed, now bound to that finger.
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Down(1, At(10, 10));
    EXPECT_EQ(Plain(FrameSeen()), Lines{});
    EXPECT_TRUE(a->get_IsPressed());
    Touch().Up(0, At(0, 0));
    EXPECT_EQ(Plain(FrameSeen()), Lines{}); // the first finger no longer counts
    Touch().Up(1, At(10, 10));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:up", "A:click", "A:release"}));
}

TEST_F(UIKitInputTest, ATopmostColliderWithoutAnItemBlocksTheItemsBehindAndBelow)
{
    NewItem("A", 0, 0);
    ::GameObject* wall = NewObject("Wall");
    wall->GetTransformComponent()->SetPosition(Vector3f(0, 0, -50));
    AddNative<BoxCollider>(wall)->SetSize(Vector3f(100, 100, 0));
    // A lower camera sees the item too, and is never asked.
    NewCamera("lower", -1);
    Frame();
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), Lines{});
    Touch().Up(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), Lines{});
    // Out of the way, the item answers.
    wall->GetTransformComponent()->SetPosition(Vector3f(500, 0, -50));
    Frame();
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:down"}));
}

TEST_F(UIKitInputTest, ChildPressesTravelUpTheChain)
{
    Ref<sk2dUIItem> parent = NewItem("P", 0, 0, 10);
    ::GameObject* parentObject = Native(parent);
    for (bool registers : {true, false})
    {
        SCOPED_TRACE(registers);
        parent->registerPressFromChildren = registers;
        Ref<sk2dUIItem> child = NewItem("C", 0, 0, 0, parentObject);
        child->ManuallySetParent(parent);
        Frame();
        Touch().Down(0, At(0, 0));
        EXPECT_EQ(Plain(FrameSeen()), registers ? (Lines{"C:down", "P:down"}) : (Lines{"C:down"}));
        Touch().Up(0, At(0, 0));
        EXPECT_EQ(Plain(FrameSeen()), registers ? (Lines{"C:up", "C:click", "C:release", "P:up", "P:click",
                                                          "P:release"})
                                                : (Lines{"C:up", "C:click", "C:release", "P:release"}));
        DestroyObjectImmediate(Native(child));
    }

    // A press beginning on the child and sliding onto the parent (outside the
    // child's collider): the child ends its press, the parent keeps it.
    parent->registerPressFromChildren = true;
    Ref<sk2dUIItem> child = NewItem("C", -25, 0, 0, parentObject);
    child->ManuallySetParent(parent);
    child->get_gameObject()->GetComponent<VE::BoxCollider>()->set_size(VE::Vector3(50, 100, 0));
    Frame();
    Touch().Down(0, At(-25, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"C:down", "P:down"}));
    Touch().Move(0, At(25, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"C:up"}));
    Touch().Up(0, At(25, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"C:release", "P:up", "P:click", "P:release"}));
}

TEST_F(UIKitInputTest, ADisabledItemRegistersNothingButItsParentHearsTheChild)
{
    Ref<sk2dUIItem> parent = NewItem("P", 0, 0, 10);
    parent->registerPressFromChildren = true;
    Ref<sk2dUIItem> child = NewItem("C", 0, 0, 0, Native(parent));
    child->ManuallySetParent(parent);
    child->set_enabled(false);
    Frame();
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"P:down"}));
    EXPECT_FALSE(child->get_IsPressed());
}

TEST_F(UIKitInputTest, SimulateClickSendsTheFourMessagesInOrder)
{
    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    Seen().clear();
    a->SimulateClick();
    Lines messages;
    for (const std::string& l : Seen())
        if (l.find(":msg ") != std::string::npos)
            messages.push_back(l);
    EXPECT_EQ(messages, (Lines{"A:msg down", "A:msg up", "A:msg click", "A:msg release"}));
    EXPECT_FALSE(a->get_IsPressed());
}

TEST_F(UIKitInputTest, AMissingReceiverDoesNotStopTheItem)
{
    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    a->SendMessageOnDownMethodName = System::String::NewUtf8("NoSuchMethod");
    Frame();
    vanta::test::LogCapture log;
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Up(0, At(0, 0));
    const Lines seen = FrameSeen();
    // The engine's send reports nothing for a missing method (its own rule); no
    // exception escapes and the item goes on.
    EXPECT_EQ(Logged(log).find("Exception"), std::string::npos);
    EXPECT_EQ(Plain(seen), (Lines{"A:up", "A:click", "A:release"}));
}

TEST_F(UIKitInputTest, HoverFromAChildToItsHoverEnabledParentKeepsTheParentHovered)
{
    Ref<sk2dUIItem> parent = NewItem("P", 0, 0, 10);
    parent->isHoverEnabled = true;
    Ref<sk2dUIItem> child = NewItem("C", 0, 0, 0, Native(parent));
    child->isHoverEnabled = true;
    child->ManuallySetParent(parent);
    Seen().clear();
    EXPECT_FALSE(child->HoverOver(nullptr));
    EXPECT_EQ(Seen(), (Lines{"C:over", "P:over"}));
    Seen().clear();
    // The manager's steps when the pointer moves onto the parent.
    EXPECT_TRUE(parent->HoverOver(child) == false);
    child->HoverOut(parent);
    EXPECT_EQ(Seen(), (Lines{"C:out"}));
}

TEST_F(UIKitInputTest, MultiTouchTracksFiveFingersEachOnItsOwnItem)
{
    m_Manager->set_UseMultiTouch(true);
    std::vector<Ref<sk2dUIItem>> items;
    const char* names[6] = {"I0", "I1", "I2", "I3", "I4", "I5"};
    for (int i = 0; i < 6; ++i)
        items.push_back(NewItem(names[i], -250.0f + 100.0f * static_cast<float>(i), 0));
    Frame();
    for (int i = 0; i < 6; ++i)
        Touch().Down(i, At(-250.0f + 100.0f * static_cast<float>(i), 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"I0:down", "I1:down", "I2:down", "I3:down", "I4:down"}));
    EXPECT_FALSE(items[5]->get_IsPressed());
    // Lifting one finger releases only its item.
    Touch().Up(2, At(-50, 0));
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"I2:up", "I2:click", "I2:release"}));
    // Input off releases the rest in the same call and stops the frame's events.
    int updates = 0;
    m_Manager->add_OnInputUpdate(objrt::NewDelegate<System::Action<>>([&updates]() { ++updates; }));
    Frame();
    EXPECT_EQ(updates, 1);
    Seen().clear();
    m_Manager->set_InputEnabled(false);
    EXPECT_EQ(Plain(Seen()), (Lines{"I0:up", "I0:release", "I1:up", "I1:release", "I3:up", "I3:release", "I4:up",
                                    "I4:release"}));
    Frame(3);
    EXPECT_EQ(updates, 1);
}

TEST_F(UIKitInputTest, StartUpMessagesAndTheZeroTouch)
{
    vanta::test::LogCapture log;
    Add<sk2dUIManager>(NewObject("Second"));
    EXPECT_NE(Logged(log).find("Discarding unnecessary sk2dUIManager instance."), std::string::npos);
    EXPECT_EQ(sk2dUIManager::get_Instance(), m_Manager);

    Ref<sk2dUICamera> bare = Add<sk2dUICamera>(NewObject("NoCamera"));
    EXPECT_NE(Logged(log).find("sk2dUICamera should only be attached to a camera."), std::string::npos);
    EXPECT_FALSE(bare->get_enabled());

    const sk2dUITouch zero{VE::TouchPhase::Began, 0, VE::Vector2(0, 0), VE::Vector2(0, 0), 0};
    EXPECT_EQ(objrt::ToUtf8(zero.ToString()), "Began,0,(0.0, 0.0),(0.0, 0.0),0");
}

TEST_F(UIKitInputTest, TheKitsFrameTimeRunsWhileTheGameIsPaused)
{
    GetTimeManager()->SetTimeScale(0.5f);
    Frame();
    EXPECT_NEAR(sk2dUITime::get_deltaTime(), VE::Time::get_deltaTime() * 2.0f, 1e-6f);
    GetTimeManager()->SetTimeScale(0.0f);
    Frame(2);
    EXPECT_GT(sk2dUITime::get_deltaTime(), 0.0f);
    EXPECT_LE(sk2dUITime::get_deltaTime(), 0.06666667f);
}
} // namespace

namespace
{
using game::sk2dUIProgressBar;

TEST_F(UIKitInputTest, TheProgressBarClampsAndReportsEachArrivalAtOneOnce)
{
    ::GameObject* go = NewObject("Bar");
    Ref<sk2dUIProgressBar> bar = Add<sk2dUIProgressBar>(go);
    ::GameObject* scaled = NewObject("Scaled");
    bar->scalableBar = Script(scaled)->get_transform();
    Frame();
    int completions = 0;
    bar->add_OnProgressComplete(objrt::NewDelegate<System::Action<>>([&completions]() { ++completions; }));
    struct Case
    {
        float write;
        float reads;
        int completions;
    };
    for (const Case& k : {Case{1.5f, 1.0f, 1}, Case{1.0f, 1.0f, 1}, Case{0.5f, 0.5f, 1}, Case{1.0f, 1.0f, 2},
                          Case{-2.0f, 0.0f, 2}})
    {
        SCOPED_TRACE(k.write);
        bar->set_Value(k.write);
        EXPECT_EQ(bar->get_Value(), k.reads);
        EXPECT_EQ(completions, k.completions);
        EXPECT_EQ(bar->scalableBar->get_localScale().x, k.reads);
    }
}
} // namespace

namespace
{
TEST_F(UIKitInputTest, ASecondAudioManagerRemovesItsOwnComponent)
{
    Ref<game::sk2dUIAudioManager> first = Add<game::sk2dUIAudioManager>(NewObject("Audio1"));
    ::GameObject* second = NewObject("Audio2");
    Add<game::sk2dUIAudioManager>(second);
    Frame();
    EXPECT_EQ(game::sk2dUIAudioManager::get_Instance(), first);
    EXPECT_FALSE(Script(second)->GetComponent<game::sk2dUIAudioManager>());
    EXPECT_TRUE(first->audioSrc);
}
} // namespace
