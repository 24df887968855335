#pragma once
// Script components of the whole-load fuzz target (image "fuzz-scene-load.dll",
// namespace "FuzzScene"): fields of every kind a level can hold, object references
// among them, and methods that use those references through the engine.
#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Transform.h"
#include "objrt/array.h"
#include "System/Collections/Generic/List.h"

#include <string>
#include <vector>

namespace fuzz_scene
{
using objrt::Array;
using objrt::Ref;
using System::String;
using System::Collections::Generic::List;

inline const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "fuzz-scene-load.dll"};
inline constexpr const char* kNamespace = "FuzzScene";
inline constexpr const char* kAssembly = "fuzz-scene-load.dll";

// A nested serializable class with a reference of its own.
class Link : public System::Object
{
    OBJRT_CLASS(Link, System::Object)

public:
    int32_t weight;
    Ref<VantaEngine::Transform> node;
};

class FieldsBehaviour : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FieldsBehaviour, VantaEngine::RiziBehaviour)

public:
    int32_t count;
    Ref<String> title;
    VantaEngine::Vector3 offset;
    Ref<VantaEngine::Transform> target;
    Ref<VantaEngine::GameObject> owner;
    Ref<VantaEngine::Object> anything;
    Ref<Array<Ref<VantaEngine::Transform>>> targets;
    Ref<List<int32_t>> numbers;
    Ref<Link> link;
    Ref<VantaEngine::AnimationCurve> curve;

    // Each uses the references through the engine's internal calls.
    void Awake();
    void Update();
};

// A second class, so that a reference of the wrong script class can be named.
class OtherBehaviour : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(OtherBehaviour, VantaEngine::RiziBehaviour)

public:
    Ref<FieldsBehaviour> peer;
    Ref<Array<Ref<VantaEngine::GameObject>>> owners;

    void Start();
};

// An image filter: copies its camera's picture through its material (none: a plain copy).
class FilterBehaviour : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FilterBehaviour, VantaEngine::RiziBehaviour)

public:
    Ref<VantaEngine::Material> material;

    void OnRenderImage(Ref<VantaEngine::RenderTexture> source, Ref<VantaEngine::RenderTexture> destination);
};
}
