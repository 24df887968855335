// The stand-in classes of the asset layer's tests.
#include "runtime/assets/AssetsTestSupport.h"

namespace assets_test
{
IMPLEMENT_OBJECT_SERIALIZE(ReferencingAsset)
IMPLEMENT_OBJECT_SERIALIZE(ReferencingComponent)

void RegisterTestClasses()
{
    RegisterClassCallbacks(ReferencingAsset::kClassID, &ReferencingAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ReferencingComponent::kClassID, &ReferencingComponent::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(TextureStandIn::kClassID, &TextureStandIn::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ScriptComponentStandIn::kClassID, &ScriptComponentStandIn::RegisterClass, nullptr, nullptr,
                           nullptr);
}
} // namespace assets_test
