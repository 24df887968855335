// Fixed-function GLSL texts from a key whose parts come from shader assets: texture
// combiner words, generation modes, stage and light counts, fog and alpha-test
// modes. The input fills the device's fixed-function state; the key is built as the
// device builds it (counts capped) and both texts are generated at 200 and 300.
// Checks: generation never fails, the texts are whole (one main, braces balanced,
// closing brace last) and equal keys give equal texts.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

int Silent(int, const char*, va_list)
{
    return 0;
}

bool Whole(const std::string& text)
{
    int depth = 0;
    for (char c : text)
    {
        depth += c == '{';
        depth -= c == '}';
        if (depth < 0)
            return false;
    }
    const size_t main = text.find("\nvoid main()\n{\n");
    return depth == 0 && main != std::string::npos && text.find("void main()", main + 2) == std::string::npos &&
           text.size() >= 2 && text.compare(text.size() - 2, 2, "}\n") == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (SetConsoleHook(&Silent), true);
    (void)quiet;
    Reader in{data, size};
    const uint8_t switches = in.Byte();
    FixedFunctionInputGLES input;
    input.lighting = switches & 1;
    input.specular = switches & 2;
    input.vertexColor = switches & 4;
    input.primitiveKind = switches & 8 ? 5 : 0;
    input.colorMaterial = static_cast<int8_t>(in.Byte());
    input.lightCount = static_cast<int8_t>(in.Byte());
    for (uint32_t& type : input.lightTypes)
        type = in.Byte();
    input.alphaFunc = in.Byte();
    const int fog = static_cast<int8_t>(in.Byte());
    input.unitCount = static_cast<int8_t>(in.Byte());
    TextureUnitStateGLES units[8];
    for (TextureUnitStateGLES& unit : units)
    {
        InitTextureStageState(unit);
        unit.colorCombiner = in.Word();
        unit.alphaCombiner = in.Word();
        SetTexGenMode(unit, static_cast<int8_t>(in.Byte()));
        const uint8_t flags = in.Byte();
        unit.dimension = flags & 3 ? 2 + (flags & 3) : 2; // 2D, 3D or cube
        unit.identity = (flags & 4) != 0;
        unit.projected = (flags & 8) != 0;
    }
    input.units = units;

    FixedFunctionStateGLES key;
    BuildFixedFunctionState(input, fog, key);
    if (key.textureUnitCount > 8 || key.fogMode > 3 || key.alphaTest > 7)
        __builtin_trap();
    for (const int version : {200, 300})
    {
        const bool blocks = (switches & 16) != 0;
        const bool highp = (switches & 32) != 0;
        const std::string vertex = GenerateFixedFunctionVertexText(key, version, blocks);
        const std::string fragment = GenerateFixedFunctionFragmentText(key, version, highp);
        if (!Whole(vertex) || !Whole(fragment))
            __builtin_trap();
        FixedFunctionStateGLES copy;
        std::memcpy(&copy, &key, sizeof copy);
        if (GenerateFixedFunctionVertexText(copy, version, blocks) != vertex ||
            GenerateFixedFunctionFragmentText(copy, version, highp) != fragment)
            __builtin_trap();
    }
    return 0;
}
