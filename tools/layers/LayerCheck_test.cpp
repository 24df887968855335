/*
 * Tests the layer check on small source trees and ninja files written into a temp folder. A
 * fixture test first writes its files, then calls a check function and compares the returned
 * problem lines, mostly as whole strings, so the wording, line numbers and order of the messages
 * are all pinned here. Tests that need rules for such a tree parse the same kRules block. Two
 * tests go through BuildAndCheck, which configures and compiles a real project, because their
 * input is the dependency records a build leaves behind; the other inputs are handwritten and not
 * compiled.
 */
#include "tools/layers/LayerCheck.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{
// Lowest layer first, since a base has to be declared above the layer that sits on it. Reach is
// transitive: runtime/player names only runtime/objects, yet may also include runtime/serialize,
// runtime/core and platform/host. tests and tools/writer both stand above runtime/objects but not
// on one another, so neither reaches the other by layer. The intro line makes the parser skip text
// before the block. Changing a folder or a base here changes the messages several tests expect.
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

// Gives each test its own temp tree and the steps that turn it into a list of problems. The tree
// has to be complete before Check or BuildAndCheck is called, as both read it from disk at that
// moment.
class LayerCheckTest : public ::testing::Test
{
protected:
    // The ASSERT needs a void function and leaves only this helper when it fails: the test is
    // marked failed but goes on with the file absent.
    void Write(const std::string& path, const std::string& text)
    {
        // A path such as "runtime/core/files/Log.cpp" needs its whole chain of folders before the
        // file can be opened.
        std::filesystem::create_directories(std::filesystem::path(m_Dir / path).parent_path());
        ASSERT_TRUE(vanta::test::WriteFile(m_Dir / path, text));
    }
    // Runs the line check alone, with no build. A parse failure is an EXPECT because ASSERT cannot
    // be used in a function that returns a value, so the check still runs after it.
    std::vector<std::string> Check()
    {
        layers::LayerRules rules;
        std::string error;
        EXPECT_TRUE(layers::ParseLayerRules(kRules, rules, error)) << error;
        return layers::CheckIncludes(m_Dir.Path(), rules);
    }

    // Configures and builds the project written so far with the build's own CMake, ninja and
    // compiler, then checks what each translation unit read.
    std::vector<std::string> BuildAndCheck(size_t expectedUnits)
    {
        const std::string root = m_Dir.Path();
        const std::string build = root + "/build";
        // The single quotes keep a path with spaces as one shell argument. Only standard output is
        // dropped, so configure errors on standard error still show in the test log.
        const std::string configure = std::string("'") + VANTA_CMAKE + "' -S '" + root + "' -B '" + build +
                                      "' -G Ninja '-DCMAKE_MAKE_PROGRAM=" + VANTA_NINJA + "' '-DCMAKE_CXX_COMPILER=" +
                                      VANTA_CXX + "' >/dev/null";
        EXPECT_EQ(std::system(configure.c_str()), 0) << configure;
        // The build has to finish before the records are read: ninja stores the dependencies of an
        // object when it compiles it.
        EXPECT_EQ(std::system(("'" + std::string(VANTA_NINJA) + "' -C '" + build + "' >/dev/null").c_str()), 0);

        layers::LayerRules rules;
        std::string error;
        EXPECT_TRUE(layers::ParseLayerRules(kRules, rules, error)) << error;
        std::string deps;
        EXPECT_TRUE(layers::ReadNinjaDeps(VANTA_NINJA, build, deps));
        std::vector<layers::TranslationUnit> units = layers::ParseNinjaDeps(deps);
        // Guards against an empty pass: if no records were found, there would be no problems
        // either, and a test expecting none would succeed without checking anything.
        EXPECT_EQ(units.size(), expectedUnits);
        return layers::CheckTranslationUnits(root, rules, build + "/build.ninja", units);
    }

    // gtest constructs a new fixture object for each test, so files written by one test are not in
    // the tree of another.
    vanta::test::TempDir m_Dir;
};
}

// None of the included headers is written to disk here, so the runtime/ and tools/ names have to
// be judged by their folder alone.
TEST_F(LayerCheckTest, DownwardSameLayerAliasAndSystemIncludesPass)
{
    Write("runtime/player/Loop.cpp", "#include \"runtime/player/Loop.h\"\n#include \"runtime/core/files/Log.h\"\n"
                                     "#include \"plat/clock.h\"\n#include <vector>\n#include \"Local.h\"\n");
    // runtime/objects and runtime/serialize share one rule line and so one layer; this include and
    // the next one cross between them in both directions.
    Write("runtime/objects/Object.cpp", "#include \"runtime/serialize/PersistentManager.h\"\n");
    // The preprocessor allows blanks before and after the '#', so this is a real include.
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
    // Has to be an ASSERT, since the indexing below would run past the end of a shorter list.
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
    // runtime/player is declared but runtime/text is not. The name starts with a top folder of the
    // tree, so it is not passed over as a system header although Font.h does not exist.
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
        // Fresh for each case, so folders read from one text cannot count as duplicates in the
        // next.
        layers::LayerRules rules;
        std::string error;
        EXPECT_FALSE(layers::ParseLayerRules(c.text, rules, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(LayerCheckTest, ALibraryTwiceOnALinkLineIsACycle)
{
    // bin/a repeats libx.a and is reported, while its repeated -lz is not, being a flag and not a
    // library file. lib/libs.so repeats lib/libt.so and is reported, but the repeated
    // /usr/lib/libz.so, an absolute path outside the build, is not. bin/b lists each library once,
    // and the static library has no link line to check.
    Write("build.ninja", "build bin/a: CXX_EXECUTABLE_LINKER__a_Test a.o\n"
                         "  LINK_LIBRARIES = libx.a  liby.a  libx.a  -lz  -lz\n"
                         "build lib/libx.a: CXX_STATIC_LIBRARY_LINKER__x_Test x.o\n"
                         "build bin/b: CXX_EXECUTABLE_LINKER__b_Test b.o\n"
                         "  LINK_LIBRARIES = libx.a  liby.a\n"
                         "build lib/libs.so: CXX_SHARED_LIBRARY_LINKER__s_Test s.o\n"
                         "  LINK_LIBRARIES = lib/libt.so  /usr/lib/libz.so  lib/libu.so  lib/libt.so  /usr/lib/libz.so\n");
    // The '/' binds tighter than the '+', so the file path is formed first and the message text is
    // appended to it.
    EXPECT_EQ(layers::CheckLinkLines(m_Dir / "build.ninja"),
              (std::vector<std::string>{
                  m_Dir / "build.ninja" + ": bin/a links libx.a 2 times (the libraries form a cycle)",
                  m_Dir / "build.ninja" + ": lib/libs.so links lib/libt.so 2 times (the libraries form a cycle)"}));
}

TEST_F(LayerCheckTest, IncludesAreFoundAsTheCompilerFindsThem)
{
    // These headers do exist, so the lookup on disk is tested here and not only the fallback by
    // folder name.
    Write("runtime/player/PlayerLoop.h", "#pragma once\n");
    Write("runtime/core/files/Path.h", "#pragma once\n");
    Write("platform/host/include/plat/clock.h", "#pragma once\n");
    // An angle-bracket tree path and paths relative to the including file point upward; a
    // quoted name beside it and an include root's header do not.
    Write("runtime/core/files/Log.cpp", "#include <runtime/player/PlayerLoop.h>\n"
                                        "#include \"../../player/PlayerLoop.h\"\n"
                                        "#include \"Path.h\"\n"
                                        "#include <plat/clock.h>\n"
                                        "#include <vector>\n");
    // Three steps up from runtime/core/files reach the root, and the rest leads down to
    // runtime/player. The message repeats the include as written, not the resolved path.
    Write("runtime/core/files/Up.cpp", "#include \"../../../runtime/player/PlayerLoop.h\"\n");
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "runtime/core/files/Log.cpp:1: includes \"runtime/player/PlayerLoop.h\" of runtime/player, "
                           "which is not below runtime/core (see LAYERS.md)");
    EXPECT_EQ(problems[1], "runtime/core/files/Log.cpp:2: includes \"../../player/PlayerLoop.h\" of runtime/player, "
                           "which is not below runtime/core (see LAYERS.md)");
    EXPECT_EQ(problems[2], "runtime/core/files/Up.cpp:1: includes \"../../../runtime/player/PlayerLoop.h\" of "
                           "runtime/player, which is not below runtime/core (see LAYERS.md)");

    EXPECT_EQ(layers::ResolveInclude(m_Dir.Path(), "runtime/core/files/Log.cpp", "Path.h", true),
              "runtime/core/files/Path.h");
    // The angle form does not look beside the including file, so the name found one call earlier
    // now counts as a system header.
    EXPECT_EQ(layers::ResolveInclude(m_Dir.Path(), "runtime/core/files/Log.cpp", "Path.h", false), "");
    EXPECT_EQ(layers::ResolveInclude(m_Dir.Path(), "runtime/core/files/Log.cpp", "plat/clock.h", false),
              "platform/host/include/plat/clock.h");
    // Three of the four steps up reach the root and the fourth leaves it, so the result is empty
    // like that of a system header.
    EXPECT_EQ(layers::ResolveInclude(m_Dir.Path(), "runtime/core/files/Log.cpp", "../../../../etc/passwd", true), "");
}

// core (layer of runtime/core) and player order each other in the ninja text, so the same pair is
// seen from both sides: only the direction from core up to player is a problem. core also lists
// gtest, which has no object rules here and hence no layer, and it must add no line.
TEST_F(LayerCheckTest, ALibraryLinkingUpwardFailsNamingTheTarget)
{
    const std::string root = m_Dir.Path();
    // The same build with static and with shared libraries.
    for (const std::string kind : {"STATIC", "SHARED"})
    {
        // Names the round in failure messages, as both rounds run the same expectation.
        SCOPED_TRACE(kind);
        // The suffix has to agree with the linker rule name chosen by kind, so that each library
        // output looks as it would in a real build.
        const std::string ext = kind == "STATIC" ? ".a" : ".so";
        // As CMake writes it: object rules with their source and owner, and each target's
        // object-order rule listing the libraries it links.
        Write("build/build.ninja",
              "build runtime/core/CMakeFiles/core.dir/Log.cpp.o: CXX_COMPILER__core_Test " + root +
                  "/runtime/core/Log.cpp || cmake_object_order_depends_target_core\n"
                  "build runtime/player/CMakeFiles/player.dir/Loop.cpp.o: CXX_COMPILER__player_Test " +
                  root + "/runtime/player/Loop.cpp || cmake_object_order_depends_target_player\n"
                         "build runtime/core/CMakeFiles/core_tests.dir/Log_test.cpp.o: CXX_COMPILER__core_tests_Test " +
                  root + "/runtime/core/Log_test.cpp || cmake_object_order_depends_target_core_tests\n"
                         "build tools/writer/CMakeFiles/writer.dir/W.cpp.o: CXX_COMPILER__writer_Test " +
                  root + "/tools/writer/W.cpp || cmake_object_order_depends_target_writer\n"
                         "build runtime/core/libcore" + ext + ": CXX_" + kind + "_LIBRARY_LINKER__core_Test a.o\n"
                         "build runtime/player/libplayer" + ext + ": CXX_" + kind + "_LIBRARY_LINKER__player_Test b.o\n"
                         "build tools/writer/libwriter" + ext + ": CXX_" + kind + "_LIBRARY_LINKER__writer_Test c.o\n"
                         "build bin/core_tests: CXX_EXECUTABLE_LINKER__core_tests_Test d.o\n"
                         "build cmake_object_order_depends_target_core: phony || cmake_object_order_depends_target_player "
                         "cmake_object_order_depends_target_gtest\n"
                         "build cmake_object_order_depends_target_player: phony || cmake_object_order_depends_target_core\n"
                         "build cmake_object_order_depends_target_core_tests: phony || "
                         "cmake_object_order_depends_target_core cmake_object_order_depends_target_writer\n"
                         "build cmake_object_order_depends_target_writer: phony || cmake_object_order_depends_target_core\n");
        layers::LayerRules rules;
        std::string error;
        ASSERT_TRUE(layers::ParseLayerRules(kRules, rules, error)) << error;
        // The library core links player: reported. player links core, and core's test program
        // links the writer above it: both allowed.
        EXPECT_EQ(layers::CheckLinkDependencies(root, rules, root + "/build/build.ninja"),
                  std::vector<std::string>{root + "/build/build.ninja: library core (runtime/core) links player "
                                                  "(runtime/player), which is not below runtime/core (see LAYERS.md)"});
    }
}

// Every way of reaching a header above the file's layer that a line-by-line reading
// misses: the compiler's own dependency records catch each one.
TEST_F(LayerCheckTest, WhatTheCompilerReadsIsCheckedWhateverTheIncludeForm)
{
    // Holds the quotes as well, so the same text works after an #include and as the body of a
    // macro.
    const std::string up = "\"runtime/player/PlayerLoop.h\"";
    Write("LAYERS.md", kRules);
    Write("runtime/player/PlayerLoop.h", "#pragma once\nint PlayerLoop();\n");
    // A source including this helper also reads PlayerLoop.h through it, which is why Helpers.cpp
    // gets two read problems below.
    Write("tests/support/Helper.h", "#pragma once\n#include " + up + "\n");
    Write("runtime/core/Clean.h", "#pragma once\nint Clean();\n");
    // The control case: a header of its own layer and a system header outside the tree give no
    // problem.
    Write("runtime/core/Clean.cpp", "#include \"runtime/core/Clean.h\"\n#include <vector>\n");
    // The header name appears only after macro expansion; the #include line itself holds just
    // LOOP_HEADER.
    Write("runtime/core/Macro.cpp", "#define LOOP_HEADER " + up + "\n#include LOOP_HEADER\n");
    // The backslash joins the two lines before directives are read, so neither physical line is a
    // complete include.
    Write("runtime/core/Continued.cpp", "#include \\\n  " + up + "\n");
    Write("runtime/core/Commented.cpp", "#include /* the loop */ " + up + "\n");
    // "%:" is the standard alternative spelling of '#'.
    Write("runtime/core/Digraph.cpp", "%:include " + up + "\n");
    // The upward include is in the .inc file, but the problem is expected under Inc.cpp, the
    // source whose compile read it. Wrapper.hh and Hh.cpp work the same way.
    Write("runtime/core/Parts.inc", "#include " + up + "\n");
    Write("runtime/core/Inc.cpp", "#include \"Parts.inc\"\n");
    Write("runtime/core/Wrapper.hh", "#include " + up + "\n");
    Write("runtime/core/Hh.cpp", "#include \"Wrapper.hh\"\n");
    // The target is relative to the link's own folder, so it leads from runtime/core to
    // runtime/player. The expected message names the target, so the link has to be followed before
    // a layer is chosen. The call does not create folders, so it must come after a Write into
    // runtime/core.
    std::filesystem::create_symlink("../player/PlayerLoop.h", m_Dir / "runtime/core/Loop.h");
    Write("runtime/core/Link.cpp", "#include \"Loop.h\"\n");
    // Compiled into the library, so production code, though its folder says test.
    Write("runtime/core/tests/Helpers.cpp", "#include \"tests/support/Helper.h\"\n");
    // The recursive glob also takes in runtime/core/tests/Helpers.cpp, which makes it part of the
    // library. It runs at configure time, so every source must be written before BuildAndCheck.
    Write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(layers_probe CXX)\n"
                            "file(GLOB_RECURSE sources runtime/core/*.cpp)\n"
                            "add_library(core STATIC ${sources})\n"
                            "target_include_directories(core PRIVATE ${CMAKE_SOURCE_DIR})\n");
    // Nine .cpp files lie under runtime/core: Clean, the seven listed below and tests/Helpers. A
    // new source there raises this number.
    std::vector<std::string> problems = BuildAndCheck(9);

    const std::string reads = ": reads runtime/player/PlayerLoop.h of runtime/player, which is not below "
                              "runtime/core (see LAYERS.md)";
    std::vector<std::string> expected;
    for (const char* file : {"Commented", "Continued", "Digraph", "Hh", "Inc", "Link", "Macro"})
        expected.push_back(std::string("runtime/core/") + file + ".cpp" + reads);
    // Helpers.cpp gives three lines: one for its place in a library, then one for each file it
    // reads above runtime/core.
    expected.push_back("runtime/core/tests/Helpers.cpp: a source under a tests/ folder is compiled into the library "
                       "core (production code never sits under tests/)");
    expected.push_back("runtime/core/tests/Helpers.cpp" + reads);
    expected.push_back("runtime/core/tests/Helpers.cpp: reads tests/support/Helper.h of tests, which is not below "
                       "runtime/core (see LAYERS.md)");
    // The lists are compared element by element; sorting frees the expected one from the order of
    // the pushes above.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(problems, expected);
}

TEST_F(LayerCheckTest, AUnitySourceIsCheckedAsTheSourcesItIncludes)
{
    // A whole directive with its newline, unlike the bare header name in the test before.
    const std::string up = "#include \"runtime/player/PlayerLoop.h\"\n";
    Write("LAYERS.md", kRules);
    Write("runtime/player/PlayerLoop.h", "#pragma once\nint PlayerLoop();\n");
    Write("runtime/core/Clean.cpp", "int Clean() { return 1; }\n");
    // PlayerLoop has no definition anywhere, which is fine because a static library is archived
    // without resolving symbols.
    Write("runtime/core/Upward.cpp", up + "int Upward() { return PlayerLoop(); }\n");
    Write("runtime/objects/Fine.cpp", "int Fine() { return 2; }\n");
    Write("runtime/objects/AlsoFine.cpp", "int AlsoFine() { return 3; }\n");
    // A test program's unity source of test sources is held to the line pass only.
    Write("tests/a_test.cpp", up);
    Write("tests/b_test.cpp", "int B() { return 4; }\n");
    Write("tests/main.cpp", "int main() { return 0; }\n");
    // The unity setting merges each target's sources into one generated file, so seven sources
    // compile as three units. include_directories comes last but still applies to the targets
    // already added in the same list file.
    Write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(layers_probe CXX)\n"
                            "set(CMAKE_UNITY_BUILD ON)\n"
                            "add_library(core STATIC runtime/core/Clean.cpp runtime/core/Upward.cpp)\n"
                            "add_library(objects STATIC runtime/objects/Fine.cpp runtime/objects/AlsoFine.cpp)\n"
                            "add_executable(probe_tests tests/a_test.cpp tests/b_test.cpp tests/main.cpp)\n"
                            "include_directories(${CMAKE_SOURCE_DIR})\n");
    // The unity file lies in the build folder and has no layer of its own, so the unit is named by
    // the sources it includes, joined with " + ". The records belong to the whole unit, so
    // Clean.cpp is named beside Upward.cpp although only the latter has the include.
    EXPECT_EQ(BuildAndCheck(3), (std::vector<std::string>{
                                    "runtime/core/Clean.cpp + runtime/core/Upward.cpp: reads runtime/player/PlayerLoop.h "
                                    "of runtime/player, which is not below runtime/core (see LAYERS.md)"}));
}
