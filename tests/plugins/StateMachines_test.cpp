// The integer-keyed state machines: the order of the hooks, the ids seen inside
// them, the errors of bad ids and the deferred machine's frame counters.
#include "game/plugins/StateMachines.h"
#include "game/tests/GameTestSupport.h"
#include "tests/plugins/PluginTestSupport.h"

#include <string>
#include <vector>

namespace game_test
{
using objrt::Ref;

// One list for the whole process, which both state types append to from their hooks. Entries stay
// in call order, so comparing the vector checks which hooks ran and in what order. It outlives
// each test, so the fixture's SetUp clears it.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// Records its hooks with the machine's ids as they are inside the hook; one state
// can ask for another change from its entry.
class TracingState : public game::InstFiniteState
{
    OBJRT_CLASS(TracingState, game::InstFiniteState)

public:
    // Id to ask for from the next entry, or a negative number for none. A test sets it on the
    // finished object before the machine enters the state.
    int32_t m_changeOnEnter;
    void ctor(int32_t id, Ref<game::InstFSMManager> fsm)
    {
        game::InstFiniteState::ctor(id, fsm);
        // The mark for "no request" has to be negative, because 0 is a usable state id.
        m_changeOnEnter = -1;
    }
    void onEnterState() override
    {
        // Both ids are read from the machine at this moment, so the line shows what a hook sees:
        // going from 0 to 3 gives "enter 3 prev 0 curr 3".
        Trace().push_back("enter " + std::to_string(m_iId) + " prev " + std::to_string(m_FSM->GetPreviousStateId()) +
                          " curr " + std::to_string(m_FSM->GetCurrentStateId()));
        if (m_changeOnEnter >= 0)
        {
            const int32_t next = m_changeOnEnter;
            // Cleared before the nested call. A state told to change to its own id would otherwise
            // ask again at each entry and recurse without end.
            m_changeOnEnter = -1;
            m_FSM->ChangeState(next);
            // Added once the nested call has returned, so its place in the trace tells whether
            // that change ran at once or was put off.
            Trace().push_back("nested change done");
        }
    }
    void onExitState() override { Trace().push_back("exit " + std::to_string(m_iId)); }
};

class CountingState : public game::FiniteState
{
    OBJRT_CLASS(CountingState, game::FiniteState)

public:
    void ctor(int32_t id, Ref<game::FSMManager> fsm) { game::FiniteState::ctor(id, fsm); }
    void BeginState() override { Trace().push_back("begin " + std::to_string(m_iId)); }
    void Update() override
    {
        // The click is read during the update, so the trace shows the value the state itself sees.
        Trace().push_back("update " + std::to_string(m_iId) + " click " + std::to_string(m_FSM->GetStateClick()));
    }
    void EndState() override { Trace().push_back("end " + std::to_string(m_iId)); }
};
}

OBJRT_REGISTER(game_test::TracingState, "GameTests", "TracingState")
{
    using T = game_test::TracingState;
    c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("onExitState", &T::onExitState, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(game_test::CountingState, "GameTests", "CountingState")
{
    using T = game_test::CountingState;
    c.Ctor<void(int32_t, objrt::Ref<game::FSMManager>)>(&T::ctor);
    c.Method("BeginState", &T::BeginState, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("Update", &T::Update, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("EndState", &T::EndState, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace game_test
{
namespace
{
class StateMachineTest : public GameFixture
{
protected:
    // The machine starts with states but no current one, as ChangeState is not called here. The
    // gaps between 0, 3 and 5 leave ids such as 4 that are in the middle of the range yet have no
    // state.
    void SetUp() override
    {
        GameFixture::SetUp();
        Trace().clear();
        m_Machine = objrt::New<game::InstFSMManager>();
        for (int32_t id : {0, 3, 5})
            m_Machine->AddState(objrt::New<TracingState>(id, m_Machine));
    }
    std::vector<std::string> Errors() const { return LoggedLines(m_Log); }
    vanta::test::LogCapture m_Log;
    Ref<game::InstFSMManager> m_Machine;
};

TEST_F(StateMachineTest, ANewMachineHasNoState)
{
    EXPECT_EQ(m_Machine->GetCurrentStateId(), -1);
    EXPECT_EQ(m_Machine->GetPreviousStateId(), -1);
    EXPECT_FALSE(m_Machine->GetCurrentState());
    EXPECT_TRUE(m_Machine->GetState(3));
    EXPECT_FALSE(m_Machine->GetState(-1));
    EXPECT_FALSE(m_Machine->GetState(4));
}

TEST_F(StateMachineTest, TransitionsExitTheOldStateAndEnterTheNewWithTheIdsAlreadyChanged)
{
    m_Machine->ChangeState(0);
    m_Machine->ChangeState(3);
    // The first change has nothing to leave, so no exit line comes before "enter 0".
    EXPECT_EQ(Trace(), (std::vector<std::string>{"enter 0 prev -1 curr 0", "exit 0", "enter 3 prev 0 curr 3"}));
    EXPECT_EQ(m_Machine->GetPreviousStateId(), 0);
    EXPECT_EQ(m_Machine->GetCurrentStateId(), 3);
    EXPECT_EQ(m_Machine->GetCurrentState(), m_Machine->GetState(3));

    // Changing to the current id leaves and re-enters the same state.
    Trace().clear();
    m_Machine->ChangeState(3);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"exit 3", "enter 3 prev 3 curr 3"}));
    // The previous id is written even when the state stays the same, so the earlier 0 is gone.
    EXPECT_EQ(m_Machine->GetPreviousStateId(), 3);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StateMachineTest, BadIdsAreLoggedOrIgnoredAndChangeNothing)
{
    m_Machine->ChangeState(0);
    Trace().clear();
    // Kept so the check below can tell that the second state with id 5 did not replace the first.
    Ref<game::InstFiniteState> first = m_Machine->GetState(5);
    m_Machine->AddState(objrt::New<TracingState>(5, m_Machine));
    m_Machine->AddState(objrt::New<TracingState>(-2, m_Machine));
    m_Machine->ChangeState(-3);
    m_Machine->ChangeState(7); // not registered: silent
    // Four bad calls leave three lines: a duplicate and a negative id get the same AddState text,
    // and 7 adds nothing.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"[ERROR]InstFSMManager->AddState Error: Invalid state ID 5",
                                                  "[ERROR]InstFSMManager->AddState Error: Invalid state ID -2",
                                                  "[ERROR]InstFSMManager->ChangeState Error: Invalid state ID -3"}));
    EXPECT_EQ(m_Machine->GetState(5), first);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(m_Machine->GetCurrentStateId(), 0);
    EXPECT_EQ(m_Machine->GetPreviousStateId(), -1);
}

TEST_F(StateMachineTest, AChangeFromInsideAnEntryRunsWholeBeforeTheOuterCallReturns)
{
    m_Machine->GetState(3).Cast<TracingState>()->m_changeOnEnter = 5;
    m_Machine->ChangeState(0);
    m_Machine->ChangeState(3);
    // ChangeState(3) enters 3, whose hook calls ChangeState(5). The exit of 3 and the entry of 5
    // both finish before the hook goes on to its last line.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"enter 0 prev -1 curr 0", "exit 0", "enter 3 prev 0 curr 3", "exit 3",
                                                 "enter 5 prev 3 curr 5", "nested change done"}));
    // The outer call asked for 3 but must not write its own ids again after the hook, so 5 stays
    // current.
    EXPECT_EQ(m_Machine->GetCurrentStateId(), 5);
    EXPECT_EQ(m_Machine->GetPreviousStateId(), 3);
}

TEST_F(StateMachineTest, TheDeferredMachineSwitchesAtItsNextUpdate)
{
    // The argument limits the ids: 0 and 2 fit, while 4 is refused by both AddState and
    // ChangeState below.
    Ref<game::FSMManager> machine = objrt::New<game::FSMManager>(4);
    for (int32_t id : {0, 2})
        machine->AddState(objrt::New<CountingState>(id, machine));
    machine->AddState(objrt::New<CountingState>(4, machine));
    machine->ChangeState(4);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"AddState Error: Invalid state ID", "ChangeState Error: Invalid state ID"}));
    EXPECT_FALSE(machine->GetState(4));

    machine->ChangeState(2);
    // The request is only remembered. The id stays -1 until Update runs.
    EXPECT_EQ(machine->GetCurrentStateId(), -1);
    Frames(1);
    machine->Update();
    EXPECT_EQ(machine->GetCurrentStateId(), 2);
    // The update that switches also runs the new state's first Update, so the click is already 1.
    // The time counts from the switch and is still 0, although a frame went by before it.
    EXPECT_EQ(machine->GetStateClick(), 1);
    EXPECT_EQ(machine->GetStateTime(), 0.0f);
    Frames(1);
    machine->Update();
    EXPECT_EQ(machine->GetStateClick(), 2);
    EXPECT_GT(machine->GetStateTime(), 0.0f);

    machine->ChangeState(0);
    machine->Update();
    // One Update call ends 2, begins 0 and updates 0. State 2 gets no third update, and the click
    // starts again at 1.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"begin 2", "update 2 click 1", "update 2 click 2", "end 2", "begin 0",
                                                 "update 0 click 1"}));
    EXPECT_EQ(machine->GetPreviousStateId(), 2);

    // A pending id whose slot is empty is dropped; the current state goes on.
    Trace().clear();
    machine->ChangeState(3);
    machine->Update();
    // The click goes on from 1 to 2, so a dropped request neither ends the state nor restarts its
    // counter.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"update 0 click 2"}));
    EXPECT_EQ(machine->GetCurrentStateId(), 0);
}
}
}
