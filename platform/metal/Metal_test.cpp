/*
 * Exercises the mtl device, textures, encoders, bundles, trace and pipeline states with
 * googletest, comparing return values and raw bytes with results worked out by hand. The fixture
 * switches metal on in the device profile, then makes a device and a queue for each test, and puts
 * shared state back afterwards. Commands are encoded into a command buffer and take effect at
 * commit, so the tests read textures, the trace file or the compositor after that call. Objects
 * from new... calls are adopted into a Ref, while command buffers and pass descriptors belong to
 * the autorelease pool, which a test drains once it has finished with the raw pointers.
 */
#include "platform/metal/Metal.h"

#include "plat/compositor.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace
{
using namespace mtl;

// Holds a live device and queue for each test. The device profile, the compositor and the mtl
// state are shared by the whole process, so SetUp and TearDown must undo whatever a test changes
// there.
class MetalStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetForTests();
        // The profile is saved before it is edited, and metal is set before the device is asked
        // for: MTLCreateSystemDefaultDevice returns nil while the current profile has metal off.
        m_SavedProfile = plat::CurrentProfile();
        plat::DeviceProfile profile = m_SavedProfile;
        profile.metal = true;
        plat::SetCurrentProfile(profile);
        device = Ref<Device>::Adopt(MTLCreateSystemDefaultDevice());
        // A fatal failure in SetUp makes googletest skip the test body but still run TearDown, so
        // the profile is restored in that case too.
        ASSERT_TRUE(device);
        queue = Ref<CommandQueue>::Adopt(device->newCommandQueue());
    }
    // device and queue are members, so they are released only when the fixture is destroyed, after
    // this has run.
    void TearDown() override
    {
        ResetForTests();
        plat::SetCurrentProfile(m_SavedProfile);
        plat::Compositor::Get().Reset();
    }

    // Returns an empty Ref when the device refuses the descriptor, for example for an invalid
    // format or too many levels, so callers check the result before using it. Adopt takes over the
    // reference that the new... call hands out and adds none of its own.
    Ref<Texture> MakeTexture(uint32_t format, uint32_t w, uint32_t h, uint32_t type = TextureType2D,
                             uint32_t samples = 1, uint32_t levels = 1)
    {
        TextureDescriptor d;
        d.textureType = type;
        d.pixelFormat = format;
        d.width = w;
        d.height = h;
        d.sampleCount = samples;
        d.mipmapLevelCount = levels;
        return Ref<Texture>::Adopt(device->newTextureWithDescriptor(&d));
    }

    // One pass over the colour texture with the given actions.
    void RunPass(const Ref<Texture>& texture, uint32_t load, uint32_t store, ClearColor clear = {},
                 const Ref<Texture>& resolve = {})
    {
        // The pass descriptor and the command buffer come from the autorelease pool. Their raw
        // pointers hold until the drain at the end of this method and must not be used after it.
        RenderPassDescriptor* pass = RenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachment(0)->texture = texture;
        pass->colorAttachment(0)->loadAction = load;
        pass->colorAttachment(0)->storeAction = store;
        pass->colorAttachment(0)->clearColor = clear;
        pass->colorAttachment(0)->resolveTexture = resolve;
        CommandBuffer* buffer = queue->commandBuffer();
        RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        // A fatal assertion leaves only this helper, not the calling test, which goes on with the
        // texture unchanged by the pass.
        ASSERT_NE(encoder, nullptr);
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        DrainAutoreleasePool();
    }

    // Reads one mip level as tightly packed rows of 4 bytes per pixel, so it suits only
    // uncompressed formats of that size. It uses EXPECT because ASSERT needs a function returning
    // void; if getBytes fails, the failure is recorded and the zero-filled bytes are returned.
    std::vector<uint8_t> Read(const Ref<Texture>& texture, uint32_t level = 0)
    {
        const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
        std::vector<uint8_t> bytes(size_t(w) * h * 4);
        EXPECT_TRUE(texture->getBytes(bytes.data(), w * 4, MakeRegion(0, 0, w, h), level));
        return bytes;
    }

    // Members are destroyed in reverse order, so the queue is released before the device that made
    // it.
    Ref<Device> device;
    Ref<CommandQueue> queue;

private:
    plat::DeviceProfile m_SavedProfile;
};

TEST_F(MetalStandInTest, TheSystemDeviceIsFoundByNameInTheProgramAndIsNilWithoutMetal)
{
    // A null path gives a handle to the running program itself. The lookup by plain name works
    // only while the function is exported from the program with an unmangled C name.
    void* self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(self, nullptr);
    using Create = Device* (*)();
    auto create = reinterpret_cast<Create>(dlsym(self, "MTLCreateSystemDefaultDevice"));
    ASSERT_NE(create, nullptr);
    auto found = Ref<Device>::Adopt(create());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), "Recording Metal Device");

    // Only the profile changes; the function pointer found earlier stays the same. The nil result
    // therefore shows that the profile is consulted at each call and not when the symbol is looked
    // up.
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.metal = false;
    plat::SetCurrentProfile(profile);
    EXPECT_EQ(create(), nullptr);
    dlclose(self);
}

// Checks the steps to a class in order: the framework directory must exist under the system root,
// the bundle must be loaded, and the name must belong to that bundle. Empty directories are enough
// for a bundle to be found.
TEST_F(MetalStandInTest, BundlesExistInTheSystemRootAndGiveTheirClassesByName)
{
    vanta::test::TempDir root;
    SetSystemRoot(root.Path());
    EXPECT_EQ(Bundle::bundleWithPath(kMetalFrameworkPath), nullptr);
    std::filesystem::create_directories(root / "System/Library/Frameworks/Metal.framework");
    std::filesystem::create_directories(root / "System/Library/Frameworks/QuartzCore.framework");
    Bundle* metal = Bundle::bundleWithPath(kMetalFrameworkPath);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->classNamed("MTLTextureDescriptor"), nullptr) << "not loaded yet";
    metal->load();
    for (const char* name : {"MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
                             "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor",
                             "MTLRenderPassAttachmentDescriptor", "MTLRenderPassColorAttachmentDescriptor",
                             "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor",
                             "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor",
                             "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor"})
    {
        const Class* cls = metal->classNamed(name);
        ASSERT_NE(cls, nullptr) << name;
        // makeNew hands out an owned reference, so each object is released by hand. The class name
        // is compared to catch a table entry that builds the wrong type.
        Object* object = cls->makeNew();
        EXPECT_STREQ(object->className(), name);
        object->release();
    }
    // The layer class belongs to the QuartzCore bundle, so the Metal bundle must not offer it even
    // after loading.
    EXPECT_EQ(metal->classNamed("CAMetalLayer"), nullptr);
    EXPECT_EQ(metal->classNamed("NSNothing"), nullptr);
    const Class* layer = Bundle::bundleWithPath(kQuartzCoreFrameworkPath)->classNamed("CAMetalLayer");
    ASSERT_NE(layer, nullptr);
    auto* made = New<MetalLayer>(layer);
    ASSERT_NE(made, nullptr);
    made->release();
    EXPECT_EQ(New<TextureDescriptor>(layer), nullptr) << "a class of another kind gives nil";
    EXPECT_EQ(Bundle::bundleWithPath("/System/../etc"), nullptr);
    SetSystemRoot("");
    DrainAutoreleasePool();
}

// Runs four passes over the same texture without drawing, so what is read back comes from the load
// and store actions alone. The order matters, since the Load pass is compared with what the Clear
// pass left.
TEST_F(MetalStandInTest, LoadActionsClearPoisonOrKeepTheAttachment)
{
    Ref<Texture> texture = MakeTexture(PixelFormatBGRA8Unorm, 4, 4);
    ASSERT_TRUE(texture);
    // The clear colour is given as red, green, blue, alpha, while the texture stores blue first.
    // Green 0.5 becomes 0.5 * 255 = 127.5, which rounds up to 128.
    RunPass(texture, LoadActionClear, StoreActionStore, {1.0, 0.5, 0.0, 1.0});
    std::vector<uint8_t> bytes = Read(texture);
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        EXPECT_EQ(bytes[i + 0], 0);   // blue
        EXPECT_EQ(bytes[i + 1], 128); // green
        EXPECT_EQ(bytes[i + 2], 255); // red
        EXPECT_EQ(bytes[i + 3], 255);
    }
    RunPass(texture, LoadActionLoad, StoreActionStore);
    EXPECT_EQ(Read(texture), bytes) << "Load keeps the contents";
    RunPass(texture, LoadActionDontCare, StoreActionStore);
    for (uint8_t b : Read(texture))
        ASSERT_EQ(b, kPoisonByte);
    // Clearing to zero tells the two outcomes apart: had the store kept the result of the pass,
    // the bytes would read 0 and not the poison value.
    RunPass(texture, LoadActionClear, StoreActionDontCare, {0, 0, 0, 0});
    for (uint8_t b : Read(texture))
        ASSERT_EQ(b, kPoisonByte) << "a DontCare store poisons what the pass wrote";
}

TEST_F(MetalStandInTest, MultisampleResolveAveragesTheSamples)
{
    Ref<Texture> msaa = MakeTexture(PixelFormatRGBA8Unorm, 2, 2, TextureType2DMultisample, 4);
    Ref<Texture> single = MakeTexture(PixelFormatRGBA8Unorm, 2, 2);
    ASSERT_TRUE(msaa && single);
    // With every sample cleared to the same colour the average is that colour: 0.2 * 255 = 51, 0.4
    // * 255 = 102 and 0.6 * 255 = 153.
    RunPass(msaa, LoadActionClear, StoreActionMultisampleResolve, {0.2, 0.4, 0.6, 1.0}, single);
    std::vector<uint8_t> bytes = Read(single);
    EXPECT_EQ(bytes[0], 51);
    EXPECT_EQ(bytes[1], 102);
    EXPECT_EQ(bytes[2], 153);
    EXPECT_EQ(bytes[3], 255);
    // Samples that differ average: sample 0 white, the rest black.
    std::vector<uint8_t>& samples = msaa->storage(0, 0);
    // Writes the sample storage directly, since a clear can only give all samples one colour. The
    // first 4 bytes are one sample of pixel 0.
    std::fill(samples.begin(), samples.end(), 0);
    for (int b = 0; b < 4; ++b)
        samples[size_t(b)] = 255;
    CommandBuffer* buffer = queue->commandBuffer();
    RenderPassDescriptor* pass = RenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachment(0)->texture = msaa;
    // Load keeps the samples written by hand; a Clear here would overwrite them before the
    // resolve.
    pass->colorAttachment(0)->loadAction = LoadActionLoad;
    pass->colorAttachment(0)->storeAction = StoreActionMultisampleResolve;
    pass->colorAttachment(0)->resolveTexture = single;
    buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    buffer->commit();
    // One white sample among four gives 255 / 4 = 63.75, rounded to 64. Byte 4 is the red of the
    // next pixel, whose samples are all black.
    EXPECT_EQ(Read(single)[0], 64);
    EXPECT_EQ(Read(single)[4], 0);
    DrainAutoreleasePool();
}

TEST_F(MetalStandInTest, BlitsCopyRegionsAndBuildMipmaps)
{
    Ref<Texture> source = MakeTexture(PixelFormatRGBA8Unorm, 4, 4, TextureType2D, 1, 3);
    Ref<Texture> target = MakeTexture(PixelFormatRGBA8Unorm, 4, 4);
    ASSERT_TRUE(source && target);
    // 4 x 4 pixels of 4 bytes make 64 bytes. The largest value is 63 * 4 = 252, so no byte wraps
    // and each one identifies its own offset.
    std::vector<uint8_t> top(64);
    for (size_t i = 0; i < top.size(); ++i)
        top[i] = static_cast<uint8_t>(i * 4);
    ASSERT_TRUE(source->replaceRegion(MakeRegion(0, 0, 4, 4), 0, top.data(), 16));
    CommandBuffer* buffer = queue->commandBuffer();
    BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    ASSERT_NE(blit, nullptr);
    // The refused request leaves the first encoder open and usable, as the copy and the mipmap
    // build below go through it.
    EXPECT_EQ(buffer->blitCommandEncoder(), nullptr) << "one open encoder at a time";
    blit->copyFromTexture(source.get(), 0, 0, {1, 1, 0}, {2, 2, 1}, target.get(), 0, 0, {0, 0, 0});
    blit->generateMipmapsForTexture(source.get());
    blit->endEncoding();
    buffer->commit();
    std::vector<uint8_t> copied = Read(target);
    // Source and target origins differ, so an ignored offset would show. Source pixel (1, 1)
    // starts at byte 20 with value 80 and lands at target pixel (0, 0); source pixel (2, 2) starts
    // at byte 40 with value 160 and lands at (1, 1).
    EXPECT_EQ(copied[0], top[(1 * 4 + 1) * 4]);
    EXPECT_EQ(copied[4 * 4 + 4], top[(2 * 4 + 2) * 4]);
    EXPECT_EQ(copied[2 * 4], 0) << "outside the copied region";
    std::vector<uint8_t> level1 = Read(source, 1);
    // Texel (0, 0) of level 1 averages texels (0,0), (1,0), (0,1), (1,1) of level 0.
    const int sum = top[0] + top[4] + top[16] + top[20];
    // The four values are 0, 16, 64 and 80, so the sum is 160 and the rounded result is (160 + 2)
    // / 4 = 40 in integer division.
    EXPECT_EQ(level1[0], (sum + 2) / 4);
    std::vector<uint8_t> level2 = Read(source, 2);
    // The first byte of level 0 is 0, so a nonzero value here shows that the last level was built
    // by averaging and not by copying the corner texel.
    EXPECT_NE(level2[0], 0);
    DrainAutoreleasePool();
}

TEST_F(MetalStandInTest, RegionsOutsideTheTextureAreRefused)
{
    // Level 0 is 4 x 2 and level 1 is 2 x 1; there is no level 2.
    Ref<Texture> texture = MakeTexture(PixelFormatRGBA8Unorm, 4, 2, TextureType2D, 1, 2);
    ASSERT_TRUE(texture);
    std::vector<uint8_t> bytes(64, 7);
    // One region request with its expected outcome, which must be the same for writing and for
    // reading back. The refusals cover a region past the right or bottom edge, one too large for
    // its level, a missing level, a row of 8 bytes where 4 pixels need 16, and zero width. In the
    // last case x + width wraps to 1 in 32-bit arithmetic, so a bounds check that simply added
    // them would accept it.
    struct Case
    {
        Region region;
        uint32_t level;
        size_t bytesPerRow;
        bool ok;
    } cases[] = {
        {MakeRegion(0, 0, 4, 2), 0, 16, true},  {MakeRegion(1, 0, 4, 2), 0, 16, false},
        {MakeRegion(0, 1, 4, 2), 0, 16, false}, {MakeRegion(0, 0, 2, 1), 1, 8, true},
        {MakeRegion(0, 0, 4, 2), 1, 16, false}, {MakeRegion(0, 0, 4, 2), 2, 16, false},
        {MakeRegion(0, 0, 4, 2), 0, 8, false},  {MakeRegion(0, 0, 0, 2), 0, 16, false},
        {MakeRegion(0xFFFFFFFFu, 0, 2, 1), 0, 16, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(texture->replaceRegion(c.region, c.level, bytes.data(), c.bytesPerRow), c.ok)
            << c.region.origin.x << "," << c.region.origin.y << " " << c.region.size.width << "x"
            << c.region.size.height << " level " << c.level;
        std::vector<uint8_t> out(64);
        EXPECT_EQ(texture->getBytes(out.data(), c.bytesPerRow, c.region, c.level), c.ok);
    }
    // Compressed storage takes whole blocks.
    Ref<Texture> etc = MakeTexture(PixelFormatETC2_RGB8, 8, 8);
    ASSERT_TRUE(etc);
    EXPECT_TRUE(etc->replaceRegion(MakeRegion(0, 0, 8, 8), 0, bytes.data(), 0));
    EXPECT_FALSE(etc->replaceRegion(MakeRegion(2, 0, 4, 4), 0, bytes.data(), 0));
    EXPECT_FALSE(MakeTexture(PixelFormatInvalid, 4, 4));
    // A 4 x 4 texture has three levels, 4, 2 and 1 pixels wide, so a fourth is refused.
    EXPECT_FALSE(MakeTexture(PixelFormatRGBA8Unorm, 4, 4, TextureType2D, 1, 4)) << "more levels than the chain";
}

TEST_F(MetalStandInTest, CompletedHandlersRunInCommitOrderOnAnotherThreadAndCanBeHeld)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    // Must come before the first commit, or a handler could run before the check that none has.
    HoldCompletions(true);
    std::vector<Ref<CommandBuffer>> buffers;
    for (int i = 0; i < 5; ++i)
    {
        // Constructing the Ref from the pointer adds a reference of its own, which keeps the
        // buffer alive after the pool drains so that its status can be read later.
        Ref<CommandBuffer> buffer(queue->commandBuffer());
        // The handler runs on another thread and refers to locals of this test, so the test must
        // not return before WaitForCompletions. The index is captured by value because the loop
        // variable changes. While handlers run the status is still Committed; it reads Completed
        // once they are done.
        buffer->addCompletedHandler([&, i](CommandBuffer* done) {
            EXPECT_EQ(done->status(), CommandBufferStatusCommitted);
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
        buffer->commit();
        buffers.push_back(buffer);
    }
    DrainAutoreleasePool();
    // Gives the other thread time to run a handler too early, so that the emptiness check below
    // can catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty()) << "held";
    }
    EXPECT_EQ(buffers[0]->status(), CommandBufferStatusCommitted);
    HoldCompletions(false);
    WaitForCompletions();
    // Read without the mutex, since every handler has finished by now.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const auto& id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
    for (const auto& buffer : buffers)
        EXPECT_EQ(buffer->status(), CommandBufferStatusCompleted);
}

TEST_F(MetalStandInTest, TheTraceListsEachCommandBufferWithItsCommandsAsRun)
{
    vanta::test::TempDir temp;
    const std::string path = temp / "trace.txt";
    ASSERT_TRUE(SetTraceFile(path));
    Ref<Texture> texture = MakeTexture(PixelFormatBGRA8Unorm, 4, 4);
    Ref<Buffer> constants = Ref<Buffer>::Adopt(device->newBufferWithLength(64, 0));
    // The elements not listed are zero. 16 floats of 4 bytes fill the 64-byte buffer exactly.
    float values[16] = {1.5f, 2.0f, -3.0f};
    std::memcpy(constants->contents(), values, sizeof(values));
    auto library = Ref<Library>::Adopt(
        device->newLibraryWithSource("vertex float4 xlatMtlMain (uint v [[vertex_id]]) { return 0; }", nullptr));
    ASSERT_TRUE(library);
    // A mere prefix of the function's name does not match.
    EXPECT_EQ(library->newFunctionWithName("xlatMtl"), nullptr);
    auto pipelineDesc = Ref<RenderPipelineDescriptor>::Adopt(new RenderPipelineDescriptor());
    pipelineDesc->vertexFunction = Ref<Function>::Adopt(library->newFunctionWithName("xlatMtlMain"));
    ASSERT_TRUE(pipelineDesc->vertexFunction);
    pipelineDesc->label = "UI/Default Font";
    auto pipeline = Ref<RenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(pipelineDesc.get(), nullptr));
    ASSERT_TRUE(pipeline);

    CommandBuffer* buffer = queue->commandBuffer();
    RenderPassDescriptor* pass = RenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachment(0)->texture = texture;
    pass->colorAttachment(0)->loadAction = LoadActionClear;
    pass->colorAttachment(0)->storeAction = StoreActionStore;
    pass->colorAttachment(0)->clearColor = {1, 1, 1, 1};
    RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(pipeline.get());
    encoder->setVertexBuffer(constants.get(), 0, 0);
    encoder->drawPrimitives(PrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    // The draw is already encoded at this point. Commands run at commit, so the trace must show 9
    // and not the 1.5 that was in the buffer at encoding time.
    values[0] = 9.0f; // the values as the draw runs, at the commit
    std::memcpy(constants->contents(), values, sizeof(values));
    buffer->commit();
    SetTraceFile("");
    DrainAutoreleasePool();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    // rfind with position 0 can match only at the very start, so this requires the trace to begin
    // with this command buffer.
    EXPECT_EQ(trace.rfind("cb 1\nrenderCommandEncoderWithDescriptor color0:", 0), 0u) << trace;
    EXPECT_NE(trace.find("load=Clear store=Store clear=1,1,1,1"), std::string::npos) << trace;
    // No fragment function or fragment buffer was set, hence the empty name and fs0=none. vs0
    // lists all 16 floats of the bound vertex buffer.
    EXPECT_NE(trace.find("drawPrimitives primitive=Triangle vertexStart=0 vertexCount=3 vertexFunction=xlatMtlMain "
                         "fragmentFunction= vs0=9,2,-3,0,0,0,0,0,0,0,0,0,0,0,0,0 fs0=none"),
              std::string::npos)
        << trace;
    // The pipeline's label ends its line, blanks and all.
    EXPECT_NE(trace.find("\nsetRenderPipelineState vertex=xlatMtlMain fragment= label=UI/Default Font\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\nendEncoding\n"), std::string::npos) << trace;
    SetLibraryCompileErrorForTests("error: expected ';'");
    std::string error;
    EXPECT_EQ(device->newLibraryWithSource("x", &error), nullptr);
    EXPECT_EQ(error, "error: expected ';'");
}

TEST_F(MetalStandInTest, ADrawableGoesToTheCompositorAsRgbaRowsBottomFirst)
{
    auto layer = Ref<MetalLayer>::Adopt(new MetalLayer());
    layer->setDevice(device.get());
    layer->setDrawableSize(2, 2);
    layer->setScreen(&plat::Screen::Main());
    plat::Compositor::Get().Reset();
    plat::Compositor::Get().SetScriptCaptures(true);
    Drawable* drawable = layer->nextDrawable();
    ASSERT_NE(drawable, nullptr);
    // Two rows of two pixels at 8 bytes per row, with the bytes in blue, green, red, alpha order.
    // The values differ between channels and rows, so a missed swap or a flipped row shows up.
    const uint8_t bgra[16] = {10, 20, 30, 40, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(drawable->texture()->replaceRegion(MakeRegion(0, 0, 2, 2), 0, bgra, 8));
    CommandBuffer* buffer = queue->commandBuffer();
    buffer->presentDrawable(drawable);
    buffer->commit();
    // The frame is read straight after commit with no wait, so presenting must be finished when
    // commit returns.
    const plat::Image& frame = plat::Compositor::Get().MainFrame();
    ASSERT_EQ(frame.width, 2);
    // The compositor keeps rows top first: the drawable's first pixel, red and blue swapped.
    EXPECT_EQ(frame.rgba[0], 30);
    EXPECT_EQ(frame.rgba[1], 20);
    EXPECT_EQ(frame.rgba[2], 10);
    EXPECT_EQ(frame.rgba[3], 40);
    // Byte 8 starts the second row, since 2 pixels take 8 bytes. The drawable's pixel there is 1,
    // 2, 3, 4, whose red is 3.
    EXPECT_EQ(frame.rgba[8], 3);
    EXPECT_EQ(layer->presentedCount(), 1u);
    DrainAutoreleasePool();
}

TEST_F(MetalStandInTest, AutoreleasedObjectsGoWhenThePoolDrains)
{
    // Empties the pool first, so that objects left in it from earlier do not fall out of the count
    // during the test.
    DrainAutoreleasePool();
    const int before = LiveObjectCount();
    {
        CommandBuffer* buffer = queue->commandBuffer();
        // The buffer now has two owners, the pool and this Ref. Draining drops the pool's share
        // and leaves a retain count of 1; the end of the block drops the last.
        Ref<CommandBuffer> kept(buffer);
        DrainAutoreleasePool();
        EXPECT_EQ(kept->retainCount(), 1);
    }
    TextureDescriptor::texture2DDescriptorWithPixelFormat(PixelFormatBGRA8Unorm, 8, 8, true);
    // The extra object is the descriptor just made, held by the pool alone. The exact count also
    // shows that the command buffer above is already gone.
    EXPECT_EQ(LiveObjectCount(), before + 1);
    DrainAutoreleasePool();
    EXPECT_EQ(LiveObjectCount(), before);
}
} // namespace

// Stands outside the unnamed namespace but can still use the fixture and the mtl names, because an
// unnamed namespace is visible to the rest of its translation unit.
TEST_F(MetalStandInTest, PipelinesKeepTheirDescriptorAndRefuseAnAttributeWithoutAFormat)
{
    auto library = Ref<Library>::Adopt(
        device->newLibraryWithSource("vertex float4 xlatMtlMain (uint v [[vertex_id]]) { return 0; }", nullptr));
    auto d = Ref<RenderPipelineDescriptor>::Adopt(new RenderPipelineDescriptor());
    d->vertexFunction = Ref<Function>::Adopt(library->newFunctionWithName("xlatMtlMain"));
    d->vertexDescriptor = Ref<VertexDescriptor>::Adopt(new VertexDescriptor());
    d->vertexDescriptor->attribute(0)->format = 30;
    d->vertexDescriptor->attribute(0)->bufferIndex = 1;
    d->colorAttachment(0)->pixelFormat = PixelFormatBGRA8Unorm;
    d->colorAttachment(0)->blendingEnabled = true;
    d->colorAttachment(0)->writeMask = 7;
    d->label = "Demo";
    std::string error;
    auto ok = Ref<RenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(d.get(), &error));
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->label, "Demo");
    EXPECT_TRUE(ok->colorAttachment(0).blendingEnabled);
    EXPECT_EQ(ok->colorAttachment(0).writeMask, 7u);
    // The pipeline state shares the vertex descriptor object and does not copy it, so the later
    // edit to attribute 1 is visible through this state as well.
    EXPECT_EQ(ok->vertexDescriptor(), d->vertexDescriptor.get());

    // The first request passed with attribute 1 untouched, so format 0 alone is not an error. It
    // is the buffer index that marks the attribute as used and makes the missing format a reason
    // to refuse.
    d->vertexDescriptor->attribute(1)->bufferIndex = 2; // reads a buffer, format 0
    EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(d.get(), &error), nullptr);
    EXPECT_EQ(error, "vertex attribute 1 has an invalid vertex format");
    EXPECT_EQ(device->renderPipelineStateCount(), 2);

    auto ds = Ref<DepthStencilDescriptor>::Adopt(new DepthStencilDescriptor());
    ds->backFaceStencil = Ref<StencilDescriptor>::Adopt(new StencilDescriptor());
    ds->backFaceStencil->stencilCompareFunction = 2;
    ds->label = "DepthState_#0";
    auto state = Ref<DepthStencilState>::Adopt(device->newDepthStencilStateWithDescriptor(ds.get()));
    EXPECT_FALSE(state->frontFaceStencil);
    ASSERT_TRUE(state->backFaceStencil);
    // Unlike the vertex descriptor, the stencil descriptor is copied: the pointer differs while
    // the compare function matches. The front face was never set and stays empty.
    EXPECT_NE(state->backFaceStencil.get(), ds->backFaceStencil.get());
    EXPECT_EQ(state->backFaceStencil->stencilCompareFunction, 2u);
    EXPECT_EQ(state->label, "DepthState_#0");
    EXPECT_EQ(device->depthStencilStateCount(), 1);
}
