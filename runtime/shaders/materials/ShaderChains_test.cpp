// Long chains of shaders that name each other, loaded from files: lookups that nest
// through lazy loading stop at a fixed depth instead of exhausting the stack, and the
// sub-shaders copied along fallback chains stay bounded.
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace materials_test;

namespace
{
std::string ChainName(int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Chain/%05d", index);
    return name;
}

enum class Link
{
    kUsePass, // shader i uses pass "P" of shader i + 1, found by name
    kFallback, // shader i falls back to shader i + 1, found by name
    kBakedUsePass, // as kUsePass, found among the baked dependencies
    kFallbackToPrevious, // shader i falls back to shader i - 1 (already converted when i loads)
};

// A mapper (path id 1) naming every shader, then the shaders (path ids 2 onwards). The
// last shader of a forward chain, and the first of a backward one, holds pass "P".
std::vector<std::pair<int, std::vector<uint8_t>>> ChainLevel(Link link, int count)
{
    std::vector<std::pair<int64_t, std::string>> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(i + 2, ChainName(i));
    std::vector<std::pair<int, std::vector<uint8_t>>> objects;
    objects.emplace_back(ScriptMapper::kClassID, ScriptMapperBytes(names));
    for (int i = 0; i < count; ++i)
    {
        const std::string own = ChainName(i);
        std::string body = R"(SubShader { Pass { Name "P" } })";
        std::vector<int64_t> dependencies;
        switch (link)
        {
        case Link::kUsePass:
        case Link::kBakedUsePass:
            if (i + 1 < count)
                body = R"(SubShader { UsePass ")" + ChainName(i + 1) + R"(/P" })";
            if (link == Link::kBakedUsePass && i + 1 < count)
                dependencies.push_back(i + 3);
            break;
        case Link::kFallback:
            if (i + 1 < count)
                body += R"( Fallback ")" + ChainName(i + 1) + R"(")";
            break;
        case Link::kFallbackToPrevious:
            if (i > 0)
                body += R"( Fallback ")" + ChainName(i - 1) + R"(")";
            break;
        }
        objects.emplace_back(Shader::kClassID, ShaderBytes(R"(Shader ")" + own + R"(" { )" + body + " }", dependencies,
                                                           link == Link::kBakedUsePass));
    }
    return objects;
}

size_t LevelBytes(const std::vector<std::pair<int, std::vector<uint8_t>>>& objects)
{
    size_t bytes = 0;
    for (const auto& object : objects)
        bytes += object.second.size();
    return bytes;
}

ShaderLang::Pass* FirstPass(Shader* shader)
{
    ShaderLangShader* runtime = shader->GetRuntime();
    if (!runtime || runtime->GetSubShaders().Size() == 0 || runtime->GetSubShaders()[0]->GetPassCount() == 0)
        return nullptr;
    return runtime->GetSubShaders()[0]->GetPass(0);
}
} // namespace

TEST_F(MaterialsTest, ShadersThatReferToEachOtherTooDeeplyFindNothingInsteadOfExhaustingTheStack)
{
    // Each shader's conversion loads and converts the next while it runs, so the chain
    // nests as deep as it is long; 8000 shaders make a level of 1.1 MB.
    constexpr int kLong = 8000;
    constexpr int kDepth = 32; // lookups nested deeper find nothing
    struct Case
    {
        Link link;
        int count;
    };
    const Case cases[] = {{Link::kUsePass, 20},  {Link::kUsePass, kLong},      {Link::kFallback, 20},
                          {Link::kFallback, kLong}, {Link::kBakedUsePass, 20}, {Link::kBakedUsePass, kLong}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "link " << static_cast<int>(c.link) << ", " << c.count << " shaders");
        log.Clear();
        StartShaderSystem();
        const auto objects = ChainLevel(c.link, c.count);
        if (c.count == kLong)
        {
            EXPECT_GT(LevelBytes(objects), 900000u);
        }
        Loaded loaded = WriteAndLoad(objects, 1);
        const std::string console = log.ConsoleText();
        const bool tooDeep = console.find("refer to each other more than 32 deep") != std::string::npos;
        EXPECT_EQ(tooDeep, c.count > kDepth);

        auto shader = [&](int index) { return loaded.Get<Shader>(static_cast<size_t>(index) + 1); };
        Shader* last = shader(c.count - 1);
        ASSERT_TRUE(last->IsSupported());
        ShaderLang::Pass* pass = FirstPass(last);
        ASSERT_NE(pass, nullptr);
        if (c.link == Link::kFallback)
        {
            // Shader i converts at depth i (counted from the start of each nested run): its
            // fallbacks are found up to depth 32, so the first holds 33 sub-shaders, the
            // 33rd only its own, and the next run starts over at the 34th.
            for (int i = 0; i < c.count; ++i)
            {
                ASSERT_TRUE(shader(i)->IsSupported()) << i;
                const int tail = c.count - i;
                const int expected = std::min(kDepth + 1 - i % (kDepth + 1), tail);
                ASSERT_EQ(shader(i)->GetRuntime()->GetSubShaders().Size(), static_cast<uint32_t>(expected)) << i;
            }
            EXPECT_EQ(FirstPass(shader(0))->GetName(), "P");
            TearDown();
            SetUp();
            continue;
        }
        // A shader using the passes of one that failed finds none and fails in turn; a
        // chain within the depth shares the one pass all the way up.
        if (c.count <= kDepth)
            for (int i = 0; i < c.count; ++i)
            {
                ASSERT_TRUE(shader(i)->IsSupported()) << i;
                EXPECT_EQ(FirstPass(shader(i)), pass) << i;
            }
        else
        {
            EXPECT_FALSE(shader(0)->IsSupported());
            EXPECT_FALSE(shader(kDepth)->IsSupported());
            EXPECT_EQ(FirstPass(shader(c.count - 2)), pass);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MaterialsTest, FallbackChainsCopyABoundedNumberOfSubShaders)
{
    // Each shader falls back to the one before it, converted already, so nothing nests:
    // every shader would copy the sub-shaders of the whole chain before it. 5600 such
    // shaders make a level of about 0.87 MB (0.55 MB of object data).
    constexpr int kCount = 5600;
    constexpr int kLimit = static_cast<int>(ShaderLangShader::kMaxFallbackSubShaders);
    StartShaderSystem();
    const auto objects = ChainLevel(Link::kFallbackToPrevious, kCount);
    EXPECT_GT(LevelBytes(objects), 500000u);

    BaseAllocator* shaderMemory = GetAllocationManager().AllocatorForLabel(kMemShader);
    ASSERT_NE(shaderMemory, nullptr);
    const size_t before = shaderMemory->GetAllocatedBytes();
    Loaded loaded = WriteAndLoad(objects, 1);
    const size_t after = shaderMemory->GetAllocatedBytes();
    // About 1.8 million copies would be needed without the bound (gigabytes); with it,
    // at most 65 sub-shaders per shader.
    EXPECT_LT(after - before, size_t(64) << 20) << (after - before) / 1024 << " KB";

    // Shader i holds its own sub-shader and the fallback's copies while the fallback holds
    // at most 64; a fallback holding more is not used, and the count starts over.
    ShaderLang::Pass* first = FirstPass(loaded.Get<Shader>(1));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < kCount; ++i)
    {
        auto* shader = loaded.Get<Shader>(static_cast<size_t>(i) + 1);
        ASSERT_TRUE(shader->IsSupported()) << i;
        const int expected = i % (kLimit + 1) + 1;
        const auto& subShaders = shader->GetRuntime()->GetSubShaders();
        ASSERT_EQ(subShaders.Size(), static_cast<uint32_t>(expected)) << i;
        if (i <= kLimit)
        {
            EXPECT_EQ(subShaders[subShaders.Size() - 1]->GetPass(0), first) << i; // the copies share the passes
        }
    }
    EXPECT_NE(log.ConsoleText().find("Shader 'Chain/00065': fallback shader 'Chain/00064' not used, with its own "
                                     "fallbacks it holds more than 64 sub-shaders or 512 passes"),
              std::string::npos);
}

TEST_F(MaterialsTest, PassesTakenFromOtherShadersAreBounded)
{
    // "Test/Big" has one sub-shader of `passes` passes named "P"; one shader falls back to
    // it, another uses its passes by name.
    struct Case
    {
        int passes;
        bool fallbackUsed;
        bool usePassFound;
    };
    const Case cases[] = {{512, true, true}, {513, false, true}, {1024, false, true}, {1025, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passes);
        log.Clear();
        StartShaderSystem();
        std::string big = R"(Shader "Test/Big" { SubShader {)";
        for (int i = 0; i < c.passes; ++i)
            big += R"( Pass { Name "P" })";
        big += " } }";
        Loaded loaded = WriteAndLoad(
            {{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Test/Big"}})},
             {Shader::kClassID, ShaderBytes(big)},
             {Shader::kClassID, ShaderBytes(R"(Shader "Test/Falls" { SubShader { Pass { } } Fallback "Test/Big" })")},
             {Shader::kClassID,
              ShaderBytes(R"(Shader "Test/Uses" { SubShader { UsePass "Test/Big/P" } SubShader { Pass { } } })")}},
            1);
        ShaderLangShader* falls = loaded.Get<Shader>(2)->GetRuntime();
        EXPECT_EQ(falls->GetSubShaders().Size(), c.fallbackUsed ? 2u : 1u);
        EXPECT_EQ(log.ConsoleText().find("fallback shader 'Test/Big' not used") != std::string::npos,
                  !c.fallbackUsed);
        ShaderLangShader* uses = loaded.Get<Shader>(3)->GetRuntime();
        ASSERT_EQ(uses->GetSubShaders().Size(), c.usePassFound ? 2u : 1u);
        EXPECT_EQ(uses->GetSubShaders()[0]->GetPassCount(), c.usePassFound ? c.passes : 1);
        TearDown();
        SetUp();
    }
}
