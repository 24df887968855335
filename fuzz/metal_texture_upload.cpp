// Texture uploads on the Metal device from hostile sizes, formats, level counts, skips
// and data: 2D, sub-rectangle, cube and 3D uploads into the recording stand-in's CPU
// storage never read past the data or write past a texture, whatever the header says.
// Header: kind, format, width, height (two bytes each), depth, mip count, skip, colour
// space, sub-rectangle x and y, and a byte that cuts the data short; the rest is data.
#include "platform/metal/Metal.h"
#include "plat/profile.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
mtl::Ref<mtl::Bundle>& Framework()
{
    static mtl::Ref<mtl::Bundle>& bundle = *new mtl::Ref<mtl::Bundle>();
    return bundle;
}

mtl::Ref<mtl::Device>& SystemDevice()
{
    static mtl::Ref<mtl::Device>& device = *new mtl::Ref<mtl::Device>();
    return device;
}

GfxDeviceMetal* Device()
{
    static GfxDeviceMetal* device = [] {
        const std::string root = std::filesystem::temp_directory_path().string() + "/vanta-fuzz-metal-" +
                                 std::to_string(static_cast<long>(getpid()));
        std::filesystem::create_directories(root + "/System/Library/Frameworks/Metal.framework");
        mtl::SetSystemRoot(root);
        plat::DeviceProfile profile = plat::CurrentProfile();
        profile.metal = true;
        plat::SetCurrentProfile(profile);
        Framework() = mtl::Bundle::bundleWithPath(mtl::kMetalFrameworkPath);
        Framework()->load();
        SystemDevice() = mtl::Ref<mtl::Device>::Adopt(mtl::MTLCreateSystemDefaultDevice());
        GfxShellHooks& hooks = GetGfxShellHooks();
        hooks.getMetalFrameworkBundle = [] { return Framework().get(); };
        hooks.getMetalDevice = [] { return SystemDevice().get(); };
        GfxDevice* made = CreateRealGfxDevice(kGfxRendererMetal);
        SetCurrentGfxDevice(made);
        std::filesystem::remove_all(root);
        mtl::DrainAutoreleasePool();
        return static_cast<GfxDeviceMetal*>(made);
    }();
    return device;
}

constexpr int kFormats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 17, 30, 31, 32, 33, 34, 41, 42, 43, 44, 45, 46,
                            47, 48, 59, 0, 60, -1};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 14;
    if (size < kHeader)
        return 0;
    GfxDeviceMetal* device = Device();
    if (!device)
        return 0;
    auto u16 = [data](size_t at) { return int(data[at] | (data[at + 1] << 8)); };
    const int kind = data[0] % 4;
    const TextureFormat format = static_cast<TextureFormat>(kFormats[data[1] % (sizeof(kFormats) / sizeof(int))]);
    // Sizes up to 8192 (beyond the device's largest); area kept small enough to fuzz fast.
    int width = u16(2) % 8193, height = u16(4) % 8193;
    if (int64_t(width) * height > (1 << 22))
        height = std::max(1, (1 << 22) / std::max(width, 1));
    const int depth = data[6] % 17;
    const int mips = int(data[7] % 16) - 1;
    const int skip = int(data[8] % 8) - 1;
    const auto colorSpace = static_cast<TextureColorSpace>(data[9] & 1);
    const int x = data[10] % 64, y = data[11] % 64;
    const uint8_t* pixels = data + kHeader;
    size_t available = size - kHeader;
    if (data[12] & 1)
        available = available * data[13] / 255;
    const int dataSize = int(std::min<size_t>(available, 0x7FFFFFFF));
    const TextureID id = device->CreateTextureID();
    switch (kind)
    {
    case 0:
        device->UploadTexture2D(id, kTexDim2D, pixels, dataSize, width, height, format, mips, 0, skip,
                                static_cast<TextureUsageMode>(0), colorSpace);
        break;
    case 1:
        device->UploadTexture2D(id, kTexDim2D, pixels, dataSize, 64, 64, format, 1, 0, 0,
                                static_cast<TextureUsageMode>(0), colorSpace);
        device->UploadTextureSubData2D(id, pixels, dataSize, std::max(mips, 0) % 8, x, y, width % 128, height % 128,
                                       format, colorSpace);
        break;
    case 2:
        device->UploadTextureCube(id, pixels, dataSize, dataSize / 6, std::min(width, 1024), format, mips, 0,
                                  colorSpace);
        break;
    default:
        device->UploadTexture3D(id, pixels, dataSize, std::min(width, 64), std::min(height, 64), depth, format, mips, 0);
        break;
    }
    device->DeleteTexture(id);
    mtl::DrainAutoreleasePool();
    return 0;
}
