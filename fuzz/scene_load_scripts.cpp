/*
 * Gives the fuzz level's script components bodies that push the references a loaded level gave
 * them through the engine's API, then registers their fields and methods by name with the
 * scripting runtime. Awake, Start and Update hand the transforms they reach to one helper, Use,
 * which looks up a child and writes a position back. Field references are tested before they are
 * used, so null fields and null array elements are passed over.
 */
#include "fuzz/scene_load_scripts.h"

#include "api/Graphics.h"

#include "objrt/exceptions.h"
#include "objrt/register.h"

namespace fuzz_scene
{
namespace
{
// What a script would do with a transform it was given.
void Use(const Ref<VantaEngine::Transform>& transform)
{
    if (!transform)
        return;
    int32_t children = transform->get_childCount();
    // With three children this fetches index 2; with none, index -1 is never asked for.
    if (children > 0)
        transform->GetChild(children - 1);
    // Writing back the value just read runs both getter and setter without moving the transform.
    transform->set_localPosition(transform->get_localPosition());
}
}

void FieldsBehaviour::Awake()
{
    Use(target);
    if (owner)
    {
        owner->get_activeSelf();
        Use(owner->get_transform());
    }
    if (anything)
        anything->get_name();
}

void FieldsBehaviour::Update()
{
    if (targets)
        for (int32_t i = 0; i < targets->Length(); ++i)
            Use((*targets)[i]);
    if (link)
        Use(link->node);
    // The sum grows with each call: a count of 3 and a list of two numbers give 5, then 7.
    if (numbers)
        count += numbers->get_Count();
}

void FilterBehaviour::OnRenderImage(Ref<VantaEngine::RenderTexture> source, Ref<VantaEngine::RenderTexture> destination)
{
    if (material)
        VantaEngine::Graphics::Blit(source, destination, material);
    else
        VantaEngine::Graphics::Blit(source, destination);
}

void OtherBehaviour::Start()
{
    if (peer)
        Use(peer->target);
    // An array of the right length can still hold nulls, so each element is tested too.
    if (owners)
        for (int32_t i = 0; i < owners->Length(); ++i)
            if (Ref<VantaEngine::GameObject> owner = (*owners)[i])
                Use(owner->get_transform());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(fuzz_scene::Link, "FuzzScene", "Link")
{
    using T = fuzz_scene::Link;
    c.Serializable();
    c.Field("weight", &T::weight);
    c.Field("node", &T::node);
}
OBJRT_REGISTER(fuzz_scene::FieldsBehaviour, "FuzzScene", "FieldsBehaviour")
{
    using T = fuzz_scene::FieldsBehaviour;
    c.Field("count", &T::count);
    c.Field("title", &T::title);
    c.Field("offset", &T::offset);
    c.Field("target", &T::target);
    c.Field("owner", &T::owner);
    c.Field("anything", &T::anything);
    c.Field("targets", &T::targets);
    c.Field("numbers", &T::numbers);
    c.Field("link", &T::link);
    c.Field("curve", &T::curve);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(fuzz_scene::OtherBehaviour, "FuzzScene", "OtherBehaviour")
{
    using T = fuzz_scene::OtherBehaviour;
    c.Field("peer", &T::peer);
    c.Field("owners", &T::owners);
    c.Method("Start", &T::Start, Private);
}
OBJRT_REGISTER(fuzz_scene::FilterBehaviour, "FuzzScene", "FilterBehaviour")
{
    using T = fuzz_scene::FilterBehaviour;
    c.Field("material", &T::material);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}
