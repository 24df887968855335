#include "api/services/SystemInfo.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

Ref<String> LayerMask::LayerToName(int32_t layer)
{
    static auto call = OBJRT_ICALL(String*(int32_t), "VantaEngine.LayerMask::LayerToName(System.Int32)");
    return call(layer);
}

int32_t LayerMask::NameToLayer(Ref<String> layerName)
{
    static auto call = OBJRT_ICALL(int32_t(String*), "VantaEngine.LayerMask::NameToLayer(System.String)");
    return call(layerName.Get());
}

int32_t LayerMask::GetMask(Ref<objrt::Array<Ref<String>>> layerNames)
{
    if (!layerNames)
        objrt::ThrowNullReference();
    int32_t mask = 0;
    for (int32_t i = 0; i < layerNames->Length(); ++i)
    {
        const int32_t layer = NameToLayer((*layerNames)[i]);
        if (layer >= 0 && layer <= 31)
            mask |= static_cast<int32_t>(1u << layer);
    }
    return mask;
}

#define VANTA_SYSTEM_INFO_GETTER(Type, Native, name)                                                                 \
    Type SystemInfo::name()                                                                                         \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(Native(), "VantaEngine.SystemInfo::" #name "()");                          \
        return call();                                                                                              \
    }
VANTA_SYSTEM_INFO_GETTER(Ref<String>, String*, get_operatingSystem)
VANTA_SYSTEM_INFO_GETTER(int32_t, int32_t, get_systemMemorySize)
VANTA_SYSTEM_INFO_GETTER(int32_t, int32_t, get_graphicsShaderLevel)
VANTA_SYSTEM_INFO_GETTER(bool, bool, get_supportsRenderTextures)
VANTA_SYSTEM_INFO_GETTER(bool, bool, get_supportsImageEffects)
VANTA_SYSTEM_INFO_GETTER(bool, bool, get_supports3DTextures)
VANTA_SYSTEM_INFO_GETTER(bool, bool, get_supportsComputeShaders)
VANTA_SYSTEM_INFO_GETTER(Ref<String>, String*, get_deviceUniqueIdentifier)
VANTA_SYSTEM_INFO_GETTER(Ref<String>, String*, get_deviceName)
VANTA_SYSTEM_INFO_GETTER(Ref<String>, String*, get_deviceModel)
#undef VANTA_SYSTEM_INFO_GETTER

bool SystemInfo::SupportsRenderTextureFormat(int32_t format)
{
    static auto call = OBJRT_ICALL(bool(int32_t),
                                   "VantaEngine.SystemInfo::SupportsRenderTextureFormat(System.Int32)");
    return call(format);
}

DeviceType SystemInfo::get_deviceType()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.SystemInfo::get_deviceType()");
    return static_cast<DeviceType>(call());
}

uint32_t Profiler::get_usedHeapSize()
{
    static auto call = OBJRT_ICALL(uint32_t(), "VantaEngine.Profiler::get_usedHeapSize()");
    return call();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::DeviceType, "VantaEngine", "DeviceType")
{
    c.Enum({{"Unknown", 0}, {"Handheld", 1}, {"Console", 2}, {"Desktop", 3}});
}

OBJRT_REGISTER(VantaEngine::LayerMask, "VantaEngine", "LayerMask")
{
    c.Field("m_Mask", &VantaEngine::LayerMask::m_Mask);
}

OBJRT_REGISTER(VantaEngine::SystemInfo, "VantaEngine", "SystemInfo")
{
    using T = VantaEngine::SystemInfo;
    c.Sealed();
    c.Property("operatingSystem", &T::get_operatingSystem, nullptr, Public);
    c.Property("systemMemorySize", &T::get_systemMemorySize, nullptr, Public);
    c.Property("graphicsShaderLevel", &T::get_graphicsShaderLevel, nullptr, Public);
    c.Property("supportsRenderTextures", &T::get_supportsRenderTextures, nullptr, Public);
    c.Property("supportsImageEffects", &T::get_supportsImageEffects, nullptr, Public);
    c.Property("supports3DTextures", &T::get_supports3DTextures, nullptr, Public);
    c.Property("supportsComputeShaders", &T::get_supportsComputeShaders, nullptr, Public);
    c.Method("SupportsRenderTextureFormat", &T::SupportsRenderTextureFormat, Public);
    c.Property("deviceUniqueIdentifier", &T::get_deviceUniqueIdentifier, nullptr, Public);
    c.Property("deviceName", &T::get_deviceName, nullptr, Public);
    c.Property("deviceModel", &T::get_deviceModel, nullptr, Public);
    c.Property("deviceType", &T::get_deviceType, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Profiler, "VantaEngine", "Profiler")
{
    using T = VantaEngine::Profiler;
    c.Sealed();
    c.Property("usedHeapSize", &T::get_usedHeapSize, nullptr, Public);
}
