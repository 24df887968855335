// The bounded pattern matcher of log-triggered script lines: what it finds, what it
// refuses, and that its cost stays bounded on long texts and hostile patterns.
#include "plat/pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// EXPECT_TRUE does not stop the test, so after an unexpected refusal Search still runs and returns
// false on the empty program.
bool Finds(const std::string& pattern, const std::string& text)
{
    plat::Pattern compiled;
    std::string reason;
    EXPECT_TRUE(plat::Pattern::Compile(pattern, compiled, reason)) << pattern << ": " << reason;
    return compiled.Search(text);
}

TEST(PatternTest, FindsWhatTheSyntaxSays)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool found;
    };
    // Some cases rest on a single byte. "[^0-9 ]{3}" fails on "12 ab 3" because its longest run
    // outside digits and spaces is 2. "\\S\\D" fails on "  9" because the only non-space is the
    // last byte. "caf." takes just the first of the two bytes of the accented letter.
    const Case cases[] = {
        {"Loaded level", "Loaded level 0: 239 objects", true},
        {"^Loaded level \\d+: \\d+ objects$", "Loaded level 0: 239 objects", true},
        {"^level", "Loaded level", false},
        {"objects$", "239 objects!", false},
        {"l(a|e)vel", "Loaded level", true},
        {"l(?:a|o)vel", "Loaded level", false},
        {"[A-Z][a-z]+ed", "it Loaded", true},
        {"[^0-9 ]{3}", "12 ab 3", false},
        {"[^0-9 ]{3}", "12 abc", true},
        {"a{2,3}b", "aab", true},
        {"^a{2,3}b", "ab", false},
        {"^a{2,}$", "aaaaaa", true},
        {"x?y+z*$", "yyy", true},
        {"\\.\\*\\(\\[", "a.*([b", true},
        {"\\w+\\s\\W", "word !", true},
        {"\\S\\D", "  9", false},
        {"tab\\there", "tab\there", true},
        {"[\\d.]+s", "took 1.25s", true},
        {"[]]", "a]b", true},
        {"[a-]x", "-x", true},
        {"", "anything", true},
        {"(a*)*b", "aaaa", false},
        {"(|a)+b", "aab", true},
        {"progress 1/3|progress 2/3", "GameInitializingProgress progress 2/3", true},
        {"caf.", "caf\xc3\xa9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Finds(c.pattern, c.text), c.found) << c.pattern << " in " << c.text;
}

TEST(PatternTest, RefusesWhatItCannotBoundOrRead)
{
    struct Case
    {
        // A std::string, unlike in the table above, because the first two patterns are built from
        // the limits, one past each.
        std::string pattern;
        // Matched as a substring, so only this part of the message is pinned.
        const char* reason;
    };
    const Case cases[] = {
        {std::string(plat::kMaxPatternBytes + 1, 'a'), "longer than"},
        {std::string(plat::kMaxPatternNesting + 1, '(') + std::string(plat::kMaxPatternNesting + 1, ')'),
         "nested deeper"},
        {"((a{100}){100}){100}", "too large"},
        {"a{101}", "larger than 100"},
        {"a{3,2}", "backwards"},
        {"a**", "a repeat of a repeat"},
        {"*a", "nothing to repeat"},
        {"a{", "needs a count"},
        {"a{1,x}", "needs a count"},
        {"{1}", "not a count"},
        {"(ab", "without its ')'"},
        {"ab)", "without its '('"},
        {"[ab", "without its ']'"},
        {"[z-a]", "backwards"},
        {"[a-\\d]", "a range ends in a class"},
        {"\\q", "an unknown escape"},
        {"a\\", "at the end"},
    };
    for (const Case& c : cases)
    {
        plat::Pattern compiled;
        std::string reason;
        EXPECT_FALSE(plat::Pattern::Compile(c.pattern, compiled, reason)) << c.pattern;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.pattern << ": " << reason;
        // The three nested counts ask for 1,000,000 copies and are refused with part of the
        // program already written, so this also checks that the part is dropped.
        EXPECT_FALSE(compiled.Search("aaa")) << "a refused pattern finds nothing";
    }
}

// Patterns that make a backtracking matcher take exponential time or deep recursion
// run once over the text here: a long line finishes at once and on a small stack.
TEST(PatternTest, LongTextsAndHostilePatternsStayCheap)
{
    // 262,144 bytes without a 'b' or an 'x', so the patterns below cannot match and Search must
    // read to the end before it says no.
    const std::string line(1 << 18, 'a');
    for (const char* pattern : {"(a*)*b", "(a|aa)+$b", "^(a+)+b", "(.*.*.*.*)*x"})
    {
        plat::Pattern compiled;
        std::string reason;
        // ASSERT ends the test here, since the checks below mean nothing for a refused pattern.
        ASSERT_TRUE(plat::Pattern::Compile(pattern, compiled, reason)) << reason;
        // The longest of the four is the last: four ".*" of 3 instructions each, 2 for the outer
        // loop, the 'x' and Match make 16.
        EXPECT_LE(compiled.ProgramSize(), 64u);
        EXPECT_FALSE(compiled.Search(line)) << pattern;
    }
    // The same nested loop with a match, which can be reported only once '$' passes after the last
    // byte.
    EXPECT_TRUE(Finds("(a*)*$", line));
}
} // namespace
