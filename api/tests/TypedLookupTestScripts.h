#pragma once
// Script classes of the typed lookup, creation and service tests (image
// "api-tests.dll", namespace "ApiTests").
#include "api/Behaviours.h"
#include "api/CommonClasses.h"

namespace api_test
{
// The class the typed lookups search for.
class Marker : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Marker, VantaEngine::RiziBehaviour)
};

class SubMarker : public Marker
{
    OBJRT_CLASS(SubMarker, Marker)
};

// Never attached by a test before it is added at run time.
class LateAddition : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LateAddition, VantaEngine::RiziBehaviour)
};

// Requires a Marker.
class NeedsMarker : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NeedsMarker, VantaEngine::RiziBehaviour)
};

// A scriptable object whose creation callbacks record.
class CreatedAsset : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(CreatedAsset, VantaEngine::ScriptableObject)

public:
    void Awake();
    void OnEnable();
};
}
