// The scheduling flags a target adds to libFuzzer's command line.
#include "fuzz/support/GameTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Reads the entry at argc, so the array needs a null slot after its counted words; the strings are
// copies, compared by content.
std::vector<std::string> Line(int argc, char** argv)
{
    EXPECT_EQ(argv[argc], nullptr);
    return std::vector<std::string>(argv, argv + argc);
}

TEST(FuzzSchedulingTest, FlagsAreAddedUnlessTheCommandLineChoosesItsOwn)
{
    struct Case
    {
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    // Any word starting with "-entropic" counts as a choice, so in the third case the scale flag
    // alone keeps both defaults out.
    const Case cases[] = {
        {{"fuzz", "corpus"}, {"fuzz", "corpus", "-entropic=1", "-entropic_scale_per_exec_time=1"}},
        {{"fuzz", "-entropic=0", "corpus"}, {"fuzz", "-entropic=0", "corpus"}},
        {{"fuzz", "-entropic_scale_per_exec_time=0"}, {"fuzz", "-entropic_scale_per_exec_time=0"}},
        {{"fuzz", "-runs=5", "input"}, {"fuzz", "-runs=5", "input", "-entropic=1", "-entropic_scale_per_exec_time=1"}},
    };
    for (const Case& c : cases)
    {
        // The pointers below point into these strings, so the copy must outlive the call and stay
        // unchanged.
        std::vector<std::string> words = c.given;
        std::vector<char*> given;
        for (std::string& w : words)
            given.push_back(w.data());
        given.push_back(nullptr);
        // Counted from the words, since the closing null is not an argument: two words give argc 2
        // and three pointers.
        int argc = static_cast<int>(words.size());
        char** argv = given.data();
        vanta::fuzz::EntropicSchedulingByExecutionTime(&argc, &argv);
        EXPECT_EQ(Line(argc, argv), c.expected);
    }
    // A second target's flags after the first's: the first line stays whole.
    std::string name = "fuzz";
    char* first[] = {name.data(), nullptr};
    int argc = 1;
    char** argv = first;
    vanta::fuzz::WithoutEntropicScheduling(&argc, &argv);
    char** kept = argv;
    const int keptCount = argc;
    // Finds the "-entropic=0" added by the first call and returns early, so argc stays 2 and
    // neither of its own flags appears.
    vanta::fuzz::EntropicSchedulingByExecutionTime(&argc, &argv);
    EXPECT_EQ(Line(keptCount, kept), (std::vector<std::string>{"fuzz", "-entropic=0"}));
    EXPECT_EQ(Line(argc, argv), (std::vector<std::string>{"fuzz", "-entropic=0"}));
}
}
