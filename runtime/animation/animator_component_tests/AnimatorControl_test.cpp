// State requests and parameters of a bound Animator: Play and CrossFade by hash with the
// layer search and its errors, the current state of a layer, bool and trigger
// parameters by name hash.
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

using animator_component_test::AnimatorFixture;
using animator_component_test::kKnightAttack;
using animator_component_test::kKnightIdle;

namespace
{
// Sends state requests and parameter writes to an Animator and reads back what they leave behind.
// GotoState stores a request for the layer in the Animator's input and marks the state machine as
// pending; the next frame carries it out, and only then does the state info show the result. The
// tests therefore look at Request and Pending between the call and the frame, and at State after
// it. Errors take two routes: state requests write to the log, while parameter writes return a
// code and keep a text on the Animator.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// The engine gives the hash as a signed number while the stored name ids are unsigned, so
// comparing the two needs a cast.
int32_t Hash(const char* name)
{
    return AnimatorStringToHash(name);
}

struct AnimatorControl : ::testing::Test
{
    AnimatorFixture fixture;

    // Uses EXPECT because ASSERT only works in functions returning void. After a failed lookup the
    // info is still returned, and the test goes on.
    AnimatorStateInfo State(Animator* animator, int32_t layer = 0)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator->GetAnimatorStateInfo(layer, info));
        return info;
    }
    // The reference points into the Animator's live input, so the Animator must be bound, and a
    // later request shows through it.
    const kinetra::GotoStateInfo& Request(Animator* animator, int32_t layer)
    {
        return animator->GetInput()->m_GotoStateInfos[layer];
    }
    // The index is that of a state machine, not of a layer. The tests ask only for machine 0,
    // which the first layer uses.
    bool Pending(Animator* animator, uint32_t machine)
    {
        return animator->GetMemory()->m_ControllerMemory->m_StateMachineMemory[machine]->m_ActiveGotoState;
    }
};

TEST_F(AnimatorControl, StringToHashIsTheStoredNameIdAndZeroForEmptyOrNull)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    // Idle is the first state in the controller text, so it is state 0 of machine 0.
    const kinetra::StateConstant& idle = *animator->GetControllerConstant()->m_StateMachineArray[0]->m_StateConstantArray[0];
    EXPECT_EQ(static_cast<uint32_t>(Hash("Idle")), idle.m_NameID);
    EXPECT_EQ(Hash(""), 0);
    EXPECT_EQ(Hash(nullptr), 0);
    // The comparison with the stored id would still hold if both sides changed together. The fixed
    // number pins the hash itself.
    EXPECT_EQ(Hash("Idle"), static_cast<int32_t>(0x7c161a2bu));
}

TEST_F(AnimatorControl, PlayWithLayerMinusOneAndHashZeroTargetsLayerZero)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    // Hash 0 names no state, so no search is made and no error arises: the request goes to layer 0
    // with state id 0 and the time 0.25 as given.
    animator->GotoState(-1, 0, 0.25f, 0.0f, 0.0f);
    EXPECT_TRUE(Pending(animator, 0));
    EXPECT_EQ(Request(animator, 0).m_StateID, 0u);
    EXPECT_EQ(Request(animator, 0).m_NormalizedTime, 0.25f);
}

TEST_F(AnimatorControl, AnUnknownStateLogsBothErrorsAndChangesNothing)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    LogCapture log;
    animator->GotoState(-1, Hash("Nowhere"), 0.0f, 0.0f, 0.0f);
    // An ASSERT, because the next lines index both entries. Their order is checked too: first the
    // failed search, then the layer index, which was never resolved from -1.
    ASSERT_EQ(log.All().size(), 2u) << log.ConsoleText();
    EXPECT_EQ(log.All()[0].text, "Animator.GotoState: State could not be found");
    EXPECT_EQ(log.All()[1].text, "Invalid Layer Index");
    EXPECT_FALSE(Pending(animator, 0));

    // An invalid layer's state info is zeros with the error.
    AnimatorStateInfo info;
    EXPECT_FALSE(animator->GetAnimatorStateInfo(99, info));
    EXPECT_EQ(info.m_Name, 0);
    // One message comes from GotoState above and one from the query for layer 99.
    EXPECT_EQ(log.CountMessages("Invalid Layer Index"), 2);
}

TEST_F(AnimatorControl, CrossFadeToThePlayingStateAtMinusInfinityDoesNothingAndAtZeroRestarts)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    for (int i = 0; i < 12; ++i)
        fixture.Frame();
    const float before = State(animator).m_NormalizedTime;
    // One frame after the restart the time has already advanced a little. The lead of more than
    // 0.1 keeps that value clearly below the old one.
    ASSERT_GT(before, 0.1f);
    // Minus infinity stands for no particular start time. For the state already playing this
    // leaves nothing to do, so no request becomes pending and its time runs on.
    animator->GotoState(-1, Hash("Idle"), kMinusInfinity, 0.2f, 0.0f);
    EXPECT_FALSE(Pending(animator, 0));
    fixture.Frame();
    EXPECT_GT(State(animator).m_NormalizedTime, before);

    // Zero is a definite time, so the same state is started again.
    animator->GotoState(-1, Hash("Idle"), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Pending(animator, 0));
    fixture.Frame();
    EXPECT_LT(State(animator).m_NormalizedTime, before);
    EXPECT_EQ(State(animator).m_Name, Hash("Idle"));

    // Another state at -infinity starts at 0.
    animator->GotoState(-1, Hash("Attack"), kMinusInfinity, 0.0f, 0.0f);
    EXPECT_EQ(Request(animator, 0).m_NormalizedTime, 0.0f);
    fixture.Frame();
    EXPECT_EQ(State(animator).m_Name, Hash("Attack"));
}

TEST_F(AnimatorControl, ASynchronizedLayerIsNotSearchedAndCannotBeTargeted)
{
    AnimationClip* idle = fixture.BundleClip(kKnightIdle);
    AnimationClip* attack = fixture.BundleClip(kKnightAttack);
    AnimatorController* controller = fixture.Controller(
        "clip $0 1; clip $1 1; layer Base; state Idle clip 0 loop; layer Upper; state Swing clip 1", {idle, attack});
    auto* constant = const_cast<kinetra::ControllerConstant*>(controller->GetAsset());
    ASSERT_EQ(constant->m_LayerArray.count, 2u);
    // A motion set index other than 0 makes Upper a synchronized layer. It is changed in the
    // loaded controller before the Animator is made, and set back at the end.
    constant->m_LayerArray[1]->m_StateMachineMotionSetIndex = 1;
    Animator* animator = fixture.MakeAnimator(controller);
    LogCapture log;
    // Swing does exist in Upper, but the search over the layers passes a synchronized one by.
    // Naming the layer outright, as below, gives a different error.
    animator->GotoState(-1, Hash("Swing"), 0.0f, 0.0f, 0.0f);
    EXPECT_NE(log.Find("Animator.GotoState: State could not be found"), nullptr);
    animator->GotoState(1, Hash("Swing"), 0.0f, 0.0f, 0.0f);
    EXPECT_NE(log.Find("Calling Animator.GotoState on Synchronize layer"), nullptr);
    constant->m_LayerArray[1]->m_StateMachineMotionSetIndex = 0;
}

TEST_F(AnimatorControl, ParametersChangeOnlyWhenTheyAreBoolsOrTriggersNotDrivenByCurves)
{
    AnimationClip* idle = fixture.BundleClip(kKnightIdle);
    // A clip driving the float parameter "speed" and the bool "guard" from curves.
    AnimationClip* driver = fixture.ConstantClip(
        {animator_test::FloatCurve(kinetra::HashName("speed"), Animator::kClassID),
         animator_test::FloatCurve(kinetra::HashName("guard"), Animator::kClassID)},
        {2.0f, 1.0f});
    AnimatorController* controller = fixture.Controller(
        "param attack trigger; param guard bool; param speed float; param open bool; clip $0 1; clip $1 1; "
        "layer Base; state Idle clip 0 loop; layer Drive; state Drive clip 1",
        {idle, driver});
    Animator* animator = fixture.MakeAnimator(controller);
    struct Row
    {
        const char* name;
        int result;
        const char* text; // kept as the last parameter error, not shown
    };
    const Row rows[] = {
        {"open", kinetra::kParameterWritten, ""},
        {"attack", kinetra::kParameterWritten, ""},
        {"missing", kinetra::kParameterNotFound, "Parameter 'missing' does not exist."},
        {"speed", kinetra::kParameterDrivenByCurve, "Parameter 'speed' is controlled by a curve."},
        {"guard", kinetra::kParameterDrivenByCurve, "Parameter 'guard' is controlled by a curve."},
    };
    LogCapture log;
    for (const Row& row : rows)
    {
        EXPECT_EQ(animator->SetBoolValueByName(row.name, true), row.result) << row.name;
        EXPECT_EQ(animator->GetLastParameterError(), row.text) << row.name;
    }
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
    EXPECT_TRUE(animator->GetBoolValue(Hash("open")));
    // The write was refused, and no frame has run in which the curve could set guard to 1.
    EXPECT_FALSE(animator->GetBoolValue(Hash("guard")));
    EXPECT_EQ(animator->SetBoolValue(Hash("open"), false), kinetra::kParameterWritten);
    EXPECT_FALSE(animator->GetBoolValue(Hash("open")));
}

TEST_F(AnimatorControl, AFloatParameterIsNotABool)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    EXPECT_EQ(animator->SetBoolValue(Hash("speed"), true), kinetra::kParameterNotBool);
    EXPECT_EQ(animator->SetBoolValueByName("speed", true), kinetra::kParameterNotBool);
    EXPECT_EQ(animator->GetLastParameterError(), "Parameter type 'speed' does not match.");
    // A successful write clears the text left by the failed one before it.
    EXPECT_EQ(animator->SetBoolValueByName("attack", true), kinetra::kParameterWritten);
    EXPECT_EQ(animator->GetLastParameterError(), "");
    // The refused write must not have stored true as 1 in the float.
    EXPECT_EQ(animator->GetFloatValue(Hash("speed")), 0.0f);
}

TEST_F(AnimatorControl, AnUnboundAnimatorDoesNothingAndReportsNoState)
{
    Animator* animator = fixture.MakeAnimator(nullptr);
    LogCapture log;
    // A bound Animator logs an error when a request fails. Without a controller the same calls
    // stay silent and hand back zeros.
    animator->GotoState(0, Hash("Idle"), 0.0f, 0.0f, 0.0f);
    AnimatorStateInfo info;
    EXPECT_FALSE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_EQ(info.m_Name, 0);
    EXPECT_EQ(info.m_Length, 0.0f);
    EXPECT_EQ(animator->SetBoolValue(Hash("attack"), true), kinetra::kParameterNoControllerMemory);
    EXPECT_EQ(animator->SetBoolValueByName("attack", true), kinetra::kParameterNoControllerMemory);
    EXPECT_EQ(animator->GetLastParameterError(), ""); // code 3 has no text
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
}
}
