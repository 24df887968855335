/*
 * Tests the parameter list against a property sheet held in maps. Most tests add parameters,
 * prepare them into a byte vector and check values at offsets worked out by hand from the sizes of
 * what comes before. A shared helper does the preparing and checks that no more was written than
 * the list announced. The last test leaves the list aside and checks the device calls made for one
 * binding.
 */
#include "runtime/gfx/programs/GpuProgramParams.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using gfx_test::RecordingGfxDevice;
using gfx_test::ScopedCurrentDevice;

namespace
{
// A property sheet stand-in: values by property id with the source to report;
// anything else is missing and reads as zeros.
class TestProperties : public ShaderPropertyReader
{
public:
    // Scalars, vectors, matrices and buffer words all use this form. GetVector's caller copies
    // four floats, so an entry read as a vector must hold at least four.
    struct Value
    {
        std::vector<float> floats;
        int source = kPropertyFromSheet;
    };
    std::map<int, Value> values;
    std::map<int, TextureID> textures;
    // Reported for each texture that is found; an id absent from the map is reported as missing
    // whatever this says.
    int textureSource = kPropertyFromSheet;
    int texelSizeSource = kPropertyFromSheet;

    const float* GetFloat(int id, int& source) const override { return Find(id, source); }
    const float* GetVector(int id, int& source) const override { return Find(id, source); }
    // The requested maximum is ignored on purpose and the entry's full size is reported, which
    // lets a test offer more floats than the parameter asked for.
    const float* GetFloatArray(int id, int, int& count, int& source) const override
    {
        const float* found = Find(id, source);
        count = found ? static_cast<int>(values.at(id).floats.size()) : 0;
        return found;
    }
    const int32_t* GetBuffer(int id, int& source) const override
    {
        // The float's storage is handed out as an integer word, so a test has to store the wanted
        // bit pattern in it, not a converted number.
        return reinterpret_cast<const int32_t*>(Find(id, source));
    }
    void PrepareTextureBinding(int id, TextureDimension dim, TextureBinding& out, int& source, int& texelSizeID,
                               int& texelSource, const void*& texEnv) const override
    {
        auto it = textures.find(id);
        source = it == textures.end() ? kPropertyMissing : textureSource;
        out.textureID = it == textures.end() ? 0 : it->second;
        out.flags = static_cast<uint16_t>(static_cast<int>(dim) | TextureBinding::kIdentityMatrix);
        // Texture ids here give a texel-size id other than -1, so whether its patch flag is set
        // depends on texelSizeSource alone.
        texelSizeID = id + 1000;
        texelSource = texelSizeSource;
        texEnv = this;
    }

private:
    // The pointer leads into the stored vector. It holds until that entry is changed, which lets a
    // test compare it with the source in a patch record.
    const float* Find(int id, int& source) const
    {
        auto it = values.find(id);
        if (it == values.end())
        {
            source = kPropertyMissing;
            return nullptr;
        }
        source = it->second.source;
        return it->second.floats.data();
    }
};

// The 64 spare bytes give a small overrun somewhere to land, so that the size check can report it.
// The same pointer serves as buffer and bufferStart, so patch offsets index directly into the
// returned bytes, which are cut to what was written.
std::vector<uint8_t> Prepare(GpuProgramParamList& list, const ShaderPropertyReader& props,
                             GpuProgramPatchInfo* patches = nullptr, bool* missing = nullptr)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(list.GetValuesSize()) + 64, 0xAB);
    uint8_t* end = list.PrepareValues(props, buffer.data(), buffer.data(), patches, missing);
    EXPECT_LE(end - buffer.data(), list.GetValuesSize());
    buffer.resize(static_cast<size_t>(end - buffer.data()));
    return buffer;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
} // namespace

TEST(GpuProgramParamListTest, ValueSizes)
{
    GpuProgramParamList list;
    list.AddVectorParam("_ParamSizeA", 0, 0, 4, -1, nullptr);
    list.AddVectorParam("_ParamSizeB", 1, 0, 4, -1, nullptr);
    list.AddMatrixParam("_ParamSizeM", 2, 0, 4, 4, -1, nullptr);
    // Two vectors of 16 bytes and a 4x4 matrix of 4 + 64 give 100; the texture then adds 80 and
    // the buffer word 4.
    EXPECT_EQ(list.GetValuesSize(), 100);
    list.AddTextureParam("_ParamSizeTex", 0, 0, kTexDim2D, nullptr);
    EXPECT_EQ(list.GetValuesSize(), 180);
    list.AddBufferParam(3, "_ParamSizeBuf", nullptr);
    EXPECT_EQ(list.GetValuesSize(), 184);

    // Built-ins of the program only note their place.
    list.AddVectorParam("vanta_Scale", 7, 0, 4, -1, nullptr);
    list.AddMatrixParam("glstate_matrix_mvp", 8, 0, 4, 4, -1, nullptr);
    // The total and the parameter count stay as they were, showing that neither built-in became a
    // value parameter.
    EXPECT_EQ(list.GetValuesSize(), 184);
    EXPECT_EQ(list.GetValueParams().Size(), 3u);
    EXPECT_EQ(list.GetBuiltinIndices().scale.gpuIndex, 7);
    EXPECT_EQ(list.GetBuiltinIndices().mat[0].gpuIndex, 8);
    EXPECT_EQ(list.GetBuiltinIndices().mat[0].rows, 4);

    // A used set counts each ordinary property once and no built-in one.
    UsedPropertySet used;
    GpuProgramParamList other;
    other.AddVectorParam("_ParamSizeA", 0, 0, 4, -1, &used);
    other.AddVectorParam("_ParamSizeA", 1, 0, 4, -1, &used);
    other.AddVectorParam("_Time", 2, 0, 4, -1, &used);
    other.AddMatrixParam("_ParamSizeM", 3, 0, 4, 4, -1, &used);
    // The second _ParamSizeA is already in the set and _Time has a built-in id, which leaves one
    // vector and one matrix.
    EXPECT_EQ(used.ids.size(), 2u);
    EXPECT_EQ(used.byteCount, 16 + 68);
}

TEST(GpuProgramParamListTest, PreparedValuesComeInPropertyIdOrder)
{
    // The names are looked up in this order before the list sees them. The test relies on new
    // names getting rising ids, so that adding them in another order shows whether the list sorts.
    const int first = GetPropertyNameID("_OrderFirst");
    const int second = GetPropertyNameID("_OrderSecond");
    const int third = GetPropertyNameID("_OrderThird");
    GpuProgramParamList list;
    list.AddVectorParam("_OrderThird", 0, 0, 4, -1, nullptr);
    list.AddVectorParam("_OrderFirst", 1, 0, 1, -1, nullptr); // a float
    list.AddVectorParam("_OrderSecond", 2, 0, 4, -1, nullptr);

    TestProperties props;
    // The entry holds four floats although the parameter has one column, so the zeros expected at
    // offsets 4 to 12 prove that only the first was taken.
    props.values[first] = {{7.0f, 8.0f, 9.0f, 10.0f}};
    props.values[second] = {{1.0f, 2.0f, 3.0f, 4.0f}};
    props.values[third] = {{5.0f, 6.0f, 7.0f, 8.0f}};
    const std::vector<uint8_t> bytes = Prepare(list, props);
    ASSERT_EQ(bytes.size(), 48u);
    // The float: its value and three zeros.
    EXPECT_EQ(FloatAt(bytes, 0), 7.0f);
    EXPECT_EQ(FloatAt(bytes, 4), 0.0f);
    EXPECT_EQ(FloatAt(bytes, 8), 0.0f);
    EXPECT_EQ(FloatAt(bytes, 12), 0.0f);
    EXPECT_EQ(FloatAt(bytes, 16), 1.0f);
    // The third vector starts at 32, so its last float is at 32 + 12 = 44.
    EXPECT_EQ(FloatAt(bytes, 44), 8.0f);

    // 99 is a value the lookup cannot return here, so the -1 below must have been written by it.
    // Preparing has already sorted the list, which the lookup depends on.
    int cb = 99;
    const ValueParameter* found = list.FindValueParam(second, &cb);
    ASSERT_NE(found, nullptr);
    // The second name was added with GPU index 2, so this shows that sorting moved whole
    // parameters and not just ids.
    EXPECT_EQ(found->gpuIndex, 2);
    EXPECT_EQ(cb, -1);
    EXPECT_EQ(list.FindValueParam(GetPropertyNameID("_OrderMissing")), nullptr);
}

TEST(GpuProgramParamListTest, MatricesArraysTexturesAndBuffers)
{
    const int matrixID = GetPropertyNameID("_PrepMatrix");
    const int bufferID = GetPropertyNameID("_PrepBuffer");
    const int textureID = GetPropertyNameID("_PrepTex");
    GpuProgramParamList list;
    // The 64 given as the block's size does not enter the byte total; only the matrix inside it
    // does.
    const int cb = list.AddConstantBuffer("_PrepBlock", 64, 0);
    list.AddMatrixParam("_PrepMatrix", 0, 0, 4, 4, cb, nullptr);
    list.AddTextureParam("_PrepTex", 3, 4, kTexDim2D, nullptr);
    list.AddBufferParam(1, "_PrepBuffer", nullptr);

    TestProperties props;
    std::vector<float> matrix(16);
    for (int i = 0; i < 16; ++i)
        matrix[static_cast<size_t>(i)] = static_cast<float>(i);
    props.values[matrixID] = {matrix};
    // The word is carried through the float map by its bits, so the buffer lookup can read the
    // same integer back.
    int32_t word = 0x1234;
    float wordAsFloat;
    std::memcpy(&wordAsFloat, &word, sizeof(word));
    props.values[bufferID] = {{wordAsFloat}};
    props.textures[textureID] = 42;

    const std::vector<uint8_t> bytes = Prepare(list, props);
    // The matrix fills bytes 0 to 67, the binding 68 to 147 and the buffer word 148 to 151. The
    // offsets below follow from this.
    ASSERT_EQ(bytes.size(), 68u + 80u + 4u);
    int32_t count;
    std::memcpy(&count, bytes.data(), sizeof(count));
    EXPECT_EQ(count, 16);
    EXPECT_EQ(FloatAt(bytes, 4 + 15 * 4), 15.0f);
    TextureBinding binding;
    std::memcpy(&binding, bytes.data() + 68, sizeof(binding));
    EXPECT_EQ(binding.textureID, 42u);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    int32_t bufferWord;
    std::memcpy(&bufferWord, bytes.data() + 148, sizeof(bufferWord));
    EXPECT_EQ(bufferWord, 0x1234);

    int found = -5;
    EXPECT_NE(list.FindValueParam(matrixID, &found), nullptr);
    EXPECT_EQ(found, cb);
    EXPECT_NE(list.FindTextureParam(textureID, kTexDim2D), nullptr);
    // The same name with another dimension must not match, since the lookup compares both.
    EXPECT_EQ(list.FindTextureParam(textureID, kTexDimCube), nullptr);

    // A sheet answering more values than were asked for never writes past the list's size.
    props.values[matrixID].floats.assign(64, 1.0f);
    EXPECT_EQ(Prepare(list, props).size(), 68u + 80u + 4u);
}

TEST(GpuProgramParamListTest, PatchRecordsForValuesNotOfTheSheet)
{
    const int own = GetPropertyNameID("_PatchOwn");
    const int global = GetPropertyNameID("_PatchGlobal");
    const int missing = GetPropertyNameID("_PatchMissing");
    const int texture = GetPropertyNameID("_PatchTex");
    GpuProgramParamList list;
    list.AddVectorParam("_PatchOwn", 0, 0, 4, -1, nullptr);
    list.AddVectorParam("_PatchGlobal", 1, 0, 4, -1, nullptr);
    list.AddVectorParam("_PatchMissing", 2, 0, 4, -1, nullptr);
    list.AddTextureParam("_PatchTex", 0, 0, kTexDim2D, nullptr);

    TestProperties props;
    props.values[own] = {{1, 1, 1, 1}};
    props.values[global] = {{2, 2, 2, 2}, kPropertyFromGlobalSheet};
    props.textures[texture] = 5;
    // Only the texture's source changes; the texel-size source stays the sheet, which is why just
    // one flag is expected below.
    props.textureSource = kPropertyBuiltin;
    GpuProgramPatchInfo patches;
    bool missingTexture = false;
    const std::vector<uint8_t> bytes = Prepare(list, props, &patches, &missingTexture);
    EXPECT_FALSE(missingTexture);
    // The value from the draw's own sheet leaves no record, so two of the three vectors remain.
    // The picks below go by name id and do not assume an order.
    ASSERT_EQ(patches.vectors.size(), 2u);
    const ValuePatch& globalPatch = patches.vectors[0].nameID == global ? patches.vectors[0] : patches.vectors[1];
    const ValuePatch& missingPatch = patches.vectors[0].nameID == missing ? patches.vectors[0] : patches.vectors[1];
    EXPECT_EQ(globalPatch.source, props.values[global].floats.data());
    EXPECT_EQ(FloatAt(bytes, static_cast<size_t>(globalPatch.offset)), 2.0f);
    EXPECT_EQ(missingPatch.source, nullptr);
    EXPECT_EQ(FloatAt(bytes, static_cast<size_t>(missingPatch.offset)), 0.0f);
    ASSERT_EQ(patches.textures.size(), 1u);
    EXPECT_EQ(patches.textures[0].flags, TexturePatch::kTextureFromGlobal);
    // Three vectors of 16 bytes come before the texture.
    EXPECT_EQ(patches.textures[0].offset, 48);

    props.textures.clear();
    // A fresh record is needed because preparing appends. It must also be passed, since a missing
    // texture is reported only when patch information is collected.
    GpuProgramPatchInfo again;
    Prepare(list, props, &again, &missingTexture);
    EXPECT_TRUE(missingTexture);
    EXPECT_TRUE(again.textures.empty());
}

TEST(GpuProgramParamListTest, ApplyTextureBindingBindsOnTheRenderThreadDevice)
{
    RecordingGfxDevice device;
    ScopedCurrentDevice current(&device);
    TextureBinding binding;
    binding.textureID = 17;
    binding.mipBias = -0.5f;
    // The dimension sits in the low four bits and the texgen mode in the next four. The identity
    // bit is left out, so the transform must arrive as a non-identity one.
    binding.flags = static_cast<uint16_t>(kTexDimCube | (kTexGenCubeReflect << TextureBinding::kTexGenShift));
    binding.matrix[12] = 3.0f;
    ApplyTextureBinding(2, 5, binding);
    ApplyTextureBinding(8, 8, binding); // no fixed-function transform beyond unit 7
    // Both calls bind the texture, but only the one for unit 2 reaches the transform.
    ASSERT_EQ(device.setTextureCalls.size(), 2u);
    EXPECT_EQ(device.setTextureCalls[0].shaderType, kShaderFragment);
    EXPECT_EQ(device.setTextureCalls[0].unit, 2);
    EXPECT_EQ(device.setTextureCalls[0].samplerUnit, 5);
    EXPECT_EQ(device.setTextureCalls[0].texture, 17u);
    EXPECT_EQ(device.setTextureCalls[0].dim, kTexDimCube);
    EXPECT_EQ(device.setTextureCalls[0].mipBias, -0.5f);
    ASSERT_EQ(device.transformCalls.size(), 1u);
    EXPECT_EQ(device.transformCalls[0].texGen, kTexGenCubeReflect);
    EXPECT_FALSE(device.transformCalls[0].identity);
    EXPECT_EQ(device.transformCalls[0].matrix[12], 3.0f);
}
