// The UI kit's manager and items under injected touches, in a running player
// loop on the virtual clock: the shell (a 320 x 480 point view over a 640 x 960
// pixel screen) turns the fingers into the frame's touches, an orthographic UI
// camera at z -100 shows one world unit per pixel with the screen's centre at
// the origin, and items are 100 x 100 box colliders whose events and messages a
// probe records.
#include "runtime/player/InputManager.h"
#include "tests/uikit/UIKitTestSupport.h"
#include "api/VantaObject.h"
#include "objrt/box.h"
#include "objrt/reflection.h"


namespace
{
using namespace uikit_test;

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
    objrt::RootedVector<Ref<sk2dUIItem>> items;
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

using UIKitPressedItemTest = UIKitInputTest;

// In multi-touch mode the pressed item is the one under the frame's last touch (none
// without a touch); in single-pointer mode it is the item the one pointer pressed.
TEST_F(UIKitPressedItemTest, ThePressedItemFollowsTheFramesLastTouchInMultiTouchMode)
{
    Ref<sk2dUIItem> left = NewItem("L", -100.0f, 0);
    Ref<sk2dUIItem> right = NewItem("R", 100.0f, 0);
    Frame();
    EXPECT_EQ(m_Manager->get_PressedUIItem().Raw(), nullptr);
    Touch().Down(0, At(-100, 0));
    Frame();
    EXPECT_EQ(m_Manager->get_PressedUIItem().Raw(), left.Raw()) << "single pointer";
    Touch().Up(0, At(-100, 0));
    Frame();

    m_Manager->set_UseMultiTouch(true);
    Frame();
    EXPECT_EQ(m_Manager->get_PressedUIItem().Raw(), nullptr) << "no touch this frame";
    Touch().Down(0, At(-100, 0));
    Touch().Down(1, At(100, 0));
    Frame();
    EXPECT_EQ(m_Manager->get_PressedUIItem().Raw(), right.Raw()) << "the last touch's item";
    Touch().Up(0, At(-100, 0));
    Touch().Up(1, At(100, 0));
    Frame(2);
    EXPECT_EQ(m_Manager->get_PressedUIItem().Raw(), nullptr);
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

using UIKitTouchTextTest = UIKitInputTest;

// The delta time is shown in the float's default text (seven significant digits, no
// exponent below 10^7), not cut to six digits.
TEST_F(UIKitTouchTextTest, TheDeltaTimeIsShownInTheFloatsDefaultText)
{
    const struct
    {
        float deltaTime;
        const char* text;
    } cases[] = {{0.1234567f, "0.1234567"}, {1234567.0f, "1234567"}, {0.5f, "0.5"}, {-2.25f, "-2.25"}};
    for (const auto& c : cases)
    {
        const sk2dUITouch touch{VE::TouchPhase::Moved, 3, VE::Vector2(1.5f, 2), VE::Vector2(-1, 0.5f), c.deltaTime};
        EXPECT_EQ(objrt::ToUtf8(touch.ToString()), std::string("Moved,3,(1.5, 2.0),(-1.0, 0.5),") + c.text);
    }
}

using UIKitTouchVectorTextTest = UIKitInputTest;

// The position and its delta are shown in the vectors' own text: one decimal rounded
// half away from zero on the float's seven significant digits.
TEST_F(UIKitTouchVectorTextTest, ThePositionsAreShownInTheVectorsOwnText)
{
    const sk2dUITouch touch{VE::TouchPhase::Ended, 1, VE::Vector2(10.25f, 0.75f), VE::Vector2(-0.25f, 2.35f), 0.5f};
    EXPECT_EQ(objrt::ToUtf8(touch.ToString()), "Ended,1,(10.3, 0.8),(-0.3, 2.4),0.5");
}

using UIKitTouchRecordTest = UIKitInputTest;

// A touch made from an engine touch keeps its phase, finger and positions but not
// the engine's time delta: its delta time is 0, also for a press moved over frames.
TEST_F(UIKitTouchRecordTest, AnEngineTouchGivesDeltaTimeZero)
{
    VE::Touch engine{};
    engine.m_FingerId = 3;
    engine.m_Position = VE::Vector2(5, 6);
    engine.m_PositionDelta = VE::Vector2(1, 2);
    engine.m_TimeDelta = 0.25f;
    engine.m_Phase = VE::TouchPhase::Moved;
    const sk2dUITouch made = sk2dUITouch::FromTouch(engine);
    EXPECT_EQ(made.get_phase(), VE::TouchPhase::Moved);
    EXPECT_EQ(made.get_fingerId(), 3);
    EXPECT_FLOAT_EQ(made.get_position().x, 5);
    EXPECT_FLOAT_EQ(made.get_deltaPosition().y, 2);
    EXPECT_EQ(made.get_deltaTime(), 0.0f);

    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    Frame();
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Move(0, At(20, 0));
    Frame();
    ASSERT_TRUE(a->get_IsPressed());
    EXPECT_EQ(a->get_Touch().get_phase(), VE::TouchPhase::Moved);
    EXPECT_EQ(a->get_Touch().get_deltaTime(), 0.0f);
}

// The mouse's finger id is the touch record's public constant; the manager's and the
// kit time's statics are registered static fields that read the live values.
TEST_F(UIKitTouchRecordTest, TheKitsStaticsAreRegisteredStaticFields)
{
    const objrt::FieldInfo* finger =
        objrt::reflection::FindFieldInHierarchy(objrt::ClassOf<sk2dUITouch>(), "MOUSE_POINTER_FINGER_ID");
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->IsStatic());
    EXPECT_EQ(finger->literal, 9999);
    EXPECT_EQ(objrt::reflection::FindFieldInHierarchy(sk2dUIManager::StaticClass(), "MOUSE_POINTER_FINGER_ID"),
              nullptr);

    auto field = [](objrt::ClassInfo* cls, const char* name) -> void* {
        const objrt::FieldInfo* f = objrt::reflection::FindFieldInHierarchy(cls, name);
        EXPECT_NE(f, nullptr) << name;
        if (f == nullptr)
            return nullptr;
        EXPECT_TRUE(f->IsStatic()) << name;
        return f->Address(nullptr);
    };
    objrt::ClassInfo* manager = sk2dUIManager::StaticClass();
    auto* version = static_cast<double*>(field(manager, "version"));
    auto* release = static_cast<int32_t*>(field(manager, "releaseId"));
    auto* instance = static_cast<sk2dUIManager**>(field(manager, "instance"));
    auto* cameras = static_cast<sk2dUIManager::Cameras**>(field(manager, "allCameras"));
    ASSERT_TRUE(version && release && instance && cameras);
    EXPECT_EQ(*version, 1.0);
    EXPECT_EQ(*release, 0);
    EXPECT_EQ(*instance, m_Manager.Get());
    ASSERT_NE(*cameras, nullptr);
    EXPECT_EQ(*cameras, sk2dUIManager::S().allCameras.Get());

    objrt::ClassInfo* time = sk2dUITime::StaticClass();
    auto* last = static_cast<double*>(field(time, "lastRealTime"));
    auto* delta = static_cast<float*>(field(time, "_deltaTime"));
    ASSERT_TRUE(last && delta);
    Frame();
    EXPECT_EQ(*delta, sk2dUITime::get_deltaTime());
    EXPECT_EQ(*last, sk2dUITime::S().lastRealTime);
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

namespace
{
// The mouse as the shell feeds it when no finger is down: the pointer button and
// position written into the input manager before the frame.
class UIKitMouseTest : public UIKitInputTest
{
protected:
    static InputManager& Input() { return *GetInputManager(); }
    // World (x, y) as the mouse position (pixels, bottom-left origin).
    static void Pointer(float x, float y) { Input().SetPointerPosition(x + 320.0f, y + 480.0f); }
    static void Button(bool down) { Input().SetKeyState(kFirstPointerButtonKey, down); }
    void TearDown() override
    {
        Button(false);
        Input().SetScrollDelta(0, 0);
        UIKitInputTest::TearDown();
    }
};

TEST_F(UIKitMouseTest, APressBegunOnEmptySpaceNeverReachesAnItem)
{
    NewItem("A", 0, 0);
    Frame();
    Seen().clear();
    Pointer(300, 300);
    Button(true);
    Frame();
    Pointer(0, 0);
    Frame(2);
    Button(false);
    Frame();
    EXPECT_EQ(Seen(), Lines{});
}

TEST_F(UIKitMouseTest, AHeldButtonIsStationaryUntilItMovesWithThePressMinusTheCurrentPoint)
{
    Ref<sk2dUIItem> a = NewItem("A", 0, 0);
    Frame();
    Pointer(10, 10);
    Button(true);
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:down"}));
    EXPECT_EQ(a->get_Touch().get_fingerId(), sk2dUITouch::MOUSE_POINTER_FINGER_ID);
    Frame();
    EXPECT_EQ(a->get_Touch().get_phase(), VE::TouchPhase::Stationary);
    Pointer(30, 0);
    Frame();
    const sk2dUITouch t = a->get_Touch();
    EXPECT_EQ(t.get_phase(), VE::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t.get_deltaPosition().x, -20);
    EXPECT_FLOAT_EQ(t.get_deltaPosition().y, 10);
    Button(false);
    EXPECT_EQ(Plain(FrameSeen()), (Lines{"A:up", "A:click", "A:release"}));
}

TEST_F(UIKitMouseTest, TheWheelIsReportedOnlyWhenItTurns)
{
    std::vector<float> turns;
    m_Manager->add_OnScrollWheelChange(
        objrt::NewDelegate<sk2dUIManager::WheelHandler>([&turns](float v) { turns.push_back(v); }));
    Frame(2);
    EXPECT_TRUE(turns.empty());
    Input().SetScrollDelta(0, 1);
    Frame();
    Input().SetScrollDelta(0, 0);
    Frame();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_GT(turns[0], 0.0f);
}
} // namespace

using UIKitItemByNameTest = UIKitInputTest;

// Scripts reach the item's events and its one-argument press by name: each of the
// twelve events subscribes and unsubscribes through its add and remove methods, and
// the press through Press(touch) registers as a direct press.
TEST_F(UIKitItemByNameTest, EventsAndTheDirectPressAreCalledByName)
{
    Ref<sk2dUIItem> item = NewItem("A", 0, 0);
    const objrt::ClassInfo* klass = sk2dUIItem::StaticClass();
    struct Case
    {
        const char* event;
        bool withItem;
    };
    const Case cases[] = {
        {"OnDown", false},       {"OnUp", false},          {"OnClick", false},
        {"OnRelease", false},    {"OnHoverOver", false},   {"OnHoverOut", false},
        {"OnDownUIItem", true},  {"OnUpUIItem", true},     {"OnClickUIItem", true},
        {"OnReleaseUIItem", true}, {"OnHoverOverUIItem", true}, {"OnHoverOutUIItem", true},
    };
    auto raiseAll = [&] {
        item->SimulateClick();
        item->HoverOver(nullptr);
        item->HoverOut(nullptr);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        const objrt::MethodInfo* add = objrt::reflection::FindMethod(klass, (std::string("add_") + c.event).c_str(), 1);
        const objrt::MethodInfo* remove =
            objrt::reflection::FindMethod(klass, (std::string("remove_") + c.event).c_str(), 1);
        ASSERT_NE(add, nullptr);
        ASSERT_NE(remove, nullptr);
        int calls = 0;
        Ref<System::Object> handler;
        if (c.withItem)
            handler = objrt::NewDelegate<sk2dUIItem::ItemHandler>([&calls](Ref<sk2dUIItem>) { ++calls; });
        else
            handler = objrt::NewDelegate<sk2dUIItem::Plain>([&calls]() { ++calls; });
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = handler;
        objrt::reflection::Invoke(add, item.Raw(), args->Object());
        raiseAll();
        EXPECT_EQ(calls, 1);
        objrt::reflection::Invoke(remove, item.Raw(), args->Object());
        raiseAll();
        EXPECT_EQ(calls, 1) << "removed by name";
    }
    Seen().clear();

    const objrt::MethodInfo* press = objrt::reflection::FindMethod(klass, "Press", 1);
    ASSERT_NE(press, nullptr);
    ASSERT_NE(objrt::reflection::FindMethod(klass, "Press", 2), nullptr);
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(game::sk2dUITouch{VE::TouchPhase::Began, 3, VE::Vector2(1, 2), VE::Vector2(0, 0), 0});
    EXPECT_TRUE(objrt::Unbox<bool>(Ref<System::Object>(objrt::reflection::Invoke(press, item.Raw(), args->Object()))));
    EXPECT_TRUE(item->get_IsPressed());
    EXPECT_EQ(item->get_Touch()._fingerId, 3);
    EXPECT_EQ(Plain(Seen()), (Lines{"A:down"}));
}

// The start-up link to the nearest ancestor item is asked for by code before Start: the
// item then links to the nearest item above it, skipping objects without one. The
// setting is run-time state, not saved: a copy of the object does not ask for it.
TEST_F(UIKitItemByNameTest, TheStartUpLinkIsAskedForByCodeAndNotSavedWithTheObject)
{
    Ref<sk2dUIItem> outer = NewItem("Outer", 0, 0, 10);
    ::GameObject* between = NewObject("Between", Native(outer));
    Ref<sk2dUIItem> inner = NewItem("Inner", 0, 0, 0, between);
    inner->InternalSetIsChildOfAnotherUIItem(true);
    EXPECT_EQ(inner->get_ParentUIItem().Raw(), nullptr) << "not before Start";
    Frame();
    EXPECT_EQ(inner->get_ParentUIItem().Raw(), outer.Raw());

    Ref<VE::GameObject> copy =
        VE::Object::Instantiate(outer->get_gameObject().Cast<VE::Object>()).Cast<VE::GameObject>();
    ASSERT_TRUE(copy);
    Ref<sk2dUIItem> copyOuter = copy->GetComponent<sk2dUIItem>();
    Ref<VE::Transform> t = copy->get_transform();
    ASSERT_EQ(t->get_childCount(), 1);
    ASSERT_EQ(t->GetChild(0)->get_childCount(), 1);
    Ref<sk2dUIItem> copyInner = t->GetChild(0)->GetChild(0)->get_gameObject()->GetComponent<sk2dUIItem>();
    ASSERT_TRUE(copyInner);
    Frame();
    EXPECT_FALSE(copyInner->InternalGetIsChildOfAnotherUIItem());
    EXPECT_EQ(copyInner->get_ParentUIItem().Raw(), nullptr);
    // The copy is not the fixture's: its colliders go with it.
    DestroyObjectImmediate(Native(copyOuter));
}
