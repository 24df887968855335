// The battle's action order, controller, unit control, unit handler and flow-state
// chain, on a manager and units built in code.
#include "tests/battle/BattleSpineTestSupport.h"

#include "api/services/Random.h"
#include "objrt/icalls.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/StateTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/battle/tasks/UnitMoveTasks.h"

#include <map>

namespace battle_spine_test
{
// A HUD that counts how often it was shown.
class CountingHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(CountingHud, game::BattleMenuHandler)

public:
    // The constructor doesn't set the counter; the counts in the tests start from the zero of a
    // new object.
    int32_t m_shown;
    void ctor() { game::BattleMenuHandler::ctor(); }
    void showUI() override { ++m_shown; }
};

// A state with the shape of a combat loop: each step runs the queued player
// actions when there are any, else the next unit of the dexterity order, for a
// number of steps; skills and epic deaths go to the head of the queue.
class LoopState : public game::StateTask
{
    OBJRT_CLASS(LoopState, game::StateTask)

public:
    // Shared between the test and the loop: the test adds and removes actions while a unit acts,
    // and the loop looks into it at its next step.
    Ref<game::PlayerActionTask> m_queue;
    int32_t m_steps;

    // The base constructor comes first, as the queue and the first flow are added to a state that
    // must already exist. With this first flow in the list the state has something to run when the
    // battle list reaches it.
    void ctor(Ref<GameObject> manager, int32_t steps)
    {
        game::StateTask::ctor(manager);
        m_steps = steps;
        m_queue = objrt::New<game::PlayerActionTask>(manager);
        addTask(Enumerator(findNextActionFlow()));
    }
    // The head of the queue is the place behind the running action, not before it: a skill that
    // arrives during "rush" runs after "rush" and before "rush2".
    void onPassiveSkillTriggered(Ref<Task> task) override { m_queue->addTaskToHead(task); }
    void removePlayerActionTask(Ref<Task> task) override { m_queue->removeTask(task); }
    // One step of the loop. It appends the action and then itself, so the state's list holds a
    // next step until the steps are used up.
    objrt::Coro findNextActionFlow()
    {
        // The count is taken down on entry: with 4 steps the flow appends an action up to four
        // times, and the fifth call returns without appending, which empties the list and ends the
        // state.
        if (m_steps-- <= 0)
            co_return;
        // The queue goes in as one task, so however many actions it holds, they take a single
        // step. When the queue is empty and no unit is alive, nothing is appended and the step
        // just passes.
        if (!m_queue->get_isEmpty())
            addTask(Ref<Task>(m_queue));
        else if (Ref<GameObject> unit = m_battleControl->generateNextUnit())
            addTask(unit->GetComponent<game::BattleUnitControl>()->generateAction());
        // Has to come after the action: tasks run in the order they were added, and the other way
        // round the next step would be chosen before this action had run.
        addTask(Enumerator(findNextActionFlow()));
        co_yield nullptr;
    }
};

// A state whose entry flow appends nothing.
class EmptyState : public game::StateTask
{
    OBJRT_CLASS(EmptyState, game::StateTask)

public:
    // The entry flow is the only task the state is given. It adds no further one, so the state
    // ends along with it.
    void ctor(Ref<GameObject> manager)
    {
        game::StateTask::ctor(manager);
        addTask(Enumerator(onEnterFlow()));
    }
    objrt::Coro onEnterFlow() { co_yield nullptr; }
};

// Counts the question before it looks at the frames, so a unit without a buff is seen to have been
// asked too. Zero frames, the value of a unit no test has set, gives null; otherwise the task is
// handed out unstarted and the caller has to run it.
Ref<Task> BuffedUnitData::generatePassiveBuffTask()
{
    ++m_asked;
    if (m_buffFrames <= 0)
        return nullptr;
    return objrt::New<game::DelayTask>(m_buffFrames);
}

namespace
{
using game::BattleUnitData;
using System::String;

Ref<String> S(const char* text)
{
    return String::NewUtf8(text);
}

// Copies the log into plain strings, so that a failed comparison prints the names.
[[maybe_unused]] std::vector<std::string> Texts(const Ref<Names>& names)
{
    std::vector<std::string> out;
    for (Ref<String> name : *names)
        out.push_back(objrt::ToUtf8(name));
    return out;
}

// A passive skill's process of the given type. The cast point is written straight into the field
// after construction, whatever the constructor has put there.
Ref<game::SkillProcess> Process(game::PROC_TYPE type, game::SkillCastPoint point)
{
    Ref<game::ProcessData> data = objrt::New<game::ProcessData>();
    data->set_type(type);
    Ref<game::SkillProcess> process = objrt::New<game::SkillProcess>(data, game::Skill_Type::PASSIVE, 1);
    process->m_castPoint = point;
    return process;
}

// The picks in these tests follow one rule: iteration n admits the living units whose dexterity is
// at least n times that of the slowest, the fastest first. When the threshold has passed the
// fastest, a new turn begins at iteration 0.
class ActionOrderTest : public SpineFixture
{
};

TEST_F(ActionOrderTest, ATurnRunsIterationsByDexterityUntilTheSlowestHasActedTwice)
{
    AddUnit("30", UNIT_SIDE::PLAYER, 0, 30);
    AddUnit("20", UNIT_SIDE::PLAYER, 1, 20);
    AddUnit("10", UNIT_SIDE::OPPONENT, 0, 10);
    Step();
    // The thresholds are 0, 10, 20 and 30. Iterations 0 and 1 admit all three units, iteration 2
    // the units of 30 and 20, iteration 3 just the one of 30: 3 + 3 + 2 + 1 = 9 picks. The tenth
    // opens the next turn, hence the two "30" at the end.
    EXPECT_EQ(Picks(10), (std::vector<std::string>{"30", "20", "10", "30", "20", "10", "30", "20", "30", "30"}));
}

TEST_F(ActionOrderTest, EqualDexterityActsEquallyOftenAndTiesKeepTheHandlersOrder)
{
    // The slots are filled in pairs, so every dexterity occurs twice on each side and ties arise
    // both within a side and across the sides.
    SixAndSix({15, 15, 8, 8, 5, 5}, {15, 15, 8, 8, 5, 5});
    std::map<std::string, int> counts;
    // The first turn: iterations 0 to 3 (thresholds 0, 5, 10 and 15).
    std::vector<std::string> turn = Picks(12 + 12 + 4 + 4);
    // Counting by name leaves the order within an iteration aside; only how often a unit acts in
    // the turn matters here.
    for (const std::string& name : turn)
        ++counts[name];
    // A dexterity of 15 reaches all four thresholds.
    for (const char* twin : {"P0", "P1", "E0", "E1"})
        EXPECT_EQ(counts[twin], 4) << twin;
    // A dexterity of 8 reaches 0 and 5 but not 10, so these units act no more often than those of
    // 5.
    for (const char* twin : {"P2", "P3", "E2", "E3"})
        EXPECT_EQ(counts[twin], 2) << twin;
    // The slowest units set the step of 5 and drop out at threshold 10, after two actions.
    for (const char* twin : {"P4", "P5", "E4", "E5"})
        EXPECT_EQ(counts[twin], 2) << twin;
    // Ties come in the handler's order: players by slot, then the enemies.
    EXPECT_EQ(std::vector<std::string>(turn.begin(), turn.begin() + 4),
              (std::vector<std::string>{"P0", "P1", "E0", "E1"}));
}

TEST_F(ActionOrderTest, AKnockedOutUnitIsSkippedAndARevivedOneJoinsAtTheNextIteration)
{
    Ref<GameObject> fast = AddUnit("30", UNIT_SIDE::PLAYER, 0, 30);
    Ref<GameObject> mid = AddUnit("20", UNIT_SIDE::PLAYER, 1, 20);
    Ref<GameObject> slow = AddUnit("10", UNIT_SIDE::OPPONENT, 0, 10);
    Step();
    EXPECT_EQ(Picks(1), std::vector<std::string>{"30"});
    // The iteration was made up with this unit in it, so being knocked out has to be noticed when
    // its pick comes up, not when the order is built.
    KnockOut(mid);
    EXPECT_EQ(Picks(1), std::vector<std::string>{"10"});
    // Revived after its place in iteration 0 has been passed: it doesn't get that action back. The
    // slowest is knocked out at the same time, so iteration 1 holds exactly the units of 30 and
    // 20.
    Data(mid)->setHP(int32_t{20});
    KnockOut(slow);
    // Iteration 1 is rebuilt from all alive units: the revived unit is back.
    EXPECT_EQ(Picks(2), (std::vector<std::string>{"30", "20"}));
    (void)fast;
}

// The order must give up when nobody is alive. Going on to the next iteration in search of a unit
// would find none there either and never come to an end.
TEST_F(ActionOrderTest, NoAliveUnitGivesNoneAndLeavesTheIterationAlone)
{
    Ref<GameObject> a = AddUnit("A", UNIT_SIDE::PLAYER, 0, 10);
    Ref<GameObject> b = AddUnit("B", UNIT_SIDE::OPPONENT, 0, 10);
    Step();
    EXPECT_EQ(Picks(1), std::vector<std::string>{"A"});
    KnockOut(a);
    KnockOut(b);
    // Taken after the knock-outs and compared after three empty picks: asking in vain must not
    // move the count on.
    const int32_t iteration = Control()->m_iterationCnt;
    EXPECT_EQ(Picks(3), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(Control()->m_iterationCnt, iteration);
    // A reset starts the order anew but can't make a unit appear; the next pick is still null,
    // shown as "-".
    Control()->resetGenerateNextUnit();
    EXPECT_EQ(Picks(1), std::vector<std::string>{"-"});
}

TEST_F(ActionOrderTest, ADexterityOfZeroAdmitsEveryoneUntilTheOrderIsReset)
{
    AddUnit("Z", UNIT_SIDE::PLAYER, 0, 0);
    AddUnit("F", UNIT_SIDE::OPPONENT, 0, 10);
    Step();
    // The slowest has 0, so the threshold is 0 in every iteration and both units are admitted each
    // time. Eight picks of two units are four iterations, which leaves the count at 3 and never
    // starts a new turn.
    EXPECT_EQ(Picks(8), (std::vector<std::string>{"F", "Z", "F", "Z", "F", "Z", "F", "Z"}));
    EXPECT_EQ(Control()->m_iterationCnt, 3);
    // Without the reset the count would go on to 4 with the next pick; with it the order begins
    // again at iteration 0 with the faster unit.
    Control()->resetGenerateNextUnit();
    EXPECT_EQ(Picks(1), std::vector<std::string>{"F"});
    EXPECT_EQ(Control()->m_iterationCnt, 0);
}

TEST_F(ActionOrderTest, OneSeedGivesOneSequence)
{
    // Dexterities drawn from the engine's generator, twice from the same seed.
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run)
    {
        ::ReseedScriptRandomForTests(7);
        // The iteration count and the handler's maps belong to the manager, so each run gets a new
        // one; otherwise the second run would continue the first one's order. Manager(), Control()
        // and Handler() all go through this handle and follow it.
        m_managerHandle = objrt::Handle<GameObject>(BuildManager());
        std::vector<float> dex;
        // The draws start at 1, which keeps out the dexterity of 0, whose threshold never rises.
        for (int i = 0; i < 12; ++i)
            dex.push_back(static_cast<float>(VantaEngine::Random::Range(1, 40)));
        SixAndSix(std::vector<float>(dex.begin(), dex.begin() + 6), std::vector<float>(dex.begin() + 6, dex.end()));
        // Sixty picks of twelve units cover at least five iterations, so the comparison reaches
        // well beyond the first one.
        runs.push_back(Picks(60));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

class ControllerTest : public SpineFixture
{
};

TEST_F(ControllerTest, WavesAreCountedFromOneAndNeverPastTheLast)
{
    // The stages carry no data; only their number matters for the waves.
    Ref<game::StageHandler::Stages> stages = objrt::New<game::StageHandler::Stages>();
    for (int i = 0; i < 3; ++i)
        stages->Add(objrt::New<game::StageData>());
    Control()->m_stageHandler->set_stageDataList(stages);
    // The wave is the index plus one, held at the number of stages: index 2 gives 3, and index 3,
    // one past the last stage, gives 3 as well and not 4.
    const struct
    {
        int32_t index, wave;
    } cases[] = {{0, 1}, {2, 3}, {3, 3}};
    for (const auto& c : cases)
    {
        Control()->m_stageHandler->set_currentStageIndex(c.index);
        EXPECT_EQ(Control()->GetCurrentWave(), c.wave) << c.index;
    }
    EXPECT_EQ(Control()->GetTotalWave(), 3);
}

TEST_F(ControllerTest, AnAreaAttackStandsAtTheTargetsMeanAndNoTargetGivesZero)
{
    Ref<Units> targets = objrt::New<Units>();
    targets->Add(Make("a"));
    targets->Add(Make("b"));
    // The other target stays at the origin, so the mean of (0, 0, 0) and (2, 4, 0) is (1, 2, 0).
    // These values are exact as floats and can be compared for equality.
    targets->get_Item(1)->get_transform()->set_localPosition(Vector3(2, 4, 0));
    Vector3 mean = Control()->calculateAOEActionPos(targets);
    EXPECT_EQ(mean.x, 1.0f);
    EXPECT_EQ(mean.y, 2.0f);
    EXPECT_EQ(mean.z, 0.0f);
    // With no targets the sum would be divided by zero, so the result has to be zero by a case of
    // its own, not NaN.
    Vector3 none = Control()->calculateAOEActionPos(objrt::New<Units>());
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST_F(ControllerTest, BattleSpeedSetsTheTimeScaleAndSkillsCastAreKeptOnce)
{
    // The time scale is global and not part of the controller; it is set back to 1 here, and the
    // fixture does so again at the end.
    Control()->setBattleSpeed(2);
    EXPECT_EQ(VantaEngine::Time::get_timeScale(), 2.0f);
    Control()->setBattleSpeed(1);
    EXPECT_EQ(VantaEngine::Time::get_timeScale(), 1.0f);

    // The null is typed, so that the call takes the overload for a list of ids and not the one for
    // a single id. A null list adds nothing.
    Control()->addSkillToSkillCastedList(Ref<game::BattleControl::SkillIds>(nullptr));
    EXPECT_EQ(Control()->m_skillsCastedWithinOneTurn->get_Count(), 0);
    Control()->addSkillToSkillCastedList(5);
    // The 5 is already kept from the call before, so this list adds just the 6: two ids, not
    // three.
    Ref<game::BattleControl::SkillIds> ids = objrt::New<game::BattleControl::SkillIds>();
    ids->Add(5);
    ids->Add(6);
    Control()->addSkillToSkillCastedList(ids);
    EXPECT_EQ(Control()->m_skillsCastedWithinOneTurn->get_Count(), 2);
    Control()->resetSkillCastedList();
    EXPECT_EQ(Control()->m_skillsCastedWithinOneTurn->get_Count(), 0);
}

TEST_F(ControllerTest, ContinueRevivesThePlayersAndRunsANewCombatState)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    // No battle has been started, so there is neither a list nor a state; onContinue has to make
    // both itself.
    ASSERT_FALSE(Control()->get_battleTask());
    EXPECT_FALSE(Control()->get_currentStateTask());
    Control()->onContinue();
    ASSERT_TRUE(Control()->get_battleTask());
    EXPECT_TRUE(Control()->get_battleTask()->get_Running());
    Ref<game::StateTask> state = Control()->get_currentStateTask();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state.Is<game::PVECombatFlowStateTask>());
    // The scripted control just counts the call, so this shows who was told to continue, not what
    // a unit does then.
    for (Ref<GameObject> unit : *Handler()->get_playerUnitsList())
        EXPECT_EQ(UnitControl(unit)->m_continues, 1);
    for (Ref<GameObject> unit : *Handler()->get_opponentUnitsList())
        EXPECT_EQ(UnitControl(unit)->m_continues, 0);
}

// This and SignIn are registered below under the names of two GameCenter natives, so that starting
// the services finds them: the player counts as not signed in, and signing in does nothing.
bool NotSignedIn()
{
    return false;
}
void SignIn() {}

TEST_F(ControllerTest, TheServicesStartWhenNoneRunAndTheManagerIsRegistered)
{
    objrt::icalls::Add("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()",
                       &NotSignedIn);
    objrt::icalls::Add("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()",
                       &SignIn);
    // The fixture has already started the services. Dropping the instance makes them count as not
    // running, which is the state this test needs.
    UlviBase::Service::S().s_instance = nullptr;
    ASSERT_FALSE(UlviBase::Service::get_isAlive());
    Ref<GameObject> manager = Make("Another");
    // Adding the component is enough: the services are alive and the manager is known to the
    // battle service before another frame has passed.
    manager->AddComponent<game::BattleControl>();
    EXPECT_TRUE(UlviBase::Service::get_isAlive());
    EXPECT_EQ(UlviBase::Service::Get<game::BattleService>()->get_battleManager(), manager);
}

TEST_F(ControllerTest, DamageThroughTheControllerKeepsTheBattleStatistics)
{
    // The statistics sit on the battle manager, next to the controller that reports to them, and
    // are initialised once the units are there.
    Ref<game::PlayerStatisticData> statistics = Manager()->AddComponent<game::PlayerStatisticData>();
    Ref<GameObject> player = AddUnit("P0", UNIT_SIDE::PLAYER, 0, 10, 100);
    Ref<GameObject> enemy = AddUnit("E0", UNIT_SIDE::OPPONENT, 0, 10, 50);
    Step();
    statistics->init();
    Ref<Units> attackers = objrt::New<Units>();
    attackers->Add(player);
    // 80 damage on 50 HP: the HP stops at 0, the damage made is the full 80, and the fatal hit
    // counts as overkill with all of its 80, not just the 30 beyond the HP.
    Control()->updateHP(attackers, enemy, 80);
    EXPECT_EQ(Data(enemy)->get_HP(), 0);
    // The fallen unit keeps the list of its attackers, so it can be told later who brought it
    // down.
    EXPECT_EQ(Data(enemy)->m_myKillerList, attackers);
    EXPECT_EQ(statistics->get_totalDamageMade(), 80);
    EXPECT_EQ(statistics->get_totalOverKillDamageMade(), 80);
    EXPECT_EQ(statistics->get_defeatedUnitList()->get_Count(), 1);
    // A hit on a unit already down counts whole as overkill.
    Control()->updateHP(enemy, enemy, objrt::New<game::DamageInfo>());
    Control()->updateHP(attackers, enemy, 10);
    EXPECT_EQ(statistics->get_totalDamageMade(), 90);
    EXPECT_EQ(statistics->get_totalOverKillDamageMade(), 90);
    // The unit was already in the list of the defeated; a further hit doesn't enter it a second
    // time.
    EXPECT_EQ(statistics->get_defeatedUnitList()->get_Count(), 1);
    // The same call with a player unit as the target goes to the damage taken, and its HP falls
    // from 100 to 70.
    Control()->updateHP(attackers, player, 30);
    EXPECT_EQ(statistics->get_totalDamageTaken(), 30);
    EXPECT_EQ(Data(player)->get_HP(), 70);
}

class UnitControlTest : public SpineFixture
{
};

TEST_F(UnitControlTest, DamageReportsAKnockOutExactlyWhenItReachesTheHP)
{
    // Every unit starts with 50 HP. The cases are damage equal to the HP, one point less, more
    // than the HP but non-fatal, which leaves 1, and more than the HP, which stops at 0 and not at
    // -10.
    const struct
    {
        int32_t damage;
        bool nonFatal;
        bool knockedOut;
        int32_t hp;
    } cases[] = {{50, false, true, 0}, {49, false, false, 1}, {80, true, false, 1}, {60, false, true, 0}};
    int32_t slot = 0;
    for (const auto& c : cases)
    {
        // A slot for each case, so the units don't replace one another in the handler's map.
        Ref<GameObject> unit = AddUnit("U", UNIT_SIDE::PLAYER, slot++, 10, 50);
        Step();
        Ref<game::BattleUnitControl> control = UnitControl(unit);
        // The non-fatal call is judged by the HP and isKO afterwards; the fatal one also reports
        // the knock-out itself.
        if (c.nonFatal)
            control->updateUnitHPWithNonFatalDamage(c.damage);
        else
            EXPECT_EQ(control->updateUnitHPWithDamage(c.damage), c.knockedOut) << c.damage;
        EXPECT_EQ(Data(unit)->get_HP(), c.hp) << c.damage;
        EXPECT_EQ(control->isKO(), c.knockedOut) << c.damage;
    }
}

TEST_F(UnitControlTest, NormalAttackTargetsWalkTheOtherSideByTheAttackersRow)
{
    // Slots pair up as (0, 1), (2, 3) and (4, 5), and the attacker goes through the pairs from the
    // front. Slot 3 is odd and takes the odd slot of each pair first, slot 2 is even and takes the
    // even one.
    const struct
    {
        int32_t slot;
        std::vector<int32_t> order;
    } cases[] = {{3, {1, 0, 3, 2, 5, 4}}, {2, {0, 1, 2, 3, 4, 5}}};
    for (const auto& c : cases)
    {
        // The walk leaves all six enemies knocked out, so the next case needs a new manager with
        // new units.
        m_managerHandle = objrt::Handle<GameObject>(BuildManager());
        Ref<GameObject> attacker = AddUnit("A", UNIT_SIDE::PLAYER, c.slot, 10);
        for (int32_t i = 0; i < 6; ++i)
            AddUnit(std::to_string(i).c_str(), UNIT_SIDE::OPPONENT, i, 10);
        Step();
        std::vector<int32_t> walked;
        // Each target is knocked out so that the next call has to move on; the loop ends with the
        // null that comes when nobody is left. Without the knock-out the same target would come
        // back forever.
        while (Ref<GameObject> target = UnitControl(attacker)->getNormalAttackTarget())
        {
            walked.push_back(Data(target)->get_formationIndex());
            KnockOut(target);
        }
        EXPECT_EQ(walked, c.order) << c.slot;
    }
}

TEST_F(UnitControlTest, ATauntingEnemyIsChosenUnlessTheUnitIsConfused)
{
    Ref<GameObject> attacker = AddUnit("A", UNIT_SIDE::PLAYER, 0, 10);
    AddUnit("E0", UNIT_SIDE::OPPONENT, 0, 10);
    Ref<GameObject> taunting = AddUnit("E1", UNIT_SIDE::OPPONENT, 1, 10);
    Ref<GameObject> random = AddUnit("E2", UNIT_SIDE::OPPONENT, 2, 10);
    Step();
    // The taunting unit and the random one stand in slots 1 and 2, while the walk by row would
    // give E0 first. The name that comes back therefore tells which of the three ways was taken.
    Handler()->m_taunting = objrt::New<Units>();
    Handler()->m_taunting->Add(taunting);
    Handler()->m_random = random;
    EXPECT_EQ(UnitControl(attacker)->getNormalAttackTarget(), taunting);
    // A status holds while its group has records, so one record is enough to confuse the unit. The
    // taunting enemy is still there, which shows that confusion is looked at before taunting.
    Ref<game::ConfusionGroup> confusion = Data(attacker)->getStatusOverTimeGroup<game::ConfusionGroup>();
    confusion->m_dataList = objrt::New<game::OverTimeGroup::Records>();
    confusion->m_dataList->Add(objrt::New<game::OverTimeEffectData>(Ref<game::SkillProcess>(nullptr), 0.0f, 1, false, false));
    EXPECT_EQ(UnitControl(attacker)->getNormalAttackTarget(), random);
}

TEST_F(UnitControlTest, MovingInToSeveralTargetsGoesToTheirMeanAndACasterStays)
{
    Ref<GameObject> melee = AddUnit("M", UNIT_SIDE::PLAYER, 0, 10);
    Ref<GameObject> caster = AddUnit("C", UNIT_SIDE::PLAYER, 1, 10, 100, game::Attack_Type::Caster);
    Ref<GameObject> a = AddUnit("E0", UNIT_SIDE::OPPONENT, 0, 10);
    Ref<GameObject> b = AddUnit("E1", UNIT_SIDE::OPPONENT, 1, 10);
    Step();
    a->get_transform()->set_localPosition(Vector3(0, 0, 0));
    b->get_transform()->set_localPosition(Vector3(2, 4, 0));
    // The caster is put away from the origin and from the targets, so that any move of its own
    // would change its x.
    caster->get_transform()->set_position(Vector3(-5, 0, 0));
    Ref<Units> targets = objrt::New<Units>();
    targets->Add(a);
    targets->Add(b);
    // The task's type follows the attack type: a melee unit gets a run, a caster a cast that
    // leaves it where it is.
    Ref<Task> run = UnitControl(melee)->generateMoveInTask(targets);
    ASSERT_TRUE(run.Is<game::UnitRunTask>());
    EXPECT_FALSE(run.As<game::UnitRunTask>()->get_isMovingBack());
    Ref<Task> cast = UnitControl(caster)->generateMoveInTask(targets);
    ASSERT_TRUE(cast.Is<game::UnitCastTask>());
    run->Start();
    cast->Start();
    // Both tasks run at the same time. FramesUntil gives up after 200 frames, so a run that never
    // ends fails in the checks below and doesn't hang the test.
    FramesUntil([&] { return !run->get_Running() && !cast->get_Running(); });
    // To the targets' mean (1, 2).
    Vector3 at = melee->get_transform()->get_position();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(caster->get_transform()->get_position().x, -5.0f);
}

TEST_F(UnitControlTest, ProcessGroupsBeforeAndAfterDamage)
{
    Ref<GameObject> unit = AddUnit("U", UNIT_SIDE::PLAYER, 0, 10);
    Step();
    using Processes = game::BattleUnitControl::Processes;
    // Makes a process list from the given items, keeping their order.
    auto list = [](std::initializer_list<Ref<game::SkillProcess>> items) {
        Ref<Processes> out = objrt::New<Processes>();
        for (const Ref<game::SkillProcess>& item : items)
            out->Add(item);
        return out;
    };
    Ref<game::BattleUnitControl> control = UnitControl(unit);
    // One process on each side of the division: a damage process cast before the attack, and a
    // recovery cast after it.
    Ref<Processes> onlyDamage = list({Process(game::PROC_TYPE::DAMAGE_FX, game::SkillCastPoint::PRE_ATTACK)});
    Ref<Processes> onlyPost = list({Process(game::PROC_TYPE::RECOVER_FX, game::SkillCastPoint::POST_ATTACK)});
    // Only a process that is cast before the attack and is not the damage itself makes a task
    // here. If none is left, or the list is null, the result is null and there is nothing to wait
    // for.
    EXPECT_FALSE(control->generatePreDamageSkillTask(onlyDamage));
    EXPECT_FALSE(control->generatePreDamageSkillTask(onlyPost));
    EXPECT_FALSE(control->generatePreDamageSkillTask(nullptr));
    EXPECT_TRUE(control->generatePreDamageSkillTask(
                           list({Process(game::PROC_TYPE::RECOVER_FX, game::SkillCastPoint::PRE_ATTACK)}))
                    .Is<UlviBase::LinkListTask>());
    // A list that has processes but none for this moment gives a group of no tasks, while an empty
    // list gives null. A caller has to expect both.
    Ref<Task> post = control->generatePostDamageSkillTask(onlyDamage);
    ASSERT_TRUE(post.Is<UlviBase::ParallelTasks>());
    EXPECT_EQ(post.As<UlviBase::ParallelTasks>()->get_taskCnt(), 0);
    EXPECT_FALSE(control->generatePostDamageSkillTask(objrt::New<Processes>()));
}

TEST_F(UnitControlTest, FloatingNumbersAndHitEffectsGoToTheUnitsTaskPool)
{
    Ref<GameObject> unit = AddUnit("U", UNIT_SIDE::PLAYER, 0, 10);
    Step();
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(Manager());
    Ref<game::TaskPool> pool = unit->GetComponent<game::TaskPool>();
    ASSERT_TRUE(pool->isEmpty());
    // The number goes to the pool of the unit that was hit, not to the manager's, so it plays by
    // itself and the pool counts as busy while it lasts.
    UnitControl(unit)->addJumpText(12, game::JumpingNumType::DAMAGE);
    EXPECT_EQ(pool->m_taskList->get_Count(), 1);
    // A missing effect still puts a task into the pool.
    UnitControl(unit)->addDamageEffect(nullptr, false);
    EXPECT_EQ(pool->m_taskList->get_Count(), 2);
    // A pool drops its finished tasks while frames pass; the test takes nothing out by hand.
    FramesUntil([&] { return pool->isEmpty(); });
    EXPECT_TRUE(pool->isEmpty());
}

TEST_F(UnitControlTest, TwoQuickHitsPlayAsOneReaction)
{
    Ref<GameObject> unit = AddUnit("U", UNIT_SIDE::PLAYER, 0, 10);
    Step();
    Ref<game::BattleUnitControl> control = UnitControl(unit);
    // The first hit makes the reaction and keeps it in m_unitHitTask, where the next hit finds it.
    control->doHittedAnimation(false, false);
    Ref<game::UnitHittedTask> first = control->m_unitHitTask;
    ASSERT_TRUE(first);
    // No frame has passed, so the reaction is still running. The second hit makes no new one but
    // marks the first as hit again and hands over its two flags.
    control->doHittedAnimation(true, true);
    EXPECT_EQ(control->m_unitHitTask, first);
    EXPECT_TRUE(first->m_isHitted);
    EXPECT_TRUE(first->m_isLastDamage);
    EXPECT_TRUE(first->m_isCritical);
    // Once the reaction has ended there is nothing left to join, and the next hit gets a task of
    // its own.
    FramesUntil([&] { return !first->get_Running(); });
    EXPECT_FALSE(first->get_Running());
    control->doHittedAnimation(false, false);
    EXPECT_NE(control->m_unitHitTask, first);
}

TEST_F(UnitControlTest, TheMoveBackIsWalkedByTheUnitNowInThePlace)
{
    Ref<GameObject> old = AddUnit("Old", UNIT_SIDE::OPPONENT, 3, 10);
    Step();
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(Manager());
    // The new unit takes slot 3 in the handler's map, while the old one still exists with its
    // control. A flow started by the old control has to find its way to the new unit.
    Ref<GameObject> revived = AddUnit("New", UNIT_SIDE::OPPONENT, 3, 10);
    Step();
    Ref<game::BattleUnitControl> control = UnitControl(old);
    Ref<Task> end = objrt::New<game::DelayTask>(2);
    // Created as already started, so one frame is enough for it to build the move-back task.
    Ref<Task> flow = objrt::New<Task>(Task::Host(control), Task::Enumerator(control->moveBackFlow(end)), true);
    Step();
    ASSERT_TRUE(control->get_moveBackTask());
    Ref<UlviBase::SeriesTasks> series = control->get_moveBackTask().As<UlviBase::SeriesTasks>();
    ASSERT_TRUE(series);
    // The series is the move and then the given task, so `end` waits until the unit is back in its
    // place.
    ASSERT_EQ(series->get_taskCnt(), 2);
    EXPECT_EQ(series->m_tasks->get_Item(1), end);
    // The move itself was made by the unit now in the place.
    Ref<Task> move = series->m_tasks->get_Item(0);
    ASSERT_TRUE(move.Is<UlviBase::SeriesTasks>());
    Ref<Task> run = move.As<UlviBase::SeriesTasks>()->m_tasks->get_Item(0);
    // The run is hosted by the battle service and not by the old unit, so it doesn't depend on
    // that unit's object.
    EXPECT_EQ(run->get_riziClass(), Task::Host(UlviBase::Service::Get<game::BattleService>()));
    FramesUntil([&] { return !series->get_Running(); });
    EXPECT_FALSE(series->get_Running());
    (void)revived;
    (void)flow;
}

class UnitHandlerTest : public SpineFixture
{
};

TEST_F(UnitHandlerTest, AnEmptySideIsKnockedOutWithNothingToGive)
{
    Ref<game::BattleUnitHandler> handler = Handler();
    // No unit is left standing on a side that has none, so this is true before any enemy has been
    // added; a caller can't tell an empty side from a beaten one by it.
    EXPECT_TRUE(handler->areAllUnitsInKOState(UNIT_SIDE::OPPONENT));
    EXPECT_FALSE(handler->getValidReceiver(UNIT_SIDE::OPPONENT));
    EXPECT_EQ(handler->GetTotalEnemyHP(), 0);
    // With nobody to wait for, the flow is over within the first frame.
    Ref<Task> passive = objrt::New<Task>(Task::Host(handler),
                                         Task::Enumerator(handler->applyPassiveBuffFlow(UNIT_SIDE::OPPONENT)), true);
    Step();
    EXPECT_FALSE(passive->get_Running());
    Ref<Task> removal = handler->removeAllUnitTask(UNIT_SIDE::OPPONENT);
    // One task where a side with units gets two: there is no unit whose pool has to run dry first.
    EXPECT_EQ(removal.As<UlviBase::SeriesTasks>()->get_taskCnt(), 1);
}

TEST_F(UnitHandlerTest, PassiveBuffsOfTheLivingUnitsRunTogetherAndAreWaitedFor)
{
    Ref<GameObject> quick = AddUnit("E0", UNIT_SIDE::OPPONENT, 0, 10);
    Ref<GameObject> slow = AddUnit("E1", UNIT_SIDE::OPPONENT, 1, 10);
    Ref<GameObject> down = AddUnit("E2", UNIT_SIDE::OPPONENT, 2, 10);
    Ref<GameObject> none = AddUnit("E3", UNIT_SIDE::OPPONENT, 3, 10);
    Step();
    // E0 and E1 have buffs of different length, E2 has one but is knocked out, and E3 keeps its
    // zero frames and so gives null.
    quick->GetComponent<BuffedUnitData>()->m_buffFrames = 2;
    slow->GetComponent<BuffedUnitData>()->m_buffFrames = 6;
    down->GetComponent<BuffedUnitData>()->m_buffFrames = 2;
    KnockOut(down);
    Ref<game::BattleUnitHandler> handler = Handler();
    Ref<Task> flow = objrt::New<Task>(Task::Host(handler),
                                      Task::Enumerator(handler->applyPassiveBuffFlow(UNIT_SIDE::OPPONENT)), true);
    const int frames = FramesUntil([&] { return !flow->get_Running(); });
    // The flow can't end before the longest buff, 6 frames. The few frames above that are for
    // starting the tasks and noticing their end.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 9);
    EXPECT_EQ(quick->GetComponent<BuffedUnitData>()->m_asked, 1);
    EXPECT_EQ(slow->GetComponent<BuffedUnitData>()->m_asked, 1);
    // Being asked and having a buff are two things: the unit without one is asked once and doesn't
    // hold up the flow, while the one knocked out isn't asked at all.
    EXPECT_EQ(none->GetComponent<BuffedUnitData>()->m_asked, 1);
    EXPECT_EQ(down->GetComponent<BuffedUnitData>()->m_asked, 0);
}

TEST_F(UnitHandlerTest, KnockedOutUnitsStayInTheListsButNotInTheActiveOnes)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    Ref<game::BattleUnitHandler> handler = Handler();
    // One unit falls on each side, in different slots, so a mix-up of the sides would show in the
    // names as well as in the counts.
    KnockOut(handler->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 1));
    KnockOut(handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 4));
    EXPECT_EQ(handler->get_playerUnitsList()->get_Count(), 6);
    EXPECT_EQ(handler->get_allUnitsList()->get_Count(), 12);
    EXPECT_EQ(handler->get_playerUnitIDList()->get_Count(), 6);
    EXPECT_EQ(handler->get_activePlayerList()->get_Count(), 5);
    EXPECT_EQ(handler->get_allActiveUnitList()->get_Count(), 10);
    // Five living players of 100 HP each; the sixth counts with its 0.
    EXPECT_EQ(handler->GetTotalPlayerHP(), 500);
    std::vector<std::string> all;
    for (Ref<GameObject> unit : *handler->get_allUnitsList())
        all.push_back(Name(unit));
    EXPECT_EQ(all, (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4", "P5", "E0", "E1", "E2", "E3", "E4", "E5"}));
    // Asked twenty times, because a single answer could miss P1 by chance.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Name(handler->getValidReceiver(UNIT_SIDE::PLAYER)), "P1");
    EXPECT_FALSE(handler->areAllUnitsInKOState(UNIT_SIDE::PLAYER));
    // A slot that nobody stands in gives null and no exception.
    EXPECT_FALSE(handler->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 7));
}

TEST_F(UnitHandlerTest, AReviveOverSlotThreeKeepsItsPlace)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    Ref<game::BattleUnitHandler> handler = Handler();
    // AddUnit writes to a key that is already in the map. This changes the value in its place, so
    // the new unit comes fourth and not last, and with it the order in which ties are settled.
    AddUnit("R3", UNIT_SIDE::OPPONENT, 3, 10);
    std::vector<std::string> out;
    for (Ref<GameObject> unit : *handler->get_opponentUnitsList())
        out.push_back(Name(unit));
    EXPECT_EQ(out, (std::vector<std::string>{"E0", "E1", "E2", "R3", "E4", "E5"}));
}

// A removal takes the unit's key out of its side's map and nothing more: the next unit added
// takes the freed place in the map's order.
using UnitMapRemovalTest = UnitHandlerTest;

TEST_F(UnitMapRemovalTest, TheNextUnitAddedTakesTheRemovedUnitsPlace)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    Ref<game::BattleUnitHandler> handler = Handler();
    // The enemies' names in the order of the map, read afresh at each call.
    auto names = [&] {
        std::vector<std::string> out;
        for (Ref<GameObject> unit : *handler->get_opponentUnitsList())
            out.push_back(Name(unit));
        return out;
    };
    // The remaining units keep their keys: E2 still stands in slot 2 although it now comes second
    // in the list.
    handler->removeUnit(handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"E0", "E2", "E3", "E4", "E5"}));
    AddUnit("N1", UNIT_SIDE::OPPONENT, 1, 10);
    EXPECT_EQ(names(), (std::vector<std::string>{"E0", "N1", "E2", "E3", "E4", "E5"}));
}

TEST_F(UnitHandlerTest, ASideIsDestroyedOnlyAfterItsPoolsRunDryThenItsMapEmpties)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    Ref<game::BattleUnitHandler> handler = Handler();
    Ref<GameObject> busy = handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 2);
    // Ten frames of work in one pool of the six; the task is started before it goes in.
    Ref<Task> work = objrt::New<game::DelayTask>(10);
    work->Start();
    busy->GetComponent<game::TaskPool>()->addTask(work);
    Ref<Task> removal = handler->removeAllUnitTask(UNIT_SIDE::OPPONENT);
    EXPECT_EQ(removal.As<UlviBase::SeriesTasks>()->get_taskCnt(), 2);
    removal->Start();
    // After 4 of the 10 frames the idle units are destroyed and the busy one is not: each unit
    // waits for its own pool and not for the whole side.
    Step(4);
    EXPECT_TRUE(VantaEngine::Object::op_Implicit(busy));
    EXPECT_FALSE(VantaEngine::Object::op_Implicit(handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 0)));
    // The destroyed units still have their entries, since the map is emptied in one go after the
    // last unit. Until then a lookup can return a destroyed object, which op_Implicit shows as
    // false.
    EXPECT_EQ(handler->get_opponentUnitsMap()->get_Count(), 6);
    FramesUntil([&] { return !removal->get_Running(); });
    EXPECT_FALSE(VantaEngine::Object::op_Implicit(busy));
    EXPECT_EQ(handler->get_opponentUnitsMap()->get_Count(), 0);
    EXPECT_EQ(handler->get_playerUnitsMap()->get_Count(), 6);
}

class FlowChainTest : public SpineFixture
{
protected:
    // A loop state of the steps on a new battle list, started.
    Ref<LoopState> Run(int32_t steps)
    {
        // The controller takes its current state from this list, so the list is handed over before
        // it starts.
        Ref<UlviBase::LinkListTask> battle = objrt::New<UlviBase::LinkListTask>(Task::Host(Control()));
        Control()->set_battleTask(battle);
        Ref<LoopState> state = objrt::New<LoopState>(Manager(), steps);
        battle->addTask(Ref<Task>(state));
        battle->Start();
        return state;
    }
    // Gives all units one common log, in which the order of their actions can be read. To be
    // called after the units are added and before the loop runs, as a control without a log writes
    // nothing.
    Ref<Names> Log()
    {
        Ref<Names> log = objrt::New<Names>();
        for (Ref<GameObject> unit : *Handler()->get_allUnitsList())
            UnitControl(unit)->m_log = log;
        return log;
    }
    Ref<Task> Action(const Ref<Names>& log, const char* name)
    {
        return objrt::New<LoggedAction>(Task::Host(Control()), log, S(name));
    }
};

// The current state is the battle list's running task if that is a state; while a plain task runs,
// or after the list has ended, there is none.
TEST_F(FlowChainTest, AnEmptyEntryFlowEndsTheStateAndNoStateRunsBetweenStates)
{
    Ref<UlviBase::LinkListTask> battle = objrt::New<UlviBase::LinkListTask>(Task::Host(Control()));
    Control()->set_battleTask(battle);
    Ref<EmptyState> first = objrt::New<EmptyState>(Manager());
    Ref<EmptyState> second = objrt::New<EmptyState>(Manager());
    // Between the states a plain task runs (as the treasure boxes' collection does).
    Ref<Task> between = objrt::New<game::DelayTask>(3);
    battle->addTask(Ref<Task>(first));
    battle->addTask(between);
    battle->addTask(Ref<Task>(second));
    battle->Start();
    // The first state is current as soon as the list has started, without a frame passing.
    EXPECT_EQ(Control()->get_currentStateTask(), first);
    int frames = FramesUntil([&] { return between->get_Running(); });
    EXPECT_LE(frames, 3);
    EXPECT_FALSE(Control()->get_currentStateTask());
    FramesUntil([&] { return Control()->get_currentStateTask() == second; });
    EXPECT_FALSE(between->get_Running());
    FramesUntil([&] { return !battle->get_Running(); });
    EXPECT_FALSE(Control()->get_currentStateTask());
}

TEST_F(FlowChainTest, QueuedActionsComeBeforeTheDexterityOrder)
{
    AddUnit("P", UNIT_SIDE::PLAYER, 0, 20);
    AddUnit("E", UNIT_SIDE::OPPONENT, 0, 30);
    Step();
    Ref<Names> log = Log();
    // The four steps are the enemy's action, the whole queue, the player's action and the enemy's
    // again. The queue uses up a step but no place in the dexterity order: P, who was next, still
    // follows.
    Ref<LoopState> state = Run(4);
    FramesUntil([&] { return log->get_Count() == 1; });
    ASSERT_EQ(Texts(log), std::vector<std::string>{"E"});
    // A rush queued while the enemy acts runs before the next unit; a skill
    // arriving while it runs goes right behind it, before the second rush.
    Ref<Task> rush = Action(log, "rush");
    state->m_queue->addTask(rush);
    state->m_queue->addTask(Action(log, "rush2"));
    FramesUntil([&] { return log->get_Count() == 2; });
    ASSERT_TRUE(rush->get_Running());
    state->onPassiveSkillTriggered(Action(log, "skill"));
    FramesUntil([&] { return !state->get_Running(); });
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"E", "rush", "skill", "rush2", "P", "E"}));
}

TEST_F(FlowChainTest, RemovingTheOnlyQueuedActionLeavesTheDexterityOrder)
{
    AddUnit("P", UNIT_SIDE::PLAYER, 0, 20);
    AddUnit("E", UNIT_SIDE::OPPONENT, 0, 30);
    Step();
    Ref<Names> log = Log();
    Ref<LoopState> state = Run(3);
    // The loop makes its next choice only when the enemy's two frames are over, so what is added
    // and removed here without a frame in between is never seen by it.
    FramesUntil([&] { return log->get_Count() == 1; });
    Ref<Task> rush = Action(log, "rush");
    state->m_queue->addTask(rush);
    state->removePlayerActionTask(rush);
    EXPECT_TRUE(state->m_queue->get_isEmpty());
    // Removing the last of two keeps the first as the queue's last entry.
    Ref<Task> kept = Action(log, "kept");
    Ref<Task> dropped = Action(log, "dropped");
    state->m_queue->addTask(kept);
    state->m_queue->addTask(dropped);
    state->removePlayerActionTask(dropped);
    state->m_queue->addTask(Action(log, "later"));
    // The removal has to set the tail back to `kept`. If it still named the removed entry, "later"
    // would be hung behind that one and be lost to the queue.
    EXPECT_EQ(state->m_queue->get_tail()->get_task().As<LoggedAction>()->m_name->ToString(), S("later"));
    state->removePlayerActionTask(kept);
    // The current entry has to move on when the one it names is removed: after `kept` is gone it
    // names "later", and taking that out empties the queue.
    state->removePlayerActionTask(state->m_queue->get_current()->get_task());
    EXPECT_TRUE(state->m_queue->get_isEmpty());
    FramesUntil([&] { return !state->get_Running(); });
    // Three steps and three units' actions: a queue that has become empty again costs no step.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"E", "P", "E"}));
}

TEST_F(FlowChainTest, TheHudShowsForQueuedCombosButNotForRushes)
{
    Ref<GameObject> unit = AddUnit("P", UNIT_SIDE::PLAYER, 0, 20);
    Step();
    Ref<CountingHud> hud = Make("Hud")->AddComponent<CountingHud>();
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud);
    Ref<Names> log = objrt::New<Names>();
    Ref<game::PlayerActionTask> queue = objrt::New<game::PlayerActionTask>(Manager());
    // The queue gets a triggered skill, which is the rush, and another task, which counts as a
    // combo. One showing in all means that the rush has not brought up the HUD.
    queue->addTask(Ref<Task>(objrt::New<game::TriggeredSkillTask>(Manager(), unit)));
    queue->addTask(Action(log, "combo"));
    queue->Start();
    FramesUntil([&] { return !queue->get_Running(); });
    EXPECT_EQ(hud->m_shown, 1);
    EXPECT_EQ(Texts(log), std::vector<std::string>{"combo"});
    // No HUD: nothing is shown, the queue still runs.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
    // A queue that has run dry can be filled and started again.
    queue->addTask(Action(log, "combo2"));
    queue->Start();
    FramesUntil([&] { return !queue->get_Running(); });
    EXPECT_EQ(hud->m_shown, 1);
}

TEST_F(FlowChainTest, PauseAndSpeedOfTheCombatStateReachEveryUnitThatStillExists)
{
    SixAndSix({10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10});
    // A hundred frames of work for each unit, in the order of the units list. The test lets no
    // frame pass, so every task is still running when it is checked.
    std::vector<objrt::Handle<Task>> work;
    for (Ref<GameObject> unit : *Handler()->get_allUnitsList())
    {
        Ref<Task> task = objrt::New<game::DelayTask>(100);
        task->Start();
        unit->GetComponent<game::TaskPool>()->addTask(task);
        work.emplace_back(task);
    }
    // The last unit of the list, the twelfth, so the checks below leave out the last entry. It is
    // destroyed but stays in the handler's map, and the state has to pass over it.
    Ref<GameObject> gone = Handler()->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 5);
    VantaEngine::Object::DestroyImmediate(gone);
    Ref<game::PVECombatFlowStateTask> state = objrt::New<game::PVECombatFlowStateTask>(Manager());
    // The state is never started: pause and speed go through the handler to the units' pools and
    // don't need the state's own flow.
    state->Pause();
    for (size_t i = 0; i + 1 < work.size(); ++i)
        EXPECT_TRUE(work[i].Target()->get_Paused()) << i;
    state->setSpeed(2.0f);
    for (size_t i = 0; i + 1 < work.size(); ++i)
        EXPECT_EQ(work[i].Target()->get_speed(), 2.0f) << i;
    state->UnPause();
    for (size_t i = 0; i + 1 < work.size(); ++i)
        EXPECT_FALSE(work[i].Target()->get_Paused()) << i;
}
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(battle_spine_test::ScriptedControl, "GameTests", "ScriptedControl")
{
    c.Ctor(&battle_spine_test::ScriptedControl::ctor);
}

// The only registration here that names a method besides the constructor, flagged as virtual like
// the function it overrides.
OBJRT_REGISTER(battle_spine_test::BuffedUnitData, "GameTests", "BuffedUnitData")
{
    c.Ctor(&battle_spine_test::BuffedUnitData::ctor);
    c.Method("generatePassiveBuffTask", &battle_spine_test::BuffedUnitData::generatePassiveBuffTask,
             Public | Virtual);
}

OBJRT_REGISTER(battle_spine_test::ScriptedHandler, "GameTests", "ScriptedHandler")
{
    c.Ctor(&battle_spine_test::ScriptedHandler::ctor);
}

OBJRT_REGISTER(battle_spine_test::LoggedAction, "GameTests", "LoggedAction")
{
    c.Ctor(&battle_spine_test::LoggedAction::ctor);
}

OBJRT_REGISTER(battle_spine_test::CountingHud, "GameTests", "CountingHud")
{
    c.Ctor(&battle_spine_test::CountingHud::ctor);
}

OBJRT_REGISTER(battle_spine_test::LoopState, "GameTests", "LoopState")
{
    c.Ctor(&battle_spine_test::LoopState::ctor);
}

OBJRT_REGISTER(battle_spine_test::EmptyState, "GameTests", "EmptyState")
{
    c.Ctor(&battle_spine_test::EmptyState::ctor);
}
