#pragma once
// A regular expression whose cost is bounded whatever the pattern and the text: the
// patterns come from script files and the texts are log lines of any length. The
// pattern is compiled to a small program that a Pike virtual machine runs over the
// text once, keeping each program position at most once per byte, so a search takes
// time proportional to the text's length times the program's size and no recursion:
// no backtracking, no stack that grows with the text.
//
// Syntax (bytes, no Unicode classes): literals; "." any byte; "[...]" and "[^...]"
// with ranges and the escapes below; "^" and "$" (start and end of the text);
// "(...)" and "(?:...)" groups; "|"; "*", "+", "?", "{n}", "{n,}", "{n,m}" (n, m up to
// kMaxPatternRepeat); "\d \D \w \W \s \S", "\t \n \r", and "\" before any punctuation
// for that character. Anything else (another escape letter, a lone "{", an unclosed
// group) is refused with a reason.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{
inline constexpr size_t kMaxPatternBytes = 256;
inline constexpr int kMaxPatternNesting = 16;
inline constexpr int kMaxPatternRepeat = 100;
inline constexpr size_t kMaxPatternProgram = 2000;

class Pattern
{
public:
    // False with a reason for a pattern that is refused (too long, too deeply nested,
    // a program too large, bad syntax).
    static bool Compile(std::string_view pattern, Pattern& compiled, std::string& reason);

    // Whether the pattern matches somewhere in the text.
    bool Search(std::string_view text) const;

    size_t ProgramSize() const { return m_Program.size(); }

    struct Instruction
    {
        enum Op : uint8_t
        {
            Byte,     // the byte `value`
            Class,    // a byte of class `value`
            Split,    // go on at `x` and at `y`
            Jump,     // go on at `x`
            Begin,    // at the start of the text
            End,      // at the end of the text
            Match,
        };
        Op op = Match;
        uint32_t value = 0;
        uint32_t x = 0, y = 0;
    };

private:
    std::vector<Instruction> m_Program;
    // 256 bits per class.
    std::vector<std::array<uint64_t, 4>> m_Classes;
    friend class PatternCompiler;
};
} // namespace plat
