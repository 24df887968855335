#include "tools/layers/LayerCheck.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const char kRules[] = "intro text\n"
                      "```layers\n"
                      "platform/host:\n"
                      "runtime/core: platform/host\n"
                      "runtime/objects runtime/serialize: runtime/core\n"
                      "runtime/player: runtime/objects\n"
                      "tests: runtime/player\n"
                      "tools/writer: runtime/objects\n"
                      "test-helpers: tests tools/writer\n"
                      "```\n";

class LayerCheckTest : public ::testing::Test
{
protected:
    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(m_Dir / path).parent_path());
        ASSERT_TRUE(vanta::test::WriteFile(m_Dir / path, text));
    }
    std::vector<std::string> Check()
    {
        layers::LayerRules rules;
        std::string error;
        EXPECT_TRUE(layers::ParseLayerRules(kRules, rules, error)) << error;
        return layers::CheckIncludes(m_Dir.Path(), rules);
    }

    vanta::test::TempDir m_Dir;
};
}

TEST_F(LayerCheckTest, DownwardSameLayerAliasAndSystemIncludesPass)
{
    Write("runtime/player/Loop.cpp", "#include \"runtime/player/Loop.h\"\n#include \"runtime/core/files/Log.h\"\n"
                                     "#include \"plat/clock.h\"\n#include <vector>\n#include \"Local.h\"\n");
    Write("runtime/objects/Object.cpp", "#include \"runtime/serialize/PersistentManager.h\"\n");
    Write("runtime/serialize/PersistentManager.cpp", "  #  include \"runtime/objects/Object.h\"\n");
    // Tests may use the test helpers, even a writer above their layer.
    Write("runtime/core/File_test.cpp", "#include \"tests/support/TempDir.h\"\n#include \"tools/writer/W.h\"\n");
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(LayerCheckTest, AnUpwardIncludeFailsNamingFileAndLine)
{
    Write("runtime/core/files/Log.cpp", "// log\n#include \"runtime/core/files/Log.h\"\n\n"
                                        "#include \"runtime/player/PlayerLoop.h\"\n");
    Write("runtime/objects/GameObject.cpp", "#include <objrt/gc.h>\n#include \"tools/writer/W.h\"\n");
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "runtime/core/files/Log.cpp:4: includes \"runtime/player/PlayerLoop.h\" of runtime/player, "
                           "which is not below runtime/core (see LAYERS.md)");
    // An alias of a layer that is not declared at all, and a helper outside a test source.
    EXPECT_NE(problems[1].find("runtime/objects/GameObject.cpp:1:"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("runtime/objects/GameObject.cpp:2: includes \"tools/writer/W.h\""), std::string::npos)
        << problems[2];
}

TEST_F(LayerCheckTest, UndeclaredFoldersAreReported)
{
    Write("runtime/audio/Mixer.cpp", "int x;\n");
    Write("runtime/player/Loop.cpp", "#include \"runtime/text/Font.h\"\n");
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "runtime/audio/Mixer.cpp:1: the folder of this file is not declared in LAYERS.md");
    EXPECT_EQ(problems[1],
              "runtime/player/Loop.cpp:1: includes \"runtime/text/Font.h\" from a folder not declared in LAYERS.md");
}

TEST(LayerRulesTest, MalformedRulesAreRefused)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"no block", "no ```layers block"},
        {"```layers\na: b\n```\n", "layer a sits on b, which is not declared above it"},
        {"```layers\na:\na:\n```\n", "folder a is declared twice"},
        {"```layers\na b\n```\n", "rule 1 has no ':'"},
        {"```layers\na:\ntest-helpers: c\n```\n", "test helper folder c is not declared"},
    };
    for (const Case& c : cases)
    {
        layers::LayerRules rules;
        std::string error;
        EXPECT_FALSE(layers::ParseLayerRules(c.text, rules, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(LayerCheckTest, ALibraryTwiceOnALinkLineIsACycle)
{
    Write("build.ninja", "build bin/a: CXX_EXECUTABLE_LINKER__a_Test a.o\n"
                         "  LINK_LIBRARIES = libx.a  liby.a  libx.a  -lz  -lz\n"
                         "build lib/libx.a: CXX_STATIC_LIBRARY_LINKER__x_Test x.o\n"
                         "build bin/b: CXX_EXECUTABLE_LINKER__b_Test b.o\n"
                         "  LINK_LIBRARIES = libx.a  liby.a\n");
    EXPECT_EQ(layers::CheckLinkLines(m_Dir / "build.ninja"),
              std::vector<std::string>{m_Dir / "build.ninja" + ": bin/a links libx.a 2 times (the libraries form a cycle)"});
}
