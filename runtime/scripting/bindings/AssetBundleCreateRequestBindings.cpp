// Internal calls of VantaEngine.AssetBundleCreateRequest over the native bundle-creation
// operation in its m_Ptr: the bundle it produced and the switch that skips the
// compatibility checks of the bundle it opens.
#include "objrt/object.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleCreateOperation.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>

namespace
{
// The operation in the request's first field; raises NullReferenceException "GetRef"
// for a null request or a request without one. Only the engine stores operations there,
// and only bundle-creation operations in this class's requests.
AssetBundleCreateOperation& CreateOperationOf(ScriptingObject* self)
{
    AsyncOperation* operation = nullptr;
    if (self)
        std::memcpy(&operation, reinterpret_cast<const char*>(self) + objrt::kObjectHeaderSize, sizeof(operation));
    if (!operation)
        ScriptingRaiseNullReference("GetRef");
    return *static_cast<AssetBundleCreateOperation*>(operation);
}

ScriptingObject* AssetBundleCreateRequest_get_assetBundle(ScriptingObject* self)
{
    Object* bundle = ResolveObjectPPtr(CreateOperationOf(self).GetAssetBundle());
    if (!bundle || !Object::IsDerivedFrom(bundle->GetStoredClassID(), AssetBundle::kClassID))
        return nullptr;
    return GetScriptingWrapper(bundle);
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObject* self)
{
    CreateOperationOf(self).DisableCompatibilityChecks();
}
} // namespace

void RegisterAssetBundleCreateRequestBindings()
{
    RegisterInternalCall("VantaEngine.AssetBundleCreateRequest::get_assetBundle",
                         &AssetBundleCreateRequest_get_assetBundle);
    RegisterInternalCall("VantaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                         &AssetBundleCreateRequest_DisableCompatibilityChecks);
}
