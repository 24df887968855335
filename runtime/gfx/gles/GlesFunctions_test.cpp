/*
 * Checks which function names the GLES extension loaders try, which name wins, and which table
 * entry it fills. FakePlatform stands in for the driver: a test calls Offer with the names and
 * extensions that exist, hands Lookup and, where needed, HasExtension to a loader, then compares
 * the filled pointers with Address. The fake's state is static because the loaders take plain
 * functions, so it lasts from test to test until the next Offer. Tests that call
 * LoadGlesExtFunctions publish null at their end, since that loader publishes a local table. The
 * last test asks the real lookup instead.
 */
#include "runtime/gfx/gles/GlesFunctions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// A platform that offers exactly the listed names; every name asked is recorded.
struct FakePlatform
{
    static std::set<std::string>& Names()
    {
        static std::set<std::string> names;
        return names;
    }
    static std::vector<std::string>& Asked()
    {
        static std::vector<std::string> asked;
        return asked;
    }
    static std::set<std::string>& Extensions()
    {
        static std::set<std::string> extensions;
        return extensions;
    }
    // A distinct non-null address per offered name.
    static void* Lookup(const char* name)
    {
        // Recorded before the search, so a name that is not offered leaves a trace too.
        Asked().push_back(name);
        auto it = Names().find(name);
        // The address of the set's own string serves as the function pointer. A set does not move
        // its elements, so Address gives the same value later; the tests compare it and do not
        // call it.
        return it == Names().end() ? nullptr : const_cast<std::string*>(&*it);
    }
    static bool HasExtension(const char* name) { return Extensions().count(name) != 0; }
    // The name must be among those offered: otherwise find gives end(), which must not be
    // dereferenced.
    static void* Address(const char* name) { return const_cast<std::string*>(&*Names().find(name)); }
    static void Offer(std::set<std::string> names, std::set<std::string> extensions = {})
    {
        // The old strings go away here, so pointers taken before an Offer mean nothing after it
        // and the tables have to be loaded again.
        Names() = std::move(names);
        Extensions() = std::move(extensions);
        Asked().clear();
    }
};

// Reads the table as a plain array of pointers, with entries numbered from 1: entry 22 is slot 21.
// This relies on the struct holding pointer-sized members in a fixed order; a member added in the
// middle shifts the numbers used in the cases below.
void* EntryOf(const GlesExtFunctions& table, int entry)
{
    return reinterpret_cast<void* const*>(&table)[entry - 1];
}

TEST(GlesExtFunctions, EntriesResolveByTheirNameSequences)
{
    struct Case
    {
        std::set<std::string> offered;
        int entry;
        const char* expected; // null: the entry stays empty
    } cases[] = {
        {{"glQueryCounterNV"}, 22, "glQueryCounterNV"},
        {{"glQueryCounterNV", "glQueryCounterEXT"}, 22, "glQueryCounterEXT"},
        {{"glGetQueryObjectui64vNV"}, 23, "glGetQueryObjectui64vNV"},
        {{"glGenQueriesNV", "glGenQueriesEXT"}, 3, "glGenQueriesEXT"},
        {{"glGenQueriesNV", "glGenQueries"}, 3, "glGenQueries"},
        {{"glGetQueryObjectuivKHR", "glGetQueryObjectuivOES"}, 7, "glGetQueryObjectuivKHR"},
        {{"glMapBufferRangeEXT"}, 15, "glMapBufferRangeEXT"},
        {{"glUnmapBufferOES"}, 16, "glUnmapBufferOES"},
        {{"glFlushMappedBufferRangeEXT"}, 17, "glFlushMappedBufferRangeEXT"},
        {{"glGetProgramBinaryOES"}, 8, "glGetProgramBinaryOES"},
        {{"glGetProgramBinary"}, 8, nullptr}, // only the OES name counts
        {{"glAlphaFuncQCOM"}, 19, "glAlphaFuncQCOM"},
        {{"glPushGroupMarkerEXT"}, 1, "glPushGroupMarkerEXT"},
        {{"glDebugMessageControlKHR", "glDebugMessageControl"}, 20, "glDebugMessageControlKHR"},
        {{"glDebugMessageControl", "glDebugMessageCallback"}, 21, "glDebugMessageCallback"},
        {{"glBindBufferBase"}, 14, nullptr}, // OpenGL ES 3 entries stay empty
    };
    for (const Case& c : cases)
    {
        FakePlatform::Offer(c.offered);
        // A new table for each case, so an entry filled by one case cannot satisfy the next.
        GlesExtFunctions table;
        LoadGlesExtFunctions(table, &FakePlatform::Lookup);
        void* expected = c.expected ? FakePlatform::Address(c.expected) : nullptr;
        EXPECT_EQ(EntryOf(table, c.entry), expected) << "entry " << c.entry << " expected "
                                                    << (c.expected ? c.expected : "(none)");
        // Loading also publishes the table, by address and not as a copy.
        EXPECT_EQ(GetGlesExtFunctions(), &table);
    }
    // The last published table was a local of the loop and is gone by now.
    PublishGlesExtFunctions(nullptr);
}

TEST(GlesExtFunctions, KhrDebugControlAloneKeepsTheCoreNamesUntried)
{
    // The core callback name is on offer on purpose: a loader that fell back to it would fill
    // debugMessageCallback, and the recorded names show whether it was asked for at all.
    FakePlatform::Offer({"glDebugMessageControlKHR", "glDebugMessageCallback"});
    GlesExtFunctions table;
    LoadCommonExtFunctions(table, &FakePlatform::Lookup);
    EXPECT_EQ(table.debugMessageControl, FakePlatform::Address("glDebugMessageControlKHR"));
    EXPECT_EQ(table.debugMessageCallback, nullptr);
    for (const std::string& name : FakePlatform::Asked())
        EXPECT_NE(name, "glDebugMessageCallback");
}

TEST(GlesExtFunctions, ExtraEntriesTakeSuffixesAfterTheirFullName)
{
    // The suffix follows the whole entry name, even one that already ends in a vendor tag:
    // glDrawBuffersNV plus KHR, glDiscardFramebuffer plus EXT.
    FakePlatform::Offer({"glDrawBuffersNVKHR", "glDiscardFramebufferEXT"});
    GlesExtFunctions table;
    LoadGlesExtFunctions(table, &FakePlatform::Lookup);
    EXPECT_EQ(GetGlesExtraFunctions().drawBuffersNV, FakePlatform::Address("glDrawBuffersNVKHR"));
    EXPECT_EQ(GetGlesExtraFunctions().discardFramebuffer, FakePlatform::Address("glDiscardFramebufferEXT"));
    EXPECT_EQ(GetGlesExtraFunctions().mapBufferOES, nullptr);
    PublishGlesExtFunctions(nullptr);
}

TEST(GlesExtFunctions, MultisampleFlavours)
{
    const std::set<std::string> apple = {"glRenderbufferStorageMultisampleAPPLE",
                                         "glResolveMultisampleFramebufferAPPLE"};
    const std::set<std::string> ext = {"glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT"};
    std::set<std::string> both = apple;
    both.insert(ext.begin(), ext.end());

    // Both flavours: render-to-texture wins the storage function, both are available.
    FakePlatform::Offer(both, {"GL_APPLE_framebuffer_multisample", "GL_EXT_multisampled_render_to_texture"});
    GlesExtFunctions table;
    MultisampleSupport support = LoadMultisampleFunctions(table, &FakePlatform::Lookup, &FakePlatform::HasExtension);
    EXPECT_TRUE(support.resolveStyle);
    EXPECT_TRUE(support.renderToTexture);
    EXPECT_EQ(support.samplesQueryEnum, 0x8D57);
    EXPECT_EQ(table.renderbufferStorageMultisample, FakePlatform::Address("glRenderbufferStorageMultisampleEXT"));

    // IMG: its own query enum.
    FakePlatform::Offer({"glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG"},
                        {"GL_IMG_multisampled_render_to_texture"});
    // Emptied before the next load, so that a pointer left by the flavours above cannot pass for a
    // result of this one.
    table = {};
    support = LoadMultisampleFunctions(table, &FakePlatform::Lookup, &FakePlatform::HasExtension);
    EXPECT_TRUE(support.renderToTexture);
    EXPECT_EQ(support.samplesQueryEnum, 0x9135);

    // A listed extension without its functions gives nothing.
    FakePlatform::Offer({"glRenderbufferStorageMultisampleAPPLE"}, {"GL_APPLE_framebuffer_multisample"});
    table = {};
    support = LoadMultisampleFunctions(table, &FakePlatform::Lookup, &FakePlatform::HasExtension);
    EXPECT_FALSE(support.resolveStyle);
    // The storage function was on offer, yet it is not kept: without
    // glResolveMultisampleFramebufferAPPLE the flavour does not count.
    EXPECT_EQ(table.renderbufferStorageMultisample, nullptr);

    // An incomplete render-to-texture flavour keeps the complete resolve flavour.
    std::set<std::string> appleAndHalfExt = apple;
    // The EXT storage name comes without glFramebufferTexture2DMultisampleEXT, so it must not
    // displace the APPLE storage pointer.
    appleAndHalfExt.insert("glRenderbufferStorageMultisampleEXT");
    FakePlatform::Offer(appleAndHalfExt,
                        {"GL_APPLE_framebuffer_multisample", "GL_EXT_multisampled_render_to_texture"});
    table = {};
    support = LoadMultisampleFunctions(table, &FakePlatform::Lookup, &FakePlatform::HasExtension);
    EXPECT_TRUE(support.resolveStyle);
    EXPECT_FALSE(support.renderToTexture);
    EXPECT_EQ(table.renderbufferStorageMultisample, FakePlatform::Address("glRenderbufferStorageMultisampleAPPLE"));
}

TEST(GlesExtFunctions, PlatformLookupFindsCoreNamesOnly)
{
    // Core functions come from the program's own namespace; a made-up extension name
    // is not found even though EGL's lookup answers for any name.
    EXPECT_NE(GetGLProcAddress("glClear"), nullptr);
    EXPECT_EQ(GetGLProcAddress("glVantaNoSuchFunctionEXT"), nullptr);
    EXPECT_EQ(GetGLProcAddress("glQueryCounterNV"), nullptr); // no context lists the NV timer query
    EXPECT_EQ(GetGLProcAddress(""), nullptr);
}
} // namespace
