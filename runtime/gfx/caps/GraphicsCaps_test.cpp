/*
 * Covers the defaults of a fresh record, whole-word matching, the deferred lighting rule, the
 * extension lookup and the shared record. Tests of the fields build their own GraphicsCaps, so
 * they neither depend on nor change the process-wide one. The extension list is cached per
 * process, which is why its test body is a separate function started through RUN_IN_FRESH_PROCESS.
 */
#include "runtime/gfx/caps/GraphicsCaps.h"

#include "runtime/core/memory/MemoryTestSupport.h"
#include "tests/support/HeadlessGLES.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(GraphicsCaps, DefaultsBeforeAnyDevice)
{
    GraphicsCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubeMapSize, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxVertexLights, 8);
    EXPECT_EQ(caps.maxTexImageUnits, 8);
    EXPECT_FALSE(caps.hasComputeShaders);
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_TRUE(caps.clearHonoursViewport);
    EXPECT_TRUE(caps.hasGrabPass);
    EXPECT_FALSE(caps.supportsDeferredLighting);
    for (int f = 0; f < GraphicsCaps::kTextureFormatCount; ++f)
        EXPECT_EQ(caps.supportsTextureFormat[f], f <= 14) << "format " << f;
    for (int f = 0; f < GraphicsCaps::kRenderTextureFormatCount; ++f)
        EXPECT_EQ(caps.supportsRenderTextureFormat[f], f == 7 || f == 9) << "render format " << f;
    EXPECT_TRUE(caps.rendererName.empty());
}

TEST(GraphicsCaps, FindWholeWord)
{
    // In the first row the search meets the longer name first and rejects it because '_' follows,
    // then must go on to accept the second occurrence at the end of the text.
    struct Case
    {
        const char* text;
        const char* word;
        bool found;
    } cases[] = {
        {"GL_OES_depth_texture_cube_map GL_OES_depth_texture", "GL_OES_depth_texture", true},
        {"GL_OES_depth_texture_cube_map", "GL_OES_depth_texture", false},
        {"GL_OES_depth_texture GL_EXT_x", "GL_OES_depth_texture", true},
        {"GL_A GL_B GL_C", "GL_B", true},
        {"GL_A GL_B GL_C", "GL_C", true},
        {"XGL_B", "GL_B", false},
        {"GL_B_x", "GL_B", false},
        // A rejected occurrence must not let the next one count unless a space precedes it.
        {"GL_BGL_B", "GL_B", false},
        {"GL_A GL_B", "GL_A GL_B", false}, // a word with a space is never found
        {"GL_A", "", false},
        {"GL_A", nullptr, false},
        {nullptr, "GL_A", false},
        {"", "GL_A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWholeWord(c.text, c.word), c.found)
            << (c.text ? c.text : "(null)") << " / " << (c.word ? c.word : "(null)");
}

TEST(GraphicsCaps, DeferredSupportNeedsEnoughMemory)
{
    // Sets exactly what the rule asks for, so that memory size alone decides in the first loop.
    // Index 1 is the depth format that ComputeDeferredSupport looks up.
    GraphicsCaps caps;
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasPackedDepthStencil = true;
    caps.hasTwoSidedStencil = true;
    // 449 and 450 sit on either side of the limit; 0 stands for an unknown size and passes.
    const struct
    {
        int memoryMB;
        bool deferred;
    } memory[] = {{449, false}, {450, true}, {0, true}};
    for (const auto& m : memory)
    {
        caps.ComputeDeferredSupport(m.memoryMB);
        EXPECT_EQ(caps.supportsDeferredLighting, m.deferred) << m.memoryMB << " MB";
    }
    // Each device requirement is needed on its own.
    bool GraphicsCaps::*flags[] = {&GraphicsCaps::hasRenderToTexture, &GraphicsCaps::hasPackedDepthStencil,
                                   &GraphicsCaps::hasTwoSidedStencil};
    for (bool GraphicsCaps::*flag : flags)
    {
        // The last memory row left supportsDeferredLighting true in caps, so each copy starts true
        // and the call has to clear it. Working on a copy keeps the other requirements met, and
        // 1024 MB rules out memory as the cause.
        GraphicsCaps copy = caps;
        copy.*flag = false;
        copy.ComputeDeferredSupport(1024);
        EXPECT_FALSE(copy.supportsDeferredLighting);
    }
    // Shader level and depth format are not plain bool members, so the pointer-to-member loop
    // cannot reach them and they are checked by hand.
    GraphicsCaps low = caps;
    low.shaderLevel = 20;
    low.ComputeDeferredSupport(1024);
    EXPECT_FALSE(low.supportsDeferredLighting);
    GraphicsCaps noDepth = caps;
    noDepth.supportsRenderTextureFormat[1] = false;
    noDepth.ComputeDeferredSupport(1024);
    EXPECT_FALSE(noDepth.supportsDeferredLighting);
}

TEST(GraphicsCaps, DeferredSupportReadsHostMemory)
{
    // The default device profile reports 1015 MB.
    GraphicsCaps caps;
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = caps.hasPackedDepthStencil = caps.hasTwoSidedStencil = true;
    caps.supportsRenderTextureFormat[1] = true;
    // The overload without arguments takes the size from the current profile; 1015 is above 449,
    // so the rule passes.
    caps.ComputeDeferredSupport();
    EXPECT_TRUE(caps.supportsDeferredLighting);
}

TEST(GraphicsCaps, GPUIsAlwaysSupported)
{
    EXPECT_EQ(GetGPUUnsupportedReason(), "");
}

// The order matters: the first query must run before gl.Start(), since it checks that a failed
// fetch is not remembered. The queries after it then fill the cache from the live context.
void ExtensionListIsFetchedOnceAContextExists()
{
    // No context yet: the list cannot be fetched, so the answer is false and the
    // next call tries again.
    EXPECT_FALSE(HasGLExtension("GL_OES_depth_texture"));

    vanta::test::HeadlessGLES gl;
    ASSERT_TRUE(gl.Start());
    const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With a single extension in the list, find returns npos and substr takes the whole string.
    const std::string first = list.substr(0, list.find(' '));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(HasGLExtension(first.c_str()));
    EXPECT_FALSE(HasGLExtension("GL_VANTA_no_such_extension"));
    // A name made of two words is refused for its space, before the list is searched.
    EXPECT_FALSE(HasGLExtension((first + " " + first).c_str()));
}

TEST(GraphicsCaps, ExtensionListIsFetchedOnceAContextExists)
{
    // The list is kept for the process: run where nothing fetched it before.
    RUN_IN_FRESH_PROCESS(ExtensionListIsFetchedOnceAContextExists);
}

TEST(GraphicsCaps, OneProcessWideRecord)
{
    // Comparing addresses shows that both calls return the same object and not two equal records.
    EXPECT_EQ(&GetGraphicsCaps(), &GetGraphicsCaps());
}
} // namespace
