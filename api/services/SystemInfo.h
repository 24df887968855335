#pragma once
// VantaEngine.LayerMask: the 32-bit set of object layers, with layer names and numbers.
// VantaEngine.SystemInfo: read-only facts about the device and its graphics.
// VantaEngine.Profiler: of the profiler only the used-heap query.
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
struct LayerMask
{
    int32_t m_Mask;

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static LayerMask op_Implicit(int32_t mask) { return LayerMask{mask}; }
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }

    // The layer's name; empty for an unnamed layer or one out of range (logged).
    static objrt::Ref<System::String> LayerToName(int32_t layer);
    // The layer with exactly this name, -1 when none.
    static int32_t NameToLayer(objrt::Ref<System::String> layerName);
    // The mask of the named layers; names of no layer are skipped; null raises.
    static int32_t GetMask(objrt::Ref<objrt::Array<objrt::Ref<System::String>>> layerNames);
};

enum class DeviceType : int32_t
{
    Unknown = 0,
    Handheld = 1,
    Console = 2,
    Desktop = 3,
};

class SystemInfo : public System::Object
{
    OBJRT_CLASS(SystemInfo, System::Object)

public:
    static objrt::Ref<System::String> get_operatingSystem();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    static bool SupportsRenderTextureFormat(int32_t format);
    static objrt::Ref<System::String> get_deviceUniqueIdentifier();
    static objrt::Ref<System::String> get_deviceName();
    static objrt::Ref<System::String> get_deviceModel();
    static DeviceType get_deviceType();
};

class Profiler : public System::Object
{
    OBJRT_CLASS(Profiler, System::Object)

public:
    // 0 in the player.
    static uint32_t get_usedHeapSize();
};
} // namespace VantaEngine
