/*
 * Checks two engine behaviours once, at Start, and reports through the log alone: a resource
 * lookup, then a Play() on one particle system that is expected to reach the systems below it.
 */
#include "game/demo/EffectDemo.h"

#include "api/Material.h"
#include "api/Resources.h"
#include "api/services/Debug.h"

#include <string>

namespace game
{
using System::String;
using VantaEngine::ParticleSystem;

namespace
{
// A null reference reads "False", the same as a stopped system.
const char* PlayingText(const objrt::Ref<ParticleSystem>& system)
{
    return system && system->get_isPlaying() ? "True" : "False";
}
}

void EffectDemo::Start()
{
    objrt::Ref<VantaEngine::Object> material =
        VantaEngine::Resources::Load(String::NewUtf8("Demo/Materials/Purple"), objrt::TypeOf<VantaEngine::Material>());
    if (material)
        VantaEngine::Debug::Log(String::NewUtf8(("resource " + material->get_name()->ToUtf8()).c_str()));

    objrt::Ref<ParticleSystem> effect = get_particleSystem();
    // Without a system on its own object the script logs no particle line.
    if (!effect)
        return;
    effect->Play();
    std::string line = "particles playing:";
    // Play() was called on the first entry alone, so "True" for the other four shows that the call
    // went down the hierarchy.
    for (const objrt::Ref<ParticleSystem>& system : {effect, a, b, c, deep})
        line += std::string(" ") + PlayingText(system);
    VantaEngine::Debug::Log(String::NewUtf8(line.c_str()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectDemo, "", "EffectDemo")
{
    using T = game::EffectDemo;
    c.Field("a", &T::a, Public);
    c.Field("b", &T::b, Public);
    c.Field("c", &T::c, Public);
    c.Field("deep", &T::deep, Public);
    c.Method("Start", &T::Start, Private);
}
