// The script text generator from hostile text and settings: any UTF-8 (invalid
// included), markup, sizes, scale factors and line spacings (NaN and infinities
// included), best-fit limits, wrap modes, anchors past 8, extents and pivots, with a
// static and a dynamic font. The arrays must stay consistent with the counts.
//
// Input: font pick, flags byte (rich text, best fit, vertical and horizontal overflow,
// update bounds, out of bounds), int32 font size, style, min and max size, anchor;
// floats scale factor, line spacing, extents x and y, pivot x and y; then the text.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/text/TextTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct World
{
    text_test::TextScene* scene = nullptr;
    Font* fonts[2] = {};
};

World& TheWorld()
{
    static World* s_World = [] {
        auto* world = new World();
        world->scene = new text_test::TextScene();
        world->scene->device.keepSubDataBytes = false;
        vanta::fuzz::SilenceConsole();
        world->fonts[0] = world->scene->MakeStaticFont();
        world->fonts[1] = world->scene->MakeDynamicFont(16);
        return world;
    }();
    return *s_World;
}

template <class T>
T Take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    TextGenerationSettings settings;
    const uint8_t pick = Take<uint8_t>(data, size);
    settings.font = pick % 3 == 2 ? nullptr : world.fonts[pick % 3];
    const uint8_t flags = Take<uint8_t>(data, size);
    settings.richText = flags & 1;
    settings.resizeTextForBestFit = flags & 2;
    settings.verticalOverflow = (flags >> 2) & 1;
    settings.horizontalOverflow = (flags >> 3) & 1;
    settings.updateBounds = flags & 16;
    settings.generateOutOfBounds = flags & 32;
    settings.fontSize = Take<int32_t>(data, size);
    settings.fontStyle = Take<int32_t>(data, size);
    settings.resizeTextMinSize = Take<int32_t>(data, size);
    settings.resizeTextMaxSize = Take<int32_t>(data, size);
    settings.textAnchor = Take<int32_t>(data, size);
    settings.scaleFactor = Take<float>(data, size);
    settings.lineSpacing = Take<float>(data, size);
    settings.generationExtents.x = Take<float>(data, size);
    settings.generationExtents.y = Take<float>(data, size);
    settings.pivot.x = Take<float>(data, size);
    settings.pivot.y = Take<float>(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    TextGenerator generator;
    generator.Populate(text, settings);
    if (generator.valid)
    {
        if (generator.vertexCount < 0 || size_t(generator.vertexCount) != generator.vertices.size())
            std::abort();
        for (const UILineInfo& line : generator.lines)
            if (line.startCharIdx < 0 || size_t(line.startCharIdx) > generator.characters.size())
                std::abort();
    }
    gfx_test::RecordingGfxDevice& device = world.scene->device;
    device.calls.clear();
    device.subDataUploads.clear();
    return 0;
}
