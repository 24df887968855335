// The input modules in a running player loop: touches through the shell's touch input
// (the touch module on real touches, the standalone module through the mouse the
// touches drive), keys through the input manager, hits from a test raycaster that
// splits the screen into a left object A and a right object B.
#include "plat/view.h"
#include "tests/ui_events/UIEventsProbes.h"

namespace ui_test
{
namespace
{
using ES::MoveDirection;

class InputModuleTest : public UIEventsTest
{
protected:
    // The event system with the module, a raycaster over A (left half of the 640 pixel
    // wide screen) and B (right half), and one frame for the module to become current.
    template <class M> Ref<M> Scene()
    {
        return Scene<M>([](Ref<M>) {});
    }
    template <class M, class F> Ref<M> Scene(F configure)
    {
        ::GameObject* system = NewObject("system");
        m_System = Add<ES::EventSystem>(system);
        Ref<M> module = Add<M>(system);
        configure(module);
        Ref<TestRaycaster> raycaster = Add<TestRaycaster>(system);
        m_A = Named(Add<EventProbe>(NewObject("A")), "A");
        m_B = Named(Add<EventProbe>(NewObject("B")), "B");
        raycaster->AddTarget(m_A->get_gameObject(), VE::Vector4{0, -1e9f, 319.5f, 1e9f});
        raycaster->AddTarget(m_B->get_gameObject(), VE::Vector4{320, -1e9f, 1e9f, 1e9f});
        Frame();
        EXPECT_EQ(m_System->get_currentInputModule(), module);
        return module;
    }
    // The standalone module, which runs where no mouse is present only when allowed.
    Ref<ES::StandaloneInputModule> Standalone()
    {
        return Scene<ES::StandaloneInputModule>(
            [](Ref<ES::StandaloneInputModule> module) { module->set_allowActivationOnMobileDevice(true); });
    }
    std::vector<std::string> FrameSeen()
    {
        Seen().clear();
        Frame();
        return Seen();
    }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }
    static void Key(const char* name, bool down) { GetInputManager()->SetKeyState(NameToKeyCode(name), down); }

    Ref<ES::EventSystem> m_System;
    Ref<EventProbe> m_A;
    Ref<EventProbe> m_B;
};

TEST(InputModuleDirectionTest, TheDeadZoneAndTheDominantAxisDecide)
{
    struct Case
    {
        float x, y, deadZone;
        MoveDirection expected;
    } cases[] = {
        {0.5f, 0.3f, 0.6f, MoveDirection::None}, {0.6f, 0, 0.6f, MoveDirection::Right},
        {-0.7f, 0.2f, 0.6f, MoveDirection::Left}, {0.5f, -0.5f, 0.6f, MoveDirection::Down},
        {0.5f, 0.5f, 0.6f, MoveDirection::Up},   {0, 0, 0, MoveDirection::Down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ES::BaseInputModule::DetermineMoveDirection(c.x, c.y, c.deadZone), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(ES::BaseInputModule::DetermineMoveDirection(0.5f, 0.3f), MoveDirection::None);
}

TEST_F(InputModuleTest, AOneFrameTapEntersPressesClicksAndExits)
{
    Scene<ES::TouchInputModule>();
    // The shell shows a touch that went down and up between two frames as begun in
    // the first and ended in the next.
    Touch().Down(0, {50, 100});
    Touch().Up(0, {50, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:enter", "A:down", "A:potential"}));
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:up", "A:click1", "A:exit"}));
    EXPECT_TRUE(FrameSeen().empty());
    // The released finger's data is gone.
    EXPECT_FALSE(m_System->IsPointerOverGameObject(0));
}

TEST_F(InputModuleTest, ADragPastTheThresholdTakesThePressAndDropsWhereItEnds)
{
    Scene<ES::TouchInputModule>();
    Touch().Down(0, {100, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:enter", "A:down", "A:potential"}));
    Touch().Move(0, {102, 100}); // 4 pixels
    EXPECT_TRUE(FrameSeen().empty());
    Touch().Move(0, {102.5f, 100}); // 5 pixels from the press
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:begin", "A:drag"}));
    EXPECT_TRUE(m_System->IsPointerOverGameObject(0));
    Touch().Move(0, {200, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:exit", "B:enter", "A:drag"}));
    Touch().Up(0, {200, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:up", "B:drop", "A:end", "B:exit"}));
}

TEST_F(InputModuleTest, PressesOnTheSameObjectLessThanAThirdOfASecondApartCountTogether)
{
    Standalone();
    auto tap = [&] {
        Touch().Down(0, {50, 100});
        Frame();
        Touch().Up(0, {50, 100});
        Frame();
    };
    auto clicks = [&] {
        std::vector<std::string> seen;
        for (const std::string& line : Seen())
            if (line.rfind("A:click", 0) == 0)
                seen.push_back(line);
        return seen;
    };
    Seen().clear();
    tap();
    Frame(10); // the next press 12 frames, 0.2 seconds, after this one
    tap();
    EXPECT_EQ(clicks(), (std::vector<std::string>{"A:click1", "A:click2"}));
    Frame(30);
    Seen().clear();
    tap();
    Frame(16); // 0.3 seconds
    tap();
    EXPECT_EQ(clicks(), (std::vector<std::string>{"A:click1", "A:click1"}));
}

TEST_F(InputModuleTest, AHeldKeyMovesTheSelectionEveryTenthOfASecondOfUnscaledTime)
{
    Standalone();
    m_System->SetSelectedGameObject(m_A->get_gameObject());
    VE::Time::set_timeScale(0.0f);
    Frame();
    std::vector<int> moves;
    Key("right", true);
    for (int frame = 0; frame < 15; ++frame)
    {
        Seen().clear();
        Frame();
        for (const std::string& line : Seen())
            if (line == "A:move2")
                moves.push_back(frame);
    }
    // At once, then each time more than 0.1 seconds (six frames) have passed.
    EXPECT_EQ(moves, (std::vector<int>{0, 7, 14}));
    // Released and pressed again: one at once.
    Key("right", false);
    Frame();
    Key("right", true);
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:update", "A:move2"}));
    Key("right", false);

    // Submit and cancel go to the selection as well.
    Key("return", true);
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:update", "A:submit"}));
    Key("return", false);
    Key("escape", true);
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:update", "A:cancel"}));
    Key("escape", false);
}

TEST_F(InputModuleTest, AnUpdateHandlerThatUsesTheEventStopsNavigation)
{
    Standalone();
    m_A->m_Flags = kUseUpdate;
    m_System->SetSelectedGameObject(m_A->get_gameObject());
    Key("right", true);
    Key("return", true);
    EXPECT_EQ(FrameSeen(), std::vector<std::string>{"A:update"});
    Key("right", false);
    Key("return", false);
    // Without navigation events the update event is still sent.
    m_A->m_Flags = 0;
    m_System->set_sendNavigationEvents(false);
    Key("down", true);
    EXPECT_EQ(FrameSeen(), std::vector<std::string>{"A:update"});
    Key("down", false);
}
TEST_F(InputModuleTest, MovingBetweenSiblingsLeavesTheirCommonParentAlone)
{
    Scene<ES::TouchInputModule>();
    ::GameObject* parent = NewObject("P");
    Named(Add<EventProbe>(parent), "P");
    m_A->get_transform()->SetParent(Script(parent)->get_transform());
    m_B->get_transform()->SetParent(Script(parent)->get_transform());
    Touch().Down(0, {100, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:enter", "P:enter", "A:down", "A:potential"}));
    Touch().Move(0, {200, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:exit", "B:enter", "A:begin", "A:drag"}));
    // The release exits only the first exit handler from the entered object upward.
    Touch().Up(0, {200, 100});
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"A:up", "B:drop", "A:end", "B:exit"}));
}

TEST_F(InputModuleTest, DisablingTheEventSystemExitsTheHoveredObjectsAndClearsTheSelection)
{
    Standalone();
    m_System->SetSelectedGameObject(m_B->get_gameObject());
    Touch().Down(0, {50, 100});
    Frame();
    ASSERT_EQ(m_System->get_currentSelectedGameObject(), nullptr); // the press on A, which selects nothing
    m_System->SetSelectedGameObject(m_B->get_gameObject());
    Seen().clear();
    m_System->set_enabled(false);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:exit", "B:deselect"}));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), nullptr);
    EXPECT_EQ(m_System->get_currentInputModule(), nullptr);
    Touch().Up(0, {50, 100});
}
} // namespace
} // namespace ui_test
