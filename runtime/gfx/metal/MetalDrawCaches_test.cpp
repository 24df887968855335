// Samplers and vertex layouts of the Metal device over the recording stand-in.
#include "runtime/gfx/metal/MetalStateCaches.h"
#include "runtime/gfx/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using metal_test::MetalDeviceTest;
using MetalDrawCachesTest = MetalDeviceTest;

// Checks the device's samplers and the three kinds of vertex layout (mesh, dynamic and immediate)
// against literal expected values. The sampler test goes through the fixture's device and also
// counts the objects made on it. The layout tests each own a MetalVertexDescriptorCache: they bind
// shader channels to vertex targets, ask the cache for a layout and read the descriptor's
// attributes and buffer layouts. In the expected values stream n is buffer n + 1, buffer 5 is the
// constant buffer, and a bufferIndex of 0 marks an attribute nothing was bound to.
MetalSamplerKey SamplerKey(uint8_t filter, uint8_t wrap, uint8_t aniso, uint8_t flags)
{
    MetalSamplerKey key;
    key.filter = filter;
    key.wrap = wrap;
    key.anisotropy = aniso;
    key.flags = flags;
    return key;
}

TEST_F(MetalDrawCachesTest, SamplersAreMadeOncePerKeyAndTranslateTheirSettings)
{
    mtl::Device* device = Device().GetMetalDevice();
    // The count is checked as a difference, so samplers the device already holds do not disturb
    // it.
    const int before = device->samplerStateCount();
    // The mipmap flag alone makes a second sampler with the same settings.
    mtl::SamplerState* a = Device().GetSamplerMetal(SamplerKey(1, 0, 0, 0));
    mtl::SamplerState* b = Device().GetSamplerMetal(SamplerKey(1, 0, 0, 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Device().GetSamplerMetal(SamplerKey(1, 0, 0, 0)), a);
    // Three requests carried two distinct keys, so the repeated one must have been answered from
    // the cache.
    EXPECT_EQ(device->samplerStateCount() - before, 2);
    EXPECT_EQ(a->minFilter, b->minFilter);
    EXPECT_EQ(a->mipFilter, b->mipFilter);
    EXPECT_EQ(a->sAddressMode, b->sAddressMode);
    EXPECT_EQ(a->label, "Sampler_flt1_wrap0");

    struct Case
    {
        uint8_t filter, wrap, aniso;
        uint32_t minMag, mip, address, maxAniso;
    };
    // Read from a fresh descriptor, because an anisotropy of 0 in the key must leave the
    // descriptor's own default in place.
    const uint32_t defaultAniso = mtl::SamplerDescriptor().maxAnisotropy;
    // Each row gives filter, wrap and anisotropy, then the expected results. The third row asks
    // for 32 and gets 16; the fourth asks for exactly 16 and keeps it.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 2, defaultAniso}, // point, repeat
        {1, 1, 4, 1, 1, 0, 4},            // bilinear, clamp
        {2, 1, 32, 1, 2, 0, 16},          // trilinear; anisotropy capped at 16
        {2, 0, 16, 1, 2, 2, 16},
    };
    for (const Case& c : cases)
    {
        mtl::SamplerState* s = Device().GetSamplerMetal(SamplerKey(c.filter, c.wrap, c.aniso, 0));
        ASSERT_NE(s, nullptr);
        // The int cast makes a failure print a number; a streamed uint8_t would come out as a
        // character.
        EXPECT_EQ(s->minFilter, c.minMag) << int(c.filter);
        EXPECT_EQ(s->magFilter, c.minMag) << int(c.filter);
        EXPECT_EQ(s->mipFilter, c.mip) << int(c.filter);
        EXPECT_EQ(s->sAddressMode, c.address) << int(c.wrap);
        EXPECT_EQ(s->tAddressMode, c.address) << int(c.wrap);
        EXPECT_EQ(s->rAddressMode, c.address) << int(c.wrap);
        EXPECT_EQ(s->maxAnisotropy, c.maxAniso) << int(c.aniso);
    }
}

TEST(MetalVertexFormatTest, TableAndOutOfRangeValues)
{
    struct Case
    {
        int format, dimension;
        uint32_t metal;
    };
    // A result of 0 means there is no format. It covers dimensions 0 and 5 and format 255, but
    // also pairs with both values in range, such as format 1 or 3 with dimension 1. Format 2 gives
    // 9 for dimension 1 as well as 4.
    const Case cases[] = {{0, 1, 28}, {0, 4, 31}, {1, 1, 0}, {1, 2, 25}, {1, 4, 27}, {2, 1, 9}, {2, 4, 9},
                          {3, 1, 0},  {3, 2, 1},  {3, 4, 3}, {4, 2, 0},  {0, 0, 0}, {0, 5, 0}, {255, 255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MetalVertexFormat(c.format, c.dimension), c.metal) << c.format << "," << c.dimension;
}

// A mesh with position (float3) and uv (float2) in stream 0, stride 20.
struct MeshFixture
{
    // The fields are stream, offset, format and dimension. Channels the constructor leaves alone
    // stay zeroed, and dimension 0 is what makes the colour count as missing.
    ChannelInfo channels[kShaderChannelCount] = {};
    uint32_t strides = 20;
    MeshFixture()
    {
        channels[kShaderChannelVertex] = {0, 0, 0, 3};
        channels[kShaderChannelTexCoord0] = {0, 12, 0, 2};
    }
};

TEST(MetalVertexLayoutTest, MissingColourReadsTheConstantBufferWithAConstantStep)
{
    mtl::ResetForTests();
    {
        // The inner scope destroys the cache and the descriptors it holds before the closing
        // reset.
        MetalVertexDescriptorCache cache;
        MeshFixture mesh;
        VertexChannelMap map;
        map.Bind(kShaderChannelVertex, 1);
        map.Bind(kShaderChannelColor, 2);
        const MetalVertexLayout& layout = cache.GetMesh(map, mesh.channels, mesh.strides, {});
        ASSERT_TRUE(layout.descriptor);
        EXPECT_TRUE(layout.readsConstant);
        const mtl::VertexDescriptor& d = *layout.descriptor.get();
        EXPECT_EQ(d.attribute(0)->format, 30u);
        EXPECT_EQ(d.attribute(0)->bufferIndex, 1u);
        EXPECT_EQ(d.attribute(1)->format, 31u); // float4 of ones
        EXPECT_EQ(d.attribute(1)->offset, 0u);
        EXPECT_EQ(d.attribute(1)->bufferIndex, 5u);
        EXPECT_EQ(d.layout(1)->stride, 20u);
        EXPECT_EQ(d.layout(1)->stepFunction, 1u);
        EXPECT_EQ(d.layout(5)->stride, 16u);
        // Step function 0 is Metal's constant step, which goes with a step rate of 0: every vertex
        // reads the same 16 bytes, one float4.
        EXPECT_EQ(d.layout(5)->stepFunction, 0u);
        EXPECT_EQ(d.layout(5)->stepRate, 0u);
        // The same key finds the same entry.
        EXPECT_EQ(&cache.GetMesh(map, mesh.channels, mesh.strides, {}), &layout);
        EXPECT_EQ(cache.MeshLayoutCount(), 1u);
    }
    mtl::ResetForTests();
}

TEST(MetalVertexLayoutTest, TexGenFromPositionFeedsTheFirstUnitsCoordinates)
{
    MetalVertexDescriptorCache cache;
    MeshFixture mesh;
    VertexChannelMap map;
    map.Bind(kShaderChannelVertex, 1);
    MetalTexGenState texGen;
    // Bit n of the mask stands for texture unit n, so 1 selects unit 0.
    texGen.positionMask = 1;
    const MetalVertexLayout& layout = cache.GetMesh(map, mesh.channels, mesh.strides, texGen);
    const mtl::VertexDescriptor& d = *layout.descriptor.get();
    EXPECT_FALSE(layout.readsConstant);
    // Attribute 1 is unit 0's coordinate, read from the position.
    EXPECT_EQ(d.attribute(1)->format, 30u);
    EXPECT_EQ(d.attribute(1)->offset, 0u);
    EXPECT_EQ(d.attribute(1)->bufferIndex, 1u);
    EXPECT_EQ(d.attribute(2)->bufferIndex, 0u);
    // A different mask is a different layout; with a vertex program tex-gen is off.
    EXPECT_NE(&cache.GetMesh(map, mesh.channels, mesh.strides, {}), &layout);
    texGen.vertexProgram = true;
    const MetalVertexLayout& programLayout = cache.GetMesh(map, mesh.channels, mesh.strides, texGen);
    // The position mask is still 1 here, yet attribute 1 stays unbound because vertexProgram
    // switches tex-gen off.
    EXPECT_EQ(programLayout.descriptor->attribute(1)->bufferIndex, 0u);
}

TEST(MetalVertexLayoutTest, GenericTargetsKeepTheirIndexAndBadChannelsNeverIndexOutOfRange)
{
    MetalVertexDescriptorCache cache;
    ChannelInfo channels[kShaderChannelCount] = {};
    channels[kShaderChannelVertex] = {0, 0, 0, 3};
    channels[kShaderChannelNormal] = {1, 0, 7, 3};  // unknown format
    channels[kShaderChannelColor] = {9, 0, 2, 4};   // stream out of range
    channels[kShaderChannelTangent] = {0, 12, 1, 9}; // dimension out of range
    VertexChannelMap map;
    map.Unbind(1);
    // Empties the map, so that the four generic targets bound below are its only content.
    for (int t = 1; t < kVertexTargetCount; ++t)
        map.Unbind(t);
    // Generic target 13 is attribute 0, and the others keep their distance from it: 15 becomes
    // attribute 2, 16 attribute 3 and 20 attribute 7, with gaps left between them.
    map.Bind(kShaderChannelVertex, 13);
    map.Bind(kShaderChannelNormal, 15);
    map.Bind(kShaderChannelColor, 16);
    map.Bind(kShaderChannelTangent, 20);
    // Strides are packed one byte per stream: 12 for stream 0 in the low byte and 12 for stream 1
    // above it, which is where layout 2 gets its stride.
    const MetalVertexLayout& layout = cache.GetMesh(map, channels, 12u | (12u << 8), {});
    const mtl::VertexDescriptor& d = *layout.descriptor.get();
    EXPECT_EQ(d.attribute(0)->format, 30u);
    EXPECT_EQ(d.attribute(2)->format, 0u); // pipeline creation reports it
    EXPECT_EQ(d.attribute(2)->bufferIndex, 2u);
    EXPECT_EQ(d.attribute(3)->bufferIndex, 5u); // the colour's bad stream reads the constant
    EXPECT_EQ(d.attribute(7)->format, 0u);
    EXPECT_TRUE(layout.readsConstant);
    EXPECT_EQ(d.layout(2)->stride, 12u);
}

TEST(MetalVertexLayoutTest, DynamicLayoutsPackTheDefaultChannelsOnStreamZero)
{
    MetalVertexDescriptorCache cache;
    VertexChannelMap map;
    map.Bind(kShaderChannelVertex, 1);
    map.Bind(kShaderChannelColor, 2);
    map.Bind(kShaderChannelTexCoord0, 5);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const mtl::VertexDescriptor& d = *cache.GetDynamic(map, mask, {}).descriptor.get();
    // The channels are packed in order: position takes bytes 0 to 11, colour 12 to 15 and the
    // coordinate 16 to 23, which gives the stride of 24.
    EXPECT_EQ(d.attribute(0)->offset, 0u);
    EXPECT_EQ(d.attribute(1)->format, 9u);
    EXPECT_EQ(d.attribute(1)->offset, 12u);
    EXPECT_EQ(d.attribute(2)->format, 29u);
    EXPECT_EQ(d.attribute(2)->offset, 16u);
    EXPECT_EQ(d.layout(1)->stride, 24u);
}

TEST(MetalVertexLayoutTest, ImmediateLayouts)
{
    MetalVertexDescriptorCache cache;
    // Position and colour only.
    const MetalVertexLayout& pc = cache.GetImmediate(0, 1u | 4u, {});
    const mtl::VertexDescriptor& d = *pc.descriptor.get();
    EXPECT_EQ(d.attribute(0)->format, 30u);
    EXPECT_EQ(d.attribute(0)->offset, 0u);
    EXPECT_EQ(d.attribute(1)->format, 9u);
    EXPECT_EQ(d.attribute(1)->offset, 24u);
    EXPECT_EQ(d.attribute(1)->bufferIndex, 1u);
    EXPECT_EQ(d.attribute(2)->bufferIndex, 0u);
    // The vertex keeps its full size whichever channels are used: position 12, normal 12, colour 4
    // and four coordinates of 12 make 76.
    EXPECT_EQ(d.layout(1)->stride, 76u);
    EXPECT_FALSE(pc.readsConstant);

    // Fixed function with six units: four coordinates; unit 1 from the normal.
    MetalTexGenState texGen;
    texGen.normalMask = 2;
    const mtl::VertexDescriptor& ff = *cache.GetImmediate(6, 1u, texGen).descriptor.get();
    // Coordinates start at 28 and are 12 bytes apart, so unit 1 would be at 40; mask bit 1 sends
    // it to the normal at 12 instead.
    const uint32_t offsets[] = {28, 12, 52, 64};
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ(ff.attribute(1 + u)->offset, offsets[u]) << u;
    EXPECT_EQ(ff.attribute(5)->bufferIndex, 0u);

    // A tangent reads the constant buffer.
    const MetalVertexLayout& t = cache.GetImmediate(0, 1u | 32u, {});
    EXPECT_TRUE(t.readsConstant);
    EXPECT_EQ(t.descriptor->attribute(1)->format, 31u);
    EXPECT_EQ(t.descriptor->attribute(1)->bufferIndex, 5u);
    EXPECT_EQ(t.descriptor->layout(5)->stepFunction, 0u);
    EXPECT_EQ(cache.ImmediateLayoutCount(), 3u);
    // Comparing addresses also requires that entries stay in place while later layouts are added.
    EXPECT_EQ(&cache.GetImmediate(0, 1u | 4u, {}), &pc);
}
} // namespace
