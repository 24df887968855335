// Legacy animation curves whose paths and attribute texts come from outside, bound on a
// small hierarchy with a mesh renderer of two materials, a camera and a second renderer
// of none, then sampled: nothing may be written outside its target (material indices
// past the count, negative ones, paths that climb out of the hierarchy, fields of the
// wrong type), nothing may crash. A destroyed child makes the next sample rebind.
//
// Input: records separated by a zero byte, each a class selector byte, then a path,
// a tab and an attribute ("\x02A/B\t[1]._Color.a"). Seeds: the material grammar,
// transform channels and their components, paths with "..", "/" and empty names.
#include "fuzz/support/Silence.h"
#include "runtime/animation/legacy/tests/LegacyAnimationTestSupport.h"
#include "runtime/render/MeshRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int kClasses[] = {1, 4, 21, 23, 25, 20, 137, 114, 111, 0, -1, 4000};

MeshRenderer* AddRenderer(GameObject& gameObject, int materials)
{
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject.AddComponentInternal(renderer);
    renderer->SetMaterialCount(materials);
    return renderer;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = [] {
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Quiet;
    if (size > (1u << 14))
        return 0;
    legacy_animation_test::LegacyFixture fixture;
    GameObject* root = fixture.MakeObject("R");
    GameObject* a = fixture.MakeObject("A", root);
    GameObject* b = fixture.MakeObject("B", a);
    fixture.MakeObject("A", root);
    GameObject* eye = fixture.MakeObject("Eye", root);
    AddRenderer(*a, 2);
    AddRenderer(*b, 0);
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    eye->AddComponentInternal(camera);

    AnimationClip* clip = fixture.MakeClip("Fuzz", kWrapLoop);
    AnimationClip* other = fixture.MakeClip("Other", kWrapPingPong);
    size_t at = 0;
    int records = 0;
    while (at < size && records < 64)
    {
        size_t end = at;
        while (end < size && data[end] != 0)
            ++end;
        const std::string record(reinterpret_cast<const char*>(data) + at, end - at);
        at = end + 1;
        if (record.empty())
            continue;
        const int classID = kClasses[static_cast<uint8_t>(record[0]) % (sizeof kClasses / sizeof kClasses[0])];
        const std::string rest = record.substr(1);
        const size_t tab = rest.find('\t');
        const std::string path = rest.substr(0, tab);
        const std::string attribute = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
        AnimationClip& target = (records++ % 2) ? *other : *clip;
        legacy_animation_test::LegacyFixture::AddFloat(target, path.c_str(), classID, attribute.c_str(),
                                                       legacy_animation_test::FloatKeys({{0, -1}, {1, 1}}));
        if (classID == 4)
            legacy_animation_test::LegacyFixture::AddPosition(
                target, path.c_str(),
                legacy_animation_test::VectorKeys({{0, Vector3f(0, 0, 0)}, {1, Vector3f(1, 2, 3)}}));
    }
    Animation* animation = fixture.MakeAnimation({clip, other}, root);
    for (const char* name : {"Fuzz", "Other"})
        if (AnimationState* state = animation->GetState(name))
        {
            state->SetEnabled(true);
            state->SetWeightImmediate(0.5f, false);
        }
    for (float time : {0.0f, 0.25f, 0.9f})
    {
        for (AnimationState* state : animation->GetStates())
            state->SetTime(time);
        animation->Sample();
    }
    // A bound child destroyed between samples: the next sample rebinds.
    objects_test::DestroyHierarchy(b);
    animation->Sample();
    animation->UpdateAnimation(1.5);
    return 0;
}
