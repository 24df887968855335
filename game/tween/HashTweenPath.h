#pragma once
// A named path of the scene: its points, registered under the lower-cased name
// while the component is enabled, so that code fetches them by name.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"

namespace game
{
class HashTweenPath : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HashTweenPath, VantaEngine::RiziBehaviour)

public:
    using Nodes = System::Collections::Generic::List<VantaEngine::Vector3>;
    using Registry = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<HashTweenPath>>;

    struct Statics
    {
        objrt::Ref<Registry> paths;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<HashTweenPath>(); }

    objrt::Ref<System::String> pathName;
    VantaEngine::Color pathColor;
    objrt::Ref<Nodes> nodes;
    int32_t nodeCount;
    bool initialized;
    objrt::Ref<System::String> initialName;
    bool pathVisible;

    void ctor();
    void OnEnable();
    void OnDisable();
    void OnDrawGizmosSelected();

    // A new array of the path's points, or null (and a log line) for an unknown name.
    static objrt::Ref<objrt::Array<VantaEngine::Vector3>> GetPath(objrt::Ref<System::String> requestedName);
    static objrt::Ref<objrt::Array<VantaEngine::Vector3>> GetPathReversed(objrt::Ref<System::String> requestedName);
};
}
