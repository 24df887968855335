// Compute shaders loaded from files (constant-buffer layout, kernel binding tables,
// clipped tables, byte-exact rewrite) and compute buffers (ids, data sizes, count copies).
#include "runtime/shaders/ComputeShader.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"

using namespace materials_test;

namespace
{
// A name with the slot it is bound to. Constant buffers, textures and both kinds of buffer share
// this form in the stream.
struct Resource
{
    std::string name;
    int32_t bindPoint;
};
// One kernel as it goes into the stream. The lists start empty, so a test fills in only those it
// looks at.
struct KernelData
{
    std::string name = "CSMain";
    std::vector<Resource> cbs, textures;
    // Samplers have no name. The first number is the sampler and the second its bind point, in the
    // order they are written.
    std::vector<std::pair<int32_t, int32_t>> samplers;
    std::vector<Resource> inBuffers, outBuffers;
    std::vector<uint8_t> code;
};
struct CBData
{
    std::string name;
    int32_t byteSize;
    // This is how many parameters to make up, not a list of them. It defaults to 0, so a buffer
    // can be given by name and size alone.
    int params = 0;
};

// Writes the fields in the order ComputeShader stores them: the name, the kernels, then the
// constant buffers. The first test compares these bytes with the shader's own output, so order,
// widths and padding all have to agree with it.
std::vector<uint8_t> ComputeShaderBytes(const std::vector<KernelData>& kernels, const std::vector<CBData>& cbs)
{
    serialized::FieldWriter out;
    out.String("compute");
    // Each list is its length followed by its entries, and an empty list is still written as a
    // length of 0.
    auto resources = [&](const std::vector<Resource>& list) {
        out.UInt32(static_cast<uint32_t>(list.size()));
        for (const Resource& r : list)
        {
            out.String(r.name);
            out.Int32(r.bindPoint);
        }
    };
    out.UInt32(static_cast<uint32_t>(kernels.size()));
    for (const KernelData& k : kernels)
    {
        out.String(k.name);
        resources(k.cbs);
        resources(k.textures);
        out.UInt32(static_cast<uint32_t>(k.samplers.size()));
        for (const auto& [sampler, bindPoint] : k.samplers)
        {
            out.Int32(sampler);
            out.Int32(bindPoint);
        }
        resources(k.inBuffers);
        resources(k.outBuffers);
        out.UInt32(static_cast<uint32_t>(k.code.size()));
        for (uint8_t b : k.code)
            out.UInt8(b);
        // The code can have any length, so the stream is padded before the next field. The 5 bytes
        // used in the first test need this.
        out.Align();
    }
    out.UInt32(static_cast<uint32_t>(cbs.size()));
    for (const CBData& cb : cbs)
    {
        out.String(cb.name);
        out.Int32(cb.byteSize);
        out.UInt32(static_cast<uint32_t>(cb.params));
        for (int p = 0; p < cb.params; ++p)
        {
            out.String("_P" + std::to_string(p));
            // The second number moves on by 4 with each parameter, 0 for _P0 and 4 for _P1, while
            // the others stay the same.
            for (int32_t v : {1, p * 4, 1, 1, 4})
                out.Int32(v);
        }
    }
    return out.Bytes();
}
} // namespace

TEST_F(MaterialsTest, ComputeShadersLayOutConstantBuffersAndKernelBindings)
{
    UseDevice(kGfxRendererOpenGLES30);
    KernelData kernel;
    // "Second" is one of the shader's constant buffers, at index 1. "Unknown" matches none, to
    // show what becomes of a name that can't be found.
    kernel.cbs = {{"Second", 3}, {"Unknown", 7}};
    kernel.textures = {{"_Tex", 2}};
    kernel.samplers = {{2, 5}};
    kernel.inBuffers = {{"_In", 1}};
    kernel.outBuffers = {{"_Out", 4}};
    kernel.code = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> bytes = ComputeShaderBytes({kernel}, {{"First", 16, 2}, {"Second", 48}});
    Loaded loaded = WriteAndLoad({{ComputeShader::kClassID, bytes}});
    auto* shader = loaded.Get<ComputeShader>(0);
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "compute");
    EXPECT_EQ(shader->GetConstantBufferOffsets()[0], 0);
    // Buffers lie one after another in the order of the file: 16 bytes at offset 0, then 48 at
    // offset 16, which makes 64 in all.
    EXPECT_EQ(shader->GetConstantBufferOffsets()[1], 16);
    ASSERT_EQ(shader->GetConstantBufferMemorySize(), 64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(shader->GetConstantBufferMemory()[i], 0);
    ASSERT_EQ(shader->GetKernelCount(), 1);
    const ComputeKernelBindings& bindings = shader->GetKernelBindings()[0];
    // The table is indexed by the shader's buffers, not by the kernel's list. "First" is not used
    // by the kernel and stays at -1, "Second" gets its bind point 3, and the 7 of "Unknown"
    // appears nowhere.
    EXPECT_EQ(bindings.cbBindPoints[0], -1);
    EXPECT_EQ(bindings.cbBindPoints[1], 3);
    EXPECT_EQ(bindings.cbBindPoints[2], -1);
    EXPECT_EQ(bindings.textureBindPoints[0], 2);
    // The sampler sits in the upper 16 bits and the bind point in the lower: 2 * 65536 + 5 =
    // 131077.
    EXPECT_EQ(bindings.builtinSamplers[0], 131077u);
    EXPECT_EQ(bindings.inBufferBindPoints[0], 1);
    EXPECT_EQ(bindings.outBufferBindPoints[0], 4);
    EXPECT_EQ(shader->GetKernels()[0].code.Size(), 5u);
    ASSERT_FALSE(m_Device->computeConstantBuffers.empty());
    EXPECT_EQ(m_Device->computeConstantBuffers.back(), (std::vector<uint32_t>{16, 48}));
    // The first load destroys before it creates.
    EXPECT_EQ(m_Device->computeConstantBufferDestroys, 1);
    EXPECT_EQ(m_Device->computePrograms, 1);

    // Loading again leaves one set of runtime data.
    shader->PostLoad(0);
    EXPECT_EQ(m_Device->computeProgramDestroys, 1);
    EXPECT_EQ(shader->GetKernelCount(), 1);

    // Written again, the stream is the same bytes.
    EXPECT_EQ(serialize_test::WriteToBytes(*shader), bytes);
}

TEST_F(MaterialsTest, ComputeShaderTablesAreClippedAndEmptyShadersLoad)
{
    UseDevice(kGfxRendererOpenGLES30);
    KernelData big;
    // Each list gets 20 entries, four more than the 16 that are kept.
    for (int i = 0; i < 20; ++i)
    {
        big.textures.push_back({"_T" + std::to_string(i), i});
        big.samplers.push_back({1, i});
        big.inBuffers.push_back({"_I" + std::to_string(i), i});
        big.outBuffers.push_back({"_O" + std::to_string(i), i});
        // The bind points start at 100 so that they can't be mistaken for the index of the slot.
        big.cbs.push_back({"CB" + std::to_string(i), i + 100});
    }
    std::vector<CBData> cbs;
    for (int i = 0; i < 20; ++i)
        cbs.push_back({"CB" + std::to_string(i), 16});
    Loaded loaded = WriteAndLoad({{ComputeShader::kClassID, ComputeShaderBytes({big}, cbs)},
                                  {ComputeShader::kClassID, ComputeShaderBytes({}, {})},
                                  {ComputeShader::kClassID, ComputeShaderBytes({}, {{"Huge", 1 << 30}, {"Bad", -8}})}});
    auto* clipped = loaded.Get<ComputeShader>(0);
    ASSERT_EQ(clipped->GetKernelCount(), 1);
    // The last slot holds the sixteenth entry, so the tables are filled to the end and the
    // remainder is dropped. The memory shrinks with them, to 256 bytes instead of 320.
    EXPECT_EQ(clipped->GetKernelBindings()[0].cbBindPoints[15], 115);
    EXPECT_EQ(clipped->GetKernelBindings()[0].textureBindPoints[15], 15);
    EXPECT_EQ(clipped->GetConstantBufferMemorySize(), 16 * 16);
    EXPECT_EQ(m_Device->computeConstantBuffers[0].size(), 16u);
    auto* empty = loaded.Get<ComputeShader>(1);
    EXPECT_EQ(empty->GetKernelCount(), 0);
    EXPECT_EQ(empty->GetConstantBufferMemorySize(), 0);
    // A shader without constant buffers still makes the call to create them, with an empty list.
    EXPECT_TRUE(m_Device->computeConstantBuffers[1].empty());
    // Sizes from the file are bounded by the largest constant buffer (4096 vectors).
    auto* huge = loaded.Get<ComputeShader>(2);
    // The bound is 4096 * 16 = 65536 bytes. The size of 1 << 30 is cut to that and the negative
    // one is raised to 0, so it takes nothing off the total.
    EXPECT_EQ(huge->GetConstantBufferMemorySize(), 65536);
    EXPECT_EQ(m_Device->computeConstantBuffers.back(), (std::vector<uint32_t>{65536, 0}));
}

TEST_F(MaterialsTest, ComputeBuffersHandOnWholeElements)
{
    UseDevice(kGfxRendererOpenGLES30);
    struct Case
    {
        int count, stride, bytes, handedOn;
    };
    // The buffer holds 160 bytes. Of 200 bytes, 160 are handed on; of 150, the nine whole
    // elements, 144 bytes; and a stride of 0 hands on nothing, with no division by it.
    for (const Case& c : {Case{10, 16, 200, 160}, Case{10, 16, 150, 144}, Case{10, 0, 150, 0}})
    {
        ComputeBuffer buffer(c.count, c.stride, ComputeBuffer::kDefault);
        std::vector<uint8_t> data(static_cast<size_t>(c.bytes));
        buffer.SetData(data.data(), c.bytes);
        ASSERT_FALSE(m_Device->computeDataSizes.empty());
        EXPECT_EQ(m_Device->computeDataSizes.back(), c.handedOn);
    }
    // The count is shared by all compute buffers, so the test measures from its present value. The
    // buffers of the loop above are already gone.
    const int live = ComputeBuffer::GetLiveCount();
    ComputeBuffer a(1, 4, ComputeBuffer::kDefault);
    ComputeBuffer b(1, 4, ComputeBuffer::kAppend);
    ComputeBuffer c(1, 4, ComputeBuffer::kCounter);
    EXPECT_EQ(b.GetID(), a.GetID() + 1);
    EXPECT_EQ(c.GetID(), a.GetID() + 2);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live + 3);
    ComputeBuffer::CopyCount(&a, &b, 0); // Default: nothing
    EXPECT_EQ(m_Device->computeCountCopies, 0);
    ComputeBuffer::CopyCount(&b, &a, 0);
    ComputeBuffer::CopyCount(&c, &a, 4);
    ComputeBuffer::CopyCount(&c, nullptr, 4);
    // The two copies are those from the append and the counter buffer. The call with no
    // destination adds none.
    EXPECT_EQ(m_Device->computeCountCopies, 2);
}

// The exit-time emptying of the list of live compute buffers.
class ComputeBufferListTest : public MaterialsTest
{
};

TEST_F(ComputeBufferListTest, TheExitStepEmptiesTheListAndLaterReleasesLeaveItWhole)
{
    UseDevice(kGfxRendererOpenGLES30);
    // These two live on the heap so that they can be deleted after the list has been emptied.
    auto* first = new ComputeBuffer(1, 4, ComputeBuffer::kDefault);
    auto* second = new ComputeBuffer(1, 4, ComputeBuffer::kDefault);
    ComputeBuffer::ClearLiveList();
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), 0);
    ComputeBuffer third(1, 4, ComputeBuffer::kDefault);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), 1);
    delete first; // unlinked already: the list keeps the third
    delete second;
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), 1);
    // Adding one more after the two releases shows that the list can still be linked to.
    ComputeBuffer fourth(1, 4, ComputeBuffer::kDefault);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), 2);
}
