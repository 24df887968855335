/*
 * Registers the classes used by typed lookups and asset creation; only CreatedAsset has code,
 * which records its creation callbacks in the shared list.
 */
#include "api/tests/TypedLookupTestScripts.h"

#include "api/tests/BehaviourTestScripts.h"
#include "objrt/type.h"

namespace api_test
{
void CreatedAsset::Awake()
{
    RecordScriptCall(this, "Awake");
}

void CreatedAsset::OnEnable()
{
    RecordScriptCall(this, "OnEnable");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(api_test::Marker, "ApiTests", "Marker") {}
// Has no members, so only its base class links it to a search for Marker.
OBJRT_REGISTER(api_test::SubMarker, "ApiTests", "SubMarker") {}
OBJRT_REGISTER(api_test::LateAddition, "ApiTests", "LateAddition") {}

OBJRT_REGISTER(api_test::NeedsMarker, "ApiTests", "NeedsMarker")
{
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<api_test::Marker>()); });
}

OBJRT_REGISTER(api_test::CreatedAsset, "ApiTests", "CreatedAsset")
{
    using T = api_test::CreatedAsset;
    // Both callbacks are registered, so the list shows their order.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
}
