// Animator controllers: read from the content tool's rows, post-loaded, refused and
// destroyed; override controllers over them.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/objects/MessageRegistry.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace
{
// The order of the rows matters to the tests: Idle becomes state 0 and Attack state 1, while
// attack is parameter 0 and guard parameter 1 with a default of 1. Reordering them breaks the
// indices expected below.
const char* const kKnight = "param attack trigger; param guard bool 1; clip 0 0 1; clip 0 0 0.5;"
                            "layer Base; state Idle clip 0 loop; state Attack clip 1;"
                            "transition Idle Attack duration 0 if attack; transition Attack Idle exit 1.0";

// Declared ahead because the stored size test patches a stream before the definition further down.
std::vector<uint8_t> Patched(const std::string& text, uint32_t find, int occurrence, int delta, uint32_t value);

// The caller owns the returned controller and must end it with DestroyObjectNow. Only the read is
// done here; tests that need bindings call PostLoad themselves.
AnimatorController* ReadController(const std::string& text, LogCapture* log = nullptr)
{
    auto* controller = animator_test::Produce<AnimatorController>();
    const std::vector<uint8_t> bytes = animator_test::ControllerStream("Knight", text);
    // EXPECT rather than ASSERT, since the fatal gtest macros use a plain return and do not
    // compile in a function that returns a pointer.
    EXPECT_FALSE(bytes.empty()) << text;
    animator_test::Read(*controller, bytes);
    (void)log;
    return controller;
}

TEST(AnimatorController, GeneratedControllerReadsBackWithItsStatesAndParameters)
{
    // Starts capturing before the read, so that a complaint made while reading is seen.
    LogCapture log;
    AnimatorController* controller = ReadController(kKnight);
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
    const ControllerConstant* constant = controller->GetAsset();
    ASSERT_NE(constant, nullptr);
    ASSERT_EQ(constant->m_LayerArray.count, 1u);
    const StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantArray.count, 2u);
    const StateConstant& idle = *machine.m_StateConstantArray[0];
    // The constant holds only ids for names; the controller turns them back into text, and an id
    // it does not know gives an empty string.
    EXPECT_EQ(controller->StringFromID(idle.m_NameID), "Idle");
    EXPECT_EQ(controller->StringFromID(12345), "");
    ASSERT_EQ(idle.m_TransitionConstantArray.count, 1u);
    const TransitionConstant& attack = *idle.m_TransitionConstantArray[0];
    // Destinations are indices into the state array, so 1 is Attack, the second state of the text.
    EXPECT_EQ(attack.m_DestinationState, 1u);
    EXPECT_EQ(attack.m_TransitionDuration, 0.0f);
    EXPECT_EQ(controller->StringFromID(attack.m_ConditionConstantArray[0]->m_EventID), "attack");
    const TransitionConstant& back = *machine.m_StateConstantArray[1]->m_TransitionConstantArray[0];
    // The "exit 1.0" of the text arrives as an exit time held by a condition, not as a field of
    // the transition itself.
    EXPECT_EQ(back.m_ConditionConstantArray[0]->m_ExitTime, 1.0f);
    EXPECT_EQ(constant->m_Values->m_ValueArray.count, 2u);
    // Triggers share the bool list: attack takes slot 0, which puts guard in slot 1.
    EXPECT_EQ(constant->m_DefaultValues->m_BoolValues[1], true); // guard
    EXPECT_EQ(controller->GetAnimationClips().size(), 2u);
    // Written and read again it is the same stream.
    const std::vector<uint8_t> written = animator_test::Write(*controller);
    AnimatorController* copy = animator_test::Produce<AnimatorController>();
    animator_test::Read(*copy, written);
    // Compares the first write with the second one, so it proves that a write and read cycle loses
    // nothing, whatever layout the tool's own bytes had.
    EXPECT_EQ(animator_test::Write(*copy), written);
    DestroyObjectNow(copy);
    DestroyObjectNow(controller);
}

TEST(AnimatorController, StoredSizeIsOnlyAHint)
{
    // The tool stores m_ControllerSize 0: the allocator takes ordinary blocks.
    AnimatorController* controller = ReadController(kKnight);
    ASSERT_NE(controller->GetAsset(), nullptr);
    EXPECT_EQ(controller->GetAllocator().GetHead()->capacity, memory::ChainedAllocator::kDefaultBlockSize);
    // A size far above the data reserves no more than the data can describe.
    std::vector<uint8_t> bytes = animator_test::ControllerStream("Big", kKnight);
    const uint32_t huge = 0x7FFFFFFF;
    // The name is a 4 byte length followed by its characters padded to a multiple of 4: "Big"
    // takes 4 + 4, so the stored size sits at byte 8.
    std::memcpy(bytes.data() + 8, &huge, 4); // after the name "Big" (4 + 4 bytes)
    AnimatorController* big = animator_test::Produce<AnimatorController>();
    animator_test::Read(*big, bytes);
    ASSERT_NE(big->GetAsset(), nullptr);
    // The reservation is bounded by the stream's length plus some slack, far below the 0x7FFFFFFF
    // that was stored.
    EXPECT_LT(big->GetAllocator().GetHead()->capacity, bytes.size() + 4096);
    DestroyObjectNow(big);

    // A refused constant with a huge stored size: writing makes an empty constant
    // without reserving the stored size.
    std::vector<uint8_t> refused = Patched("layer L; state A", serialized::AnimatorNameHash("L"), 0, -5, 5);
    std::memcpy(refused.data() + 12, &huge, 4); // after the name "Knight" (4 + 8 bytes)
    AnimatorController* dropped = animator_test::Produce<AnimatorController>();
    {
        // Captures the expected refusal message; the scope ends the capture before the write.
        LogCapture log;
        animator_test::Read(*dropped, refused);
    }
    ASSERT_EQ(dropped->GetAsset(), nullptr);
    // Writing has a side effect here: a controller without a constant gets an empty one, which is
    // why GetAsset changes from null to non-null across this call.
    animator_test::Write(*dropped);
    ASSERT_NE(dropped->GetAsset(), nullptr);
    EXPECT_EQ(dropped->GetAllocator().GetHead()->capacity, memory::ChainedAllocator::kDefaultBlockSize);
    DestroyObjectNow(dropped);
    DestroyObjectNow(controller);
}

TEST(AnimatorController, NeverReadControllerWritesAnEmptyConstant)
{
    AnimatorController* controller = animator_test::Produce<AnimatorController>();
    EXPECT_EQ(controller->GetAsset(), nullptr);
    // Without a constant PostLoad has nothing to bind, and must cope with that by leaving the
    // bindings null.
    controller->PostLoad(0);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    const std::vector<uint8_t> bytes = animator_test::Write(*controller);
    AnimatorController* copy = animator_test::Produce<AnimatorController>();
    LogCapture log;
    animator_test::Read(*copy, bytes);
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
    ASSERT_NE(copy->GetAsset(), nullptr);
    // The empty constant is a valid one: it reads back without a log message and merely has no
    // layers.
    EXPECT_EQ(copy->GetAsset()->m_LayerArray.count, 0u);
    DestroyObjectNow(copy);
    DestroyObjectNow(controller);
}

TEST(AnimatorController, PostLoadBuildsTheBindingsOnce)
{
    AnimatorController* controller = ReadController(kKnight);
    controller->PostLoad(0);
    AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->animationSet->m_ClipCount, 2u);
    EXPECT_EQ(bindings->animationSet->m_MaxBlendedClipCount, 2u);
    controller->PostLoad(0);
    // The same pointer proves that a second PostLoad keeps the first bindings, so users holding
    // them are not left with freed memory.
    EXPECT_EQ(controller->GetAnimationSetBindings(), bindings);
    DestroyObjectNow(controller);
}

TEST(AnimatorController, FormerLayerNamesAreRegistered)
{
    animation_test::Start();
    // The lookup goes from a type and its present field name to the set of names the field had
    // before.
    const RenamedFieldNames* layers = FindRenamedFieldOldNames("ControllerConstant", "m_LayerArray");
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->count("m_HumanLayerArray"), 1u);
    const RenamedFieldNames* count = FindRenamedFieldOldNames("ControllerConstant", "m_LayerCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->count("m_HumanLayerCount"), 1u);
    const RenamedFieldNames* skeleton = FindRenamedFieldOldNames("AvatarConstant", "m_AvatarSkeleton");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->count("m_Skeleton"), 1u);
}

// A controller stream with one word changed: the word `delta` words after the
// `occurrence`-th word equal to `find` becomes `value`.
std::vector<uint8_t> Patched(const std::string& text, uint32_t find, int occurrence, int delta, uint32_t value)
{
    std::vector<uint8_t> bytes = animator_test::ControllerStream("Knight", text);
    // Starts behind the name "Knight" (4 + 8 bytes) and moves in whole words, so a match is found
    // only at 4 byte alignment.
    for (size_t at = 12; at + 4 <= bytes.size(); at += 4)
    {
        uint32_t word;
        std::memcpy(&word, bytes.data() + at, 4);
        // The count drops only on a match, because && stops at the first false operand. Occurrence
        // 0 thus takes the first match and 1 the second.
        if (word == find && occurrence-- == 0)
        {
            // A negative delta becomes a huge size_t, but unsigned arithmetic wraps back: from
            // byte 100 a delta of -5 gives byte 80.
            const size_t target = at + 4 * static_cast<size_t>(delta);
            if (target + 4 <= bytes.size())
                std::memcpy(bytes.data() + target, &value, 4);
            return bytes;
        }
    }
    // Without this a hash that no longer occurs in the stream would hand back unpatched bytes, and
    // the cause of the later failure would be hard to see.
    ADD_FAILURE() << "no word " << find;
    return bytes;
}

TEST(AnimatorController, ConstantsWhoseIndicesDoNotHoldTogetherAreRefused)
{
    const uint32_t attack = serialized::AnimatorNameHash("attack");
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case starts from a valid stream and spoils one word, so the reason logged can come from
    // that word alone. The values are out of range by a clear margin, such as destination 7 with
    // two states.
    const Case cases[] = {
        // The destination comes just before the transition's id.
        {"destination past the states",
         Patched("layer L; state A; state B; transition A B", serialized::AnimatorNameHash("L.A -> L.B"), 0, -1, 7),
         "destination state"},
        // The condition comes before the parameter table: the first occurrence is its id.
        {"unknown condition parameter", Patched(kKnight, attack, 0, 0, 99), "unknown parameter"},
        // The layer's state machine index follows the layer count, right after the name.
        {"state machine out of range", Patched("layer L; state A", serialized::AnimatorNameHash("L"), 0, -5, 5),
         "state machine is out of range"},
        // The leaf's clip index follows its clip id (whose first occurrence is the leaf info's).
        {"clip index past the clips",
         Patched("clip 0 0; layer L; state A clip 0", serialized::AnimatorNameHash("clip0"), 1, 1, 3), "clip index"},
    };
    for (const Case& c : cases)
    {
        AnimatorController* controller = animator_test::Produce<AnimatorController>();
        LogCapture log;
        animator_test::Read(*controller, c.bytes);
        EXPECT_EQ(controller->GetAsset(), nullptr) << c.name;
        // A refusal logs exactly one message, which names both the controller and the rule that
        // was broken.
        ASSERT_EQ(log.All().size(), 1u) << c.name << log.ConsoleText();
        EXPECT_NE(log.All()[0].text.find("Knight"), std::string::npos) << log.ConsoleText();
        EXPECT_NE(log.All()[0].text.find(c.reason), std::string::npos) << c.name << ": " << log.ConsoleText();
        // A refused controller is still a live object, so PostLoad must accept it just as it
        // accepts one that was never read.
        controller->PostLoad(0);
        EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
        DestroyObjectNow(controller);
    }
}

constexpr int kControllerReceiverClass = 33;

std::vector<std::string>& ToldControllers()
{
    // Shared by the message handler and the test, and kept for the life of the process, so the
    // test clears it before use.
    static std::vector<std::string> s_Told;
    return s_Told;
}

// Set only around the destruction being watched and reset right after it, as the pointer dangles
// from then on.
AnimatorController* g_Watched = nullptr;

// Adds two entries per message while a controller is watched: the receiver's tag, then the state
// of the constant. The cast holds because the handler is registered only for the class number
// given to the RecordingComponent.
void OnDidModifyController(Object* receiver, int, MessageData&)
{
    ToldControllers().push_back(static_cast<objects_test::RecordingComponent*>(receiver)->Tag());
    // Told before the memory goes: the constant is still there.
    if (g_Watched)
        ToldControllers().push_back(g_Watched->GetAsset() ? "constant" : "no constant");
}

TEST(AnimatorController, DestructionTellsTheUsersBeforeTheMemoryGoes)
{
    AnimatorController* controller = ReadController(kKnight);
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kControllerReceiverClass, kOnDidModifyAnimatorController, &OnDidModifyController, 0); });
    ToldControllers().clear();
    auto* animator = objects_test::RecordingComponent::Create(kControllerReceiverClass, "animator");
    DependentLink link(animator);
    // Joins the controller's dependents, which is what makes the component a receiver of its
    // messages.
    link.SetTarget(controller->GetDependents());
    g_Watched = controller;
    DestroyObjectNow(controller);
    g_Watched = nullptr;
    // Told once, while the controller is whole.
    ASSERT_EQ(ToldControllers().size(), 2u);
    EXPECT_EQ(ToldControllers()[0], "animator");
    EXPECT_EQ(ToldControllers()[1], "constant");
    // Destruction also detaches the link, so the component is not left pointing at a dead
    // controller.
    EXPECT_EQ(link.GetTarget(), nullptr);
    // Rebuilds with a callback that registers nothing, so this test's handler does not carry over
    // to later ones.
    objects_test::RebuildMessageRegistry([] {});
    DestroyObjectNow(animator);
}
}
