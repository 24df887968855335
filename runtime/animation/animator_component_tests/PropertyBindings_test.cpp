// Animators driving the plain fields of components: float and boolean fields found by
// their path in the component's layout, written by the evaluation, and the components
// told once per frame; fields of other kinds, unknown paths and the wrong kind of
// curve stay unbound.
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/objects/AnimationBindings.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;

namespace
{
// Drives a camera's float and boolean fields from animation curves, each curve naming its field by
// hashed path, hashed attribute and class ID. The first test goes the whole way: curves into a
// clip, clip into a controller, controller into an Animator whose update writes the camera. It
// then binds the same rows one at a time through the registry, so both routes must agree on what
// binds. The second test stays with the registry and looks at the per-class cache and at what a
// single write returns. The fixture supplies the objects and assets for both.
struct PropertyBindings : ::testing::Test
{
    AnimatorFixture fixture;
};

TEST_F(PropertyBindings, ACameraFollowsItsFloatAndBooleanCurvesAndOtherFieldsStayUnbound)
{
    GameObject* gameObject = fixture.MakeObject("Actor");
    // The camera sits on a child of the Animator's object, so the curves reach it only if their
    // path resolves to "Eye".
    GameObject* eye = fixture.MakeObject("Eye", gameObject);
    auto* camera = AnimatorFixture::Produce<Camera>();
    camera->Reset();
    AnimatorFixture::Attach(camera, eye);
    // Both start values differ from what the curves carry (60 against 35, false against 1), so a
    // write that never happened would show.
    camera->SetFov(60.0f);
    camera->SetOrthographic(false);

    struct Row
    {
        // Hashed before use; the binding itself carries only the hash, not this text.
        const char* attribute;
        bool isPPtrCurve;
        int classID;
        float value;
        // Whether the registry is expected to bind this row.
        bool binds;
    };
    const Row rows[] = {
        {"field of view", false, Camera::kClassID, 35.0f, true},
        {"orthographic", false, Camera::kClassID, 1.0f, true},
        {"m_NormalizedViewPortRect.width", false, Camera::kClassID, 0.5f, true},
        {"m_Enabled", false, Camera::kClassID, 0.0005f, true}, // a byte flagged as a boolean
        {"m_CullingMask.m_Bits", false, Camera::kClassID, 3.0f, false}, // an integer
        {"m_ClearFlags", false, Camera::kClassID, 1.0f, false},
        {"no such field", false, Camera::kClassID, 1.0f, false},
        {"field of view", true, Camera::kClassID, 0.0f, false},  // a reference curve on a float
        {"field of view", false, 108 /* Light: not on the object */, 1.0f, false},
    };
    std::vector<GenericBinding> curves;
    std::vector<float> values;
    for (const Row& row : rows)
    {
        GenericBinding curve = animator_test::FloatCurve(kinetra::HashName(row.attribute), static_cast<uint16_t>(row.classID));
        curve.path = kinetra::HashName("Eye");
        curve.isPPtrCurve = row.isPPtrCurve ? 1 : 0;
        // The reference row stays out of the clip, which leaves eight float curves from nine rows.
        // curves and values must grow together, since entry i of one belongs to entry i of the
        // other.
        if (!row.isPPtrCurve)
        {
            curves.push_back(curve);
            values.push_back(row.value);
        }
    }
    AnimationClip* clip = fixture.ConstantClip(curves, values);
    Animator* animator =
        fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Look clip 0", {clip}), gameObject);
    ASSERT_TRUE(animator->IsBound());
    const ControllerBindings& bindings = *animator->GetControllerBindings();
    // The targets include the curves that found no field: eight targets here, of which only four
    // are bound.
    ASSERT_EQ(bindings.floatTargetCount, static_cast<uint32_t>(curves.size()));
    // Each row's binding on its own, and the Animator's targets: one per binding row.
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    size_t expected = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        GenericBinding binding =
            animator_test::FloatCurve(kinetra::HashName(row.attribute), static_cast<uint16_t>(row.classID));
        binding.path = kinetra::HashName("Eye");
        binding.isPPtrCurve = row.isPPtrCurve ? 1 : 0;
        BoundCurve bound;
        // The transform passed in is already Eye's own, although the binding's path still says
        // "Eye": the registry is handed the resolved object and does not look for a further child.
        const int result = registry.BindGenericBinding(binding, *eye->GetTransformComponent(), bound);
        EXPECT_EQ(result != kUnboundCurve, row.binds) << result;
        EXPECT_EQ(bound.IsBound(), row.binds);
        if (row.binds)
        {
            EXPECT_EQ(bound.targetObject, camera);
        }
        // Adds 0 or 1 per row. The first four rows bind and are float curves, so expected ends at
        // 4.
        expected += row.binds && !row.isPPtrCurve;
    }
    size_t bound = 0;
    for (uint32_t i = 0; i < bindings.floatTargetCount; ++i)
    {
        // Counted over all targets rather than matched by position, so the test does not depend on
        // the order in which the Animator keeps them.
        bound += bindings.floatTargets[i].IsBound();
        if (bindings.floatTargets[i].IsBound())
        {
            EXPECT_EQ(bindings.floatTargets[i].targetObject, camera);
        }
    }
    EXPECT_EQ(bound, expected);

    // One update is enough because the clip's values are constant.
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    EXPECT_EQ(camera->GetFov(), 35.0f);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetNormalizedViewportRect().width, 0.5f);
    EXPECT_FALSE(camera->GetEnabled()); // 0.0005 is false

    // A reference curve binds on script and custom bindings only.
    GenericBinding reference = animator_test::FloatCurve(kinetra::HashName("field of view"), Camera::kClassID);
    reference.isPPtrCurve = 1;
    // Shared by both calls below; it must still be unbound after the second refusal.
    BoundCurve untouched;
    EXPECT_EQ(GetAnimationBindingRegistry().BindCustomOrScriptBinding(reference, *eye->GetTransformComponent(),
                                                                     untouched),
              kUnboundCurve);
    EXPECT_EQ(GetAnimationBindingRegistry().BindGenericBinding(reference, *eye->GetTransformComponent(), untouched),
              kUnboundCurve);
    EXPECT_FALSE(untouched.IsBound());

    // A destroyed camera leaves its targets unbound; the next write skips them.
    DestroyObjectImmediate(camera);
    // bindings is the reference taken before the camera was destroyed, so the same targets that
    // pointed at it must now read as unbound without a new bind.
    for (uint32_t i = 0; i < bindings.floatTargetCount; ++i)
        EXPECT_FALSE(bindings.floatTargets[i].IsBound());
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
}

TEST_F(PropertyBindings, AClassIsAnalysedOnceAndAFieldWriteReportsOnlyAChange)
{
    GameObject* gameObject = fixture.MakeObject("Actor");
    auto* camera = AnimatorFixture::Produce<Camera>();
    camera->Reset();
    AnimatorFixture::Attach(camera, gameObject);
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    const PropertyBindingCache* cache = registry.GetClassCache(*camera);
    ASSERT_NE(cache, nullptr);
    // The second request must return the very same pointer, not an equal copy.
    EXPECT_EQ(registry.GetClassCache(*camera), cache);
    // Strictly ascending hashes mean sorted entries without duplicates. Starting at 1 keeps i - 1
    // in range.
    for (uint32_t i = 1; i < cache->entryCount; ++i)
        EXPECT_LT(cache->entries[i - 1].attributeHash, cache->entries[i].attributeHash);

    GenericBinding depth = animator_test::FloatCurve(kinetra::HashName("m_Depth"), Camera::kClassID);
    BoundCurve bound;
    // The call returns the kind of value, while bindKind below records how the field is written;
    // the two constants differ.
    ASSERT_EQ(registry.BindGenericBinding(depth, *gameObject->GetTransformComponent(), bound), kBindFloatValue);
    EXPECT_EQ(bound.bindKind, kBindFloatField);
    // The result is 1 when the field changed and 0 when it already held the value, so writing 4
    // twice gives 1 and then 0.
    EXPECT_EQ(SetBoundFloatValue(bound, 4.0f), 1);
    EXPECT_EQ(SetBoundFloatValue(bound, 4.0f), 0);
    EXPECT_EQ(camera->GetDepth(), 4.0f);
    EXPECT_EQ(GetBoundFloatValue(bound), 4.0f);

    GenericBinding orthographic = animator_test::FloatCurve(kinetra::HashName("orthographic"), Camera::kClassID);
    ASSERT_EQ(registry.BindGenericBinding(orthographic, *gameObject->GetTransformComponent(), bound), kBindBoolValue);
    // A small negative value still counts as true, unlike the 0.0005 of the test above. The field
    // goes from false to true, reads back as 1 rather than -0.002, and 5 then changes nothing
    // because it is true as well. Only 0 turns it off again.
    EXPECT_EQ(SetBoundFloatValue(bound, -0.002f), 1);
    EXPECT_EQ(GetBoundFloatValue(bound), 1.0f);
    EXPECT_EQ(SetBoundFloatValue(bound, 5.0f), 0);
    EXPECT_EQ(SetBoundFloatValue(bound, 0.0f), 1);
    EXPECT_FALSE(camera->GetOrthographic());
}
}
