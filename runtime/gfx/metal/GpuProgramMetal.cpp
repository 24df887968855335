// Metal programs and their fog variants.
#include "runtime/gfx/metal/GpuProgramMetal.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Half.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr const char* kEntryPoint = "xlatMtlMain";
// CreateFromSource and GetFunctionForFogMode both cut this many characters off, so only plain
// Metal text reaches the compiler.
constexpr size_t kHeaderLength = 9; // "metal_vs" or "metal_fs" and one separator

// Inserts at the first match at or after `from`. A missing anchor leaves the text untouched and
// returns false, so a patcher can stop at its first failed step.
bool InsertBefore(std::string& text, const std::string& anchor, const std::string& insert, size_t from = 0)
{
    const size_t at = text.find(anchor, from);
    if (at == std::string::npos)
        return false;
    text.insert(at, insert);
    return true;
}

bool AddFogVarToStruct(std::string& text, const std::string& structHead)
{
    const size_t head = text.find(structHead);
    if (head == std::string::npos)
        return false;
    // The closing brace is searched from the struct's own head. Searched from the start of the
    // text, it could belong to an earlier struct and fogVar would land there.
    return InsertBefore(text, "};", "  half fogVar;\n", head);
}

// Both patchers put their fog argument in front of this exact parameter text, which is why those
// insertions end in a comma. A source that spells the parameter differently gets no fog variant.
constexpr const char* kUniformAnchor = "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";
} // namespace

bool PatchVertexProgramForFog(std::string& text, int fogMode)
{
    // The struct has to stand ahead of the entry function, because the argument added next names
    // it and Metal needs a type declared before its use.
    if (!InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n"))
        return false;
    if (!InsertBefore(text, kUniformAnchor, "constant metalFogStruct& _mtl_fog [[buffer(6)]], "))
        return false;
    if (!AddFogVarToStruct(text, "struct xlatMtlShaderOutput {"))
        return false;
    // The fog code reads _mtl_o.gl_Position.z, so a program without this member is given up here
    // instead of failing in the compiler.
    if (text.find("float4 gl_Position [[position]]") == std::string::npos)
        return false;
    // Each formula yields a factor where 1 keeps the surface colour and 0 is full fog. With
    // gl_Position.z = 4 and fogParams.y = 0.5, mode 2 gives exp2(-2) = 0.25; with fogParams.x =
    // 0.5, mode 3 squares 2 to 4 and gives exp2(-4) = 0.0625.
    const char* fog = "";
    if (fogMode == 1)
        fog = "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n";
    else if (fogMode == 2)
        fog = "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
              "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    else if (fogMode == 3)
        fog = "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
              "  _patchFog = _patchFog * _patchFog;\n"
              "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    return InsertBefore(text, "return _mtl_o;", fog);
}

// The stages meet through fogVar, which is added with the same name and type to the vertex output
// and to this input. metalFogStruct has other members here than on the vertex side, which does not
// clash because each program's text is compiled separately.
bool PatchFragmentProgramForFog(std::string& text)
{
    if (!InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n"))
        return false;
    if (!InsertBefore(text, kUniformAnchor, "constant metalFogStruct& _mtl_fog [[buffer(1)]], "))
        return false;
    if (!AddFogVarToStruct(text, "struct xlatMtlShaderInput {"))
        return false;
    if (text.find("half4 _glesFragData_0 [[color(0)]]") == std::string::npos)
        return false;
    // mix returns its first argument at 0 and its second at 1, so a fogVar of 0.25 gives three
    // quarters fog colour. Alpha keeps the program's own value.
    return InsertBefore(text, "return _mtl_o;",
                        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                        "_mtl_i.fogVar);\n");
}

// Fills m_Functions[slot] and returns whether it holds a function. It is const so that the lazy
// fog lookup can call it, which works because the array is mutable.
bool GpuProgramMetal::Compile(const std::string& text, const std::string& entry, int slot) const
{
    if (!m_Device)
        return false;
    std::string error;
    mtl::Ref<mtl::Library> library = mtl::Ref<mtl::Library>::Adopt(m_Device->newLibraryWithSource(text, &error));
    if (!error.empty())
    {
        // The stand-in's error text is the description; it gives no failure reason.
        PrintConsole("%s\n%s\n\n", error.c_str(), "");
        PrintLongText(text.c_str());
    }
    // A library that came back with an error is still used.
    if (library)
        m_Functions[slot] = mtl::Ref<mtl::Function>::Adopt(library->newFunctionWithName(entry));
    // Reached both when no library came back and when the library lacks the entry, so the message
    // alone does not tell the two apart.
    if (!m_Functions[slot])
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
    return bool(m_Functions[slot]);
}

GpuProgramMetal* GpuProgramMetal::CreateFromSource(mtl::Device* device, const std::string& source)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    program->m_Device = device;
    // Comparing eight characters also works on a shorter source: an empty one counts as a fragment
    // program and compiles an empty body.
    program->m_ProgramType = source.compare(0, 8, "metal_vs") == 0 ? 1 : 2;
    // The source is kept whole, header included, because the fog variants are patched from it
    // later.
    program->m_Source = source;
    const std::string body = source.size() > kHeaderLength ? source.substr(kHeaderLength) : std::string();
    if (!program->Compile(body, kEntryPoint, 0))
        program->m_NotSupported = true;
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(int stage, mtl::Library* library, const std::string& entry)
{
    if (!library)
        return nullptr;
    // The function is looked up before the program is allocated, so a missing entry leaves nothing
    // to delete.
    mtl::Ref<mtl::Function> function = mtl::Ref<mtl::Function>::Adopt(library->newFunctionWithName(entry));
    if (!function)
    {
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
        return nullptr;
    }
    GpuProgramMetal* program = new GpuProgramMetal();
    program->m_ProgramType = stage;
    program->m_Functions[0] = std::move(function);
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromText(mtl::Device* device, int stage, const std::string& text,
                                                 const std::string& entry)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    program->m_Device = device;
    program->m_ProgramType = stage;
    // Compile needs m_Device, so the device is set before this call and dropped only after it.
    // m_Source stays empty, which makes later fog lookups fall back to function 0.
    const bool compiled = program->Compile(text, entry, 0);
    // Generated programs carry their fog in their text: no variant is ever compiled.
    program->m_Device = nullptr;
    if (!compiled)
    {
        delete program;
        return nullptr;
    }
    return program;
}

// Returns a cached variant first, then function 0 for a mode that has already failed, and only
// then patches and compiles. Modes outside 1 to 3 get function 0.
mtl::Function* GpuProgramMetal::GetFunctionForFogMode(int fogMode) const
{
    if (fogMode < 1 || fogMode >= kFogModeCount)
        return m_Functions[0].get();
    if (m_Functions[fogMode])
        return m_Functions[fogMode].get();
    if (m_FailedFog & (1u << fogMode))
        return m_Functions[0].get();
    // Programs made from a library have no source to patch.
    std::string text = m_Source;
    const bool patched = !text.empty() && (m_ProgramType == 1 ? PatchVertexProgramForFog(text, fogMode)
                                                              : PatchFragmentProgramForFog(text));
    if (patched && text.size() > kHeaderLength && Compile(text.substr(kHeaderLength), kEntryPoint, fogMode))
        return m_Functions[fogMode].get();
    // One bit per mode, so a failed mode 2 sets the value 4. Without it, each lookup of that mode
    // would patch and compile again.
    m_FailedFog |= 1u << fogMode;
    return m_Functions[0].get();
}

// ---- Constant values ----

namespace
{
template <class T>
T Truncated(float value)
{
    // The limits are doubles because a float cannot hold 2147483647 and would round it up, putting
    // the cast out of range. As an int 3e9 becomes 2147483647, as a short 40000 becomes 32767, and
    // -1.7 becomes -1.
    constexpr double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
    if (!(value == value))
        return 0;
    const double v = std::trunc(double(value));
    return static_cast<T>(std::clamp(v, lo, hi));
}

// The floats a parameter's record holds in the prepared stream and its size in bytes.
struct ValueRecord
{
    const float* values;
    int count;
    size_t bytes;
};

bool IsVectorRecord(const ValueParameter& p)
{
    return p.rows == 1 && p.arraySize == 1;
}

// A vector record is four floats with no count, 16 bytes even for a two-component value. Other
// records start with an int32 count: a 4x4 matrix takes 4 + 64 = 68 bytes.
ValueRecord ReadRecord(const ValueParameter& p, const uint8_t* at)
{
    if (IsVectorRecord(p))
        return {reinterpret_cast<const float*>(at), 4, 16};
    int32_t count = 0;
    std::memcpy(&count, at, sizeof(count));
    // Bounds the count read from the stream: 4 rows, 4 columns and an array of 3 allow up to 48
    // floats.
    const int most = std::max(16, p.rows * p.arraySize * p.cols);
    count = std::clamp(count, 0, most);
    return {reinterpret_cast<const float*>(at + 4), count, 4 + 4 * size_t(count)};
}
} // namespace

int MetalConstantBytes(int type, int count)
{
    switch (type)
    {
    case kMetalConstantBool: return count;
    case kMetalConstantHalf:
    case kMetalConstantShort: return 2 * count;
    default: return 4 * count;
    }
}

void WriteConstantValue(uint8_t* memory, int type, int offset, const float* values, int count)
{
    // The narrower and wider types are all stored with memcpy, so the offset need not be aligned
    // for the type.
    uint8_t* out = memory + offset;
    for (int i = 0; i < count; ++i)
    {
        const float v = values[i];
        switch (type)
        {
        case kMetalConstantFloat: std::memcpy(out + 4 * i, &v, 4); break;
        case kMetalConstantBool: out[i] = v != 0.0f ? 1 : 0; break;
        case kMetalConstantHalf:
        {
            const uint16_t h = FloatToHalf(v);
            std::memcpy(out + 2 * i, &h, 2);
            break;
        }
        case kMetalConstantShort:
        {
            const int16_t s = Truncated<int16_t>(v);
            std::memcpy(out + 2 * i, &s, 2);
            break;
        }
        default:
        {
            const int32_t n = Truncated<int32_t>(v);
            std::memcpy(out + 4 * i, &n, 4);
            break;
        }
        }
    }
}

const uint8_t* WriteProgramValues(uint8_t* block, int blockSize, const GpuProgramParamList& params,
                                  const uint8_t* stream)
{
    if (!stream)
        return stream;
    // The stream holds the list's own values first, then each constant buffer's.
    for (const ValueParameter& p : params.GetValueParams())
        stream += ReadRecord(p, stream).bytes;
    const std::vector<GpuConstantBuffer>& buffers = params.GetConstantBuffers();
    for (size_t cb = 0; cb < buffers.size(); ++cb)
        for (const ValueParameter& p : buffers[cb].params)
        {
            // The stream moves past the record before a value can be skipped. Otherwise the values
            // after it, and the textures behind them, would be read from the wrong place.
            const ValueRecord record = ReadRecord(p, stream);
            stream += record.bytes;
            if (cb != 0 || !block)
                continue;
            float values[16] = {};
            int count;
            if (IsVectorRecord(p))
            {
                count = std::clamp<int>(p.cols, 1, 4);
                std::memcpy(values, record.values, 16);
            }
            else
            {
                // Sixteen elements are written whatever the record holds: a 12-float record leaves
                // the last four zero, and floats beyond 16 are dropped.
                count = 16;
                std::memcpy(values, record.values, sizeof(float) * size_t(std::min(record.count, 16)));
            }
            // Computed in 64 bits so a large index cannot wrap. In a 64-byte block, three floats
            // at 52 end at 64 and fit; at 56 they end at 68 and are skipped.
            const int64_t end = int64_t(p.gpuIndex) + MetalConstantBytes(p.type, count);
            if (p.gpuIndex < 0 || end > blockSize)
                continue;
            WriteConstantValue(block, p.type, p.gpuIndex, values, count);
        }
    return stream;
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParamList& params, const uint8_t* preparedValues)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    if (!device || !preparedValues)
        return;
    const int stage = m_ProgramType;
    MetalConstantBufferSet& constants = device->GetConstantBuffers();
    // Runs even when the stage has no block: the records are still stepped over, which is how the
    // texture bindings behind them are found.
    const uint8_t* stream =
        WriteProgramValues(constants.StageBlock(stage), constants.StageBlockSize(stage), params, preparedValues);
    const bool fragment = stage == kShaderFragment;
    for (const TextureParameter& p : params.GetTextureParams())
    {
        TextureBinding binding;
        // Copied out because a binding follows records of varying length and may not be aligned
        // for direct access.
        std::memcpy(static_cast<void*>(&binding), stream, sizeof(binding));
        stream += sizeof(binding);
        device->SetTexture(static_cast<ShaderType>(stage), p.unit, p.samplerUnit, binding.textureID,
                           binding.GetDimension(), fragment ? binding.mipBias : 0.0f);
        if (fragment && p.unit >= 0 && p.unit <= 7)
            device->SetTextureTransform(p.unit, binding.GetDimension(), binding.GetTexGen(),
                                        binding.IsIdentityMatrix(), binding.matrix);
    }
}
