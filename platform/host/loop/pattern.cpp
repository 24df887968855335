/*
 * Compiles a byte-wise regular expression into a small instruction program and tells whether it
 * matches anywhere in a text. Compile hands the pattern to PatternCompiler, which parses it by
 * recursive descent into a pool of nodes and then walks that tree to write instructions; byte
 * classes go into a side table of 256-bit sets while parsing is still under way. Search runs the
 * program without backtracking: it keeps the set of program positions alive at the current byte,
 * steps them together and adds a fresh start at each text position. A refused pattern leaves an
 * empty program, which matches nothing.
 */
#include "plat/pattern.h"

namespace plat
{
namespace
{
using Bits = std::array<uint64_t, 4>;

void SetBit(Bits& bits, unsigned byte)
{
    // The upper bits of the byte pick one of four words and the lower six the bit in it: 'a' is
    // 97, so word 1, bit 33. The byte must be below 256, and the one being shifted must be 64 bits
    // wide because shifts go up to 63.
    bits[byte >> 6] |= uint64_t(1) << (byte & 63);
}

bool HasBit(const Bits& bits, unsigned byte)
{
    return (bits[byte >> 6] >> (byte & 63)) & 1;
}

Bits Invert(const Bits& bits)
{
    return {~bits[0], ~bits[1], ~bits[2], ~bits[3]};
}

// Both ends are included, so low equal to high gives a set of one byte. The counter is unsigned
// rather than a byte so that the loop can pass 255 and end.
Bits Range(unsigned low, unsigned high)
{
    Bits bits{};
    for (unsigned c = low; c <= high; ++c)
        SetBit(bits, c);
    return bits;
}

Bits Union(const Bits& a, const Bits& b)
{
    return {a[0] | b[0], a[1] | b[1], a[2] | b[2], a[3] | b[3]};
}

// Spelled out as ASCII ranges, so the locale has no say. Letters, digits, the space, control bytes
// and bytes from 0x80 up are outside it; '_' and the backslash are inside.
bool IsPunctuation(unsigned char c)
{
    return (c >= 0x21 && c <= 0x2f) || (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60) ||
           (c >= 0x7b && c <= 0x7e);
}

// The pattern as a tree; nodes live in one pool and name their children by index.
struct Node
{
    enum Kind : uint8_t
    {
        Empty,
        Byte,
        Class,
        Begin,
        End,
        Concat,
        Alternation,
        Repeat,
    };
    Kind kind = Empty;
    uint32_t value = 0; // the byte, or the class's index
    int min = 0, max = 0; // Repeat: max -1 for no bound
    // A Repeat has one child and an Alternation at least two. A Concat may have none, which is how
    // an empty pattern, group or branch is held.
    std::vector<uint32_t> children;
};
} // namespace

// Serves one pattern: Run starts from m_At at 0 and an empty node pool and resets neither. The
// parse methods return false after recording a reason through Error, and their callers pass that
// false straight up to Run.
class PatternCompiler
{
public:
    PatternCompiler(std::string_view text, Pattern& out) : m_Text(text), m_Out(out) {}

    bool Run(std::string& reason)
    {
        if (m_Text.size() > kMaxPatternBytes)
            return Fail(reason, "the pattern is longer than " + std::to_string(kMaxPatternBytes) + " bytes");
        uint32_t root = 0;
        if (!ParseAlternation(0, root))
            return Fail(reason, m_Error);
        // The top level stops at the end of the text or at a ')', since '|' is consumed by
        // ParseAlternation. Leftover text therefore means a ')' that no group was waiting for.
        if (m_At < m_Text.size())
            return Fail(reason, "a ')' without its '('");
        if (!Emit(root))
            return Fail(reason, m_Error);
        // Match goes last, so control that falls off the end of the root's code lands on it. It
        // counts toward the program limit like the other instructions.
        Pattern::Instruction match;
        match.op = Pattern::Instruction::Match;
        if (!Push(match))
            return Fail(reason, m_Error);
        return true;
    }

private:
    bool Fail(std::string& reason, const std::string& text)
    {
        reason = text;
        // A program cut off midway has no Match and may hold jump targets not yet filled in, so it
        // must not reach Search. Emptying it makes Search return false at once.
        m_Out.m_Program.clear();
        m_Out.m_Classes.clear();
        return false;
    }

    bool Error(const std::string& text)
    {
        // The first reason wins, so a later call cannot replace the message closest to the cause.
        if (m_Error.empty())
            m_Error = text;
        return false;
    }

    uint32_t Add(Node node)
    {
        m_Nodes.push_back(std::move(node));
        return static_cast<uint32_t>(m_Nodes.size() - 1);
    }

    // Each class written in the pattern gets its own table entry, but repeated copies share it:
    // [0-9]{3} becomes three Class instructions with the same index.
    uint32_t AddClass(const Bits& bits)
    {
        m_Out.m_Classes.push_back(bits);
        Node node;
        node.kind = Node::Class;
        node.value = static_cast<uint32_t>(m_Out.m_Classes.size() - 1);
        return Add(std::move(node));
    }

    bool AtEnd() const { return m_At >= m_Text.size(); }
    // Reads without a bounds check, so callers test AtEnd first. The cast keeps bytes from 0x80 up
    // positive in comparisons and as class bits.
    unsigned char Peek() const { return static_cast<unsigned char>(m_Text[m_At]); }

    bool ParseAlternation(int depth, uint32_t& result)
    {
        std::vector<uint32_t> branches;
        for (;;)
        {
            uint32_t branch = 0;
            if (!ParseConcatenation(depth, branch))
                return false;
            branches.push_back(branch);
            if (AtEnd() || Peek() != '|')
                break;
            ++m_At;
        }
        // A lone branch is handed back as it is, so only a real choice costs a node and its Split
        // and Jump.
        if (branches.size() == 1)
        {
            result = branches[0];
            return true;
        }
        Node node;
        node.kind = Node::Alternation;
        node.children = std::move(branches);
        result = Add(std::move(node));
        return true;
    }

    // Stops in front of '|' or ')' without consuming it, leaving the caller to decide what it
    // means. Stopping at once is allowed and gives a Concat that emits nothing, as in "(|a)".
    bool ParseConcatenation(int depth, uint32_t& result)
    {
        Node node;
        node.kind = Node::Concat;
        while (!AtEnd() && Peek() != '|' && Peek() != ')')
        {
            uint32_t item = 0;
            if (!ParseRepeat(depth, item))
                return false;
            node.children.push_back(item);
        }
        result = Add(std::move(node));
        return true;
    }

    // A whole number of at most three digits after "{" or ",".
    bool ParseBound(int& value)
    {
        size_t digits = 0;
        value = 0;
        // Four digits keep the value at 9999 or less, so it cannot overflow. A fifth digit stays
        // unread and then fails the caller's check for the closing brace.
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9' && digits < 4)
        {
            value = value * 10 + (Peek() - '0');
            ++m_At;
            ++digits;
        }
        return digits > 0;
    }

    bool ParseRepeat(int depth, uint32_t& result)
    {
        uint32_t atom = 0;
        if (!ParseAtom(depth, atom))
            return false;
        if (AtEnd())
        {
            result = atom;
            return true;
        }
        int min = 0, max = 0;
        const unsigned char c = Peek();
        if (c == '*')
            min = 0, max = -1;
        else if (c == '+')
            min = 1, max = -1;
        else if (c == '?')
            min = 0, max = 1;
        else if (c == '{')
        {
            ++m_At;
            if (!ParseBound(min))
                return Error("'{' needs a count: {n}, {n,} or {n,m}");
            max = min;
            if (!AtEnd() && Peek() == ',')
            {
                ++m_At;
                // With nothing after the comma, -1 stays and means no upper bound: {2,} gives min
                // 2 and max -1, {2} gives 2 and 2. ParseBound overwrites it when a number follows.
                max = -1;
                if (!AtEnd() && Peek() != '}' && !ParseBound(max))
                    return Error("'{' needs a count: {n}, {n,} or {n,m}");
            }
            if (AtEnd() || Peek() != '}')
                return Error("'{' needs a count: {n}, {n,} or {n,m}");
            if (min > kMaxPatternRepeat || max > kMaxPatternRepeat)
                return Error("a count is larger than " + std::to_string(kMaxPatternRepeat));
            if (max >= 0 && max < min)
                return Error("a count range runs backwards");
        }
        else
        {
            result = atom;
            return true;
        }
        // In all four forms m_At now stands on the last character of the repeat: '*', '+', '?' or
        // the closing brace.
        ++m_At;
        // A lazy form finds the same matches here: whether one exists is all a search tells.
        if (!AtEnd() && Peek() == '?')
            ++m_At;
        // Checked after the lazy mark, so "a*?" passes while "a**" and "a*?+" are refused. A group
        // makes the nesting explicit, as in "(a*)*".
        if (!AtEnd() && (Peek() == '*' || Peek() == '+' || Peek() == '?' || Peek() == '{'))
            return Error("a repeat of a repeat");
        Node node;
        node.kind = Node::Repeat;
        node.min = min;
        node.max = max;
        node.children.push_back(atom);
        result = Add(std::move(node));
        return true;
    }

    // An escape after "\": a class (\d, \w, \s and their opposites) or one byte.
    bool ParseEscape(Bits& bits, bool& single, unsigned char& byte)
    {
        if (AtEnd())
            return Error("a '\\' at the end of the pattern");
        const unsigned char c = Peek();
        ++m_At;
        const Bits digits = Range('0', '9');
        Bits word = Union(Union(digits, Range('a', 'z')), Range('A', 'Z'));
        SetBit(word, '_');
        Bits space{};
        for (unsigned s : {' ', '\t', '\n', '\r', '\f', '\v'})
            SetBit(space, s);
        single = false;
        switch (c)
        {
        case 'd': bits = digits; return true;
        // The opposites are taken over all 256 byte values, so \D, \W and \S also accept bytes
        // from 0x80 up.
        case 'D': bits = Invert(digits); return true;
        case 'w': bits = word; return true;
        case 'W': bits = Invert(word); return true;
        case 's': bits = space; return true;
        case 'S': bits = Invert(space); return true;
        case 't': byte = '\t'; break;
        case 'n': byte = '\n'; break;
        case 'r': byte = '\r'; break;
        default:
            // Escaped punctuation stands for itself. Letters and digits without a meaning here,
            // such as \q or \1, are refused instead of being read as plain characters.
            if (!IsPunctuation(c))
                return Error(std::string("an unknown escape '\\") + static_cast<char>(c) + "'");
            byte = c;
        }
        single = true;
        return true;
    }

    // The '[' is already consumed. Members are collected into one set as they are read, and a
    // leading '^' flips the whole set at the end.
    bool ParseClass(uint32_t& result)
    {
        Bits bits{};
        bool negated = false;
        if (!AtEnd() && Peek() == '^')
        {
            negated = true;
            ++m_At;
        }
        bool first = true;
        for (;;)
        {
            if (AtEnd())
                return Error("a '[' without its ']'");
            unsigned char c = Peek();
            // A ']' in first place, also right after '^', is an ordinary member, so "[]]" is the
            // class holding just ']'.
            if (c == ']' && !first)
            {
                ++m_At;
                break;
            }
            first = false;
            ++m_At;
            unsigned char low = c;
            if (c == '\\')
            {
                Bits escaped{};
                bool single = false;
                if (!ParseEscape(escaped, single, low))
                    return false;
                if (!single)
                {
                    // A class escape such as \d cannot begin a range, so a '-' after it is read as
                    // the next member.
                    bits = Union(bits, escaped);
                    continue;
                }
            }
            unsigned char high = low;
            // The '-' makes a range only when something other than ']' follows: "[a-z]" runs from
            // 97 to 122, while in "[a-]" the '-' is left for the next round as a plain member.
            if (m_At + 1 < m_Text.size() && Peek() == '-' && m_Text[m_At + 1] != ']')
            {
                ++m_At;
                high = Peek();
                ++m_At;
                if (high == '\\')
                {
                    Bits escaped{};
                    bool single = false;
                    if (!ParseEscape(escaped, single, high))
                        return false;
                    if (!single)
                        return Error("a range ends in a class");
                }
                if (high < low)
                    return Error("a range runs backwards");
            }
            // Without a range high equals low, and this adds a single byte.
            bits = Union(bits, Range(low, high));
        }
        result = AddClass(negated ? Invert(bits) : bits);
        return true;
    }

    // The caller guarantees a character here that is neither '|' nor ')', so Peek needs no check.
    // A group returns the node of its contents, with no node of its own and nothing captured.
    bool ParseAtom(int depth, uint32_t& result)
    {
        const unsigned char c = Peek();
        ++m_At;
        Node node;
        switch (c)
        {
        case '(':
        {
            // Parsing recurses once per open group and Emit later follows the same tree, so this
            // limit bounds the stack depth of both.
            if (depth + 1 > kMaxPatternNesting)
                return Error("groups are nested deeper than " + std::to_string(kMaxPatternNesting));
            // Only "(?:" is recognised. For another "(?" form the '?' is parsed as the group's
            // first item and refused as having nothing to repeat.
            if (m_At + 1 < m_Text.size() && Peek() == '?' && m_Text[m_At + 1] == ':')
                m_At += 2;
            if (!ParseAlternation(depth + 1, result))
                return false;
            if (AtEnd() || Peek() != ')')
                return Error("a '(' without its ')'");
            ++m_At;
            return true;
        }
        case '[': return ParseClass(result);
        // The inverse of the empty set holds all 256 values, so '.' takes one byte, newline
        // included, and not a whole UTF-8 character.
        case '.': result = AddClass(Invert(Bits{})); return true;
        case '^': node.kind = Node::Begin; break;
        case '$': node.kind = Node::End; break;
        case '*':
        case '+':
        case '?': return Error(std::string("nothing to repeat before '") + static_cast<char>(c) + "'");
        case '{': return Error("a '{' that is not a count after something to repeat");
        case '\\':
        {
            Bits bits{};
            bool single = false;
            unsigned char byte = 0;
            if (!ParseEscape(bits, single, byte))
                return false;
            if (!single)
            {
                result = AddClass(bits);
                return true;
            }
            node.kind = Node::Byte;
            node.value = byte;
            break;
        }
        default:
            node.kind = Node::Byte;
            node.value = c;
        }
        result = Add(std::move(node));
        return true;
    }

    // All instructions pass through here, which keeps the program within kMaxPatternProgram
    // however far nested counts multiply.
    bool Push(const Pattern::Instruction& instruction)
    {
        if (m_Out.m_Program.size() >= kMaxPatternProgram)
            return Error("the pattern is too large (its repeats make more than " +
                         std::to_string(kMaxPatternProgram) + " steps)");
        m_Out.m_Program.push_back(instruction);
        return true;
    }

    uint32_t Here() const { return static_cast<uint32_t>(m_Out.m_Program.size()); }

    bool Emit(uint32_t index)
    {
        using I = Pattern::Instruction;
        // The reference stays valid through the recursion because no nodes are added once parsing
        // is done.
        const Node& node = m_Nodes[index];
        I instruction;
        switch (node.kind)
        {
        case Node::Empty: return true;
        case Node::Byte:
            instruction.op = I::Byte;
            instruction.value = node.value;
            return Push(instruction);
        case Node::Class:
            instruction.op = I::Class;
            instruction.value = node.value;
            return Push(instruction);
        case Node::Begin: instruction.op = I::Begin; return Push(instruction);
        case Node::End: instruction.op = I::End; return Push(instruction);
        case Node::Concat:
            for (uint32_t child : node.children)
                if (!Emit(child))
                    return false;
            return true;
        case Node::Alternation:
        {
            // split a, next; a; jump end; next: split b, next; b; jump end; ... last
            std::vector<uint32_t> jumps;
            for (size_t i = 0; i < node.children.size(); ++i)
            {
                const bool last = i + 1 == node.children.size();
                uint32_t split = 0;
                if (!last)
                {
                    split = Here();
                    instruction.op = I::Split;
                    if (!Push(instruction))
                        return false;
                    m_Out.m_Program[split].x = Here();
                }
                if (!Emit(node.children[i]))
                    return false;
                if (!last)
                {
                    jumps.push_back(Here());
                    instruction.op = I::Jump;
                    if (!Push(instruction))
                        return false;
                    m_Out.m_Program[split].y = Here();
                }
            }
            for (uint32_t jump : jumps)
                m_Out.m_Program[jump].x = Here();
            return true;
        }
        case Node::Repeat:
        {
            const uint32_t child = node.children[0];
            // The required copies come first, by emitting the child again each time. For "a{2,3}":
            // 0 byte a, 1 byte a, 2 split to 3 or 4, 3 byte a, 4 whatever follows.
            for (int i = 0; i < node.min; ++i)
                if (!Emit(child))
                    return false;
            if (node.max < 0)
            {
                // loop: split body, end; body; jump loop
                const uint32_t loop = Here();
                instruction.op = I::Split;
                if (!Push(instruction))
                    return false;
                m_Out.m_Program[loop].x = Here();
                if (!Emit(child))
                    return false;
                instruction.op = I::Jump;
                instruction.x = loop;
                if (!Push(instruction))
                    return false;
                m_Out.m_Program[loop].y = Here();
                return true;
            }
            // Each optional copy may be skipped to the end.
            std::vector<uint32_t> splits;
            for (int i = node.min; i < node.max; ++i)
            {
                splits.push_back(Here());
                instruction.op = I::Split;
                if (!Push(instruction))
                    return false;
                m_Out.m_Program[splits.back()].x = Here();
                if (!Emit(child))
                    return false;
            }
            for (uint32_t split : splits)
                m_Out.m_Program[split].y = Here();
            return true;
        }
        }
        return true;
    }

    std::string_view m_Text;
    Pattern& m_Out;
    size_t m_At = 0;
    std::vector<Node> m_Nodes;
    std::string m_Error;
};

bool Pattern::Compile(std::string_view pattern, Pattern& compiled, std::string& reason)
{
    // Starts from a blank Pattern, so an object can be compiled into again without keeping old
    // instructions or classes.
    compiled = Pattern();
    return PatternCompiler(pattern, compiled).Run(reason);
}

namespace
{
// The threads of one step: program positions in order of arrival, each once.
struct ThreadList
{
    std::vector<uint32_t> positions;
    // Bumping generation in Clear makes all old marks stale at once, without rewriting this array
    // for each text byte.
    std::vector<uint32_t> seen; // the generation in which a position was last added
    uint32_t generation = 0;

    explicit ThreadList(size_t size) : seen(size, 0) { positions.reserve(size); }
    void Clear()
    {
        positions.clear();
        ++generation;
    }
};
} // namespace

bool Pattern::Search(std::string_view text) const
{
    if (m_Program.empty())
        return false;
    using I = Instruction;
    const size_t size = m_Program.size();
    ThreadList current(size), next(size);
    // The marks start at 0, so the generation must start above it, or every position would look
    // already added.
    current.generation = next.generation = 1;
    std::vector<uint32_t> stack;
    // A call expands a position at most once and each pushes at most two more, so with the start
    // this capacity is enough and the stack does not grow.
    stack.reserve(2 * size + 2);
    // Follows the steps that read no byte from `start` at text position `at`; true when
    // they reach the match.
    auto add = [&](ThreadList& list, uint32_t start, size_t at) {
        stack.clear();
        stack.push_back(start);
        while (!stack.empty())
        {
            const uint32_t pc = stack.back();
            stack.pop_back();
            // This also ends loops that read nothing. In "(a*)*b" the path 0, 1, 4 jumps back to 0
            // and stops there. Skipping is right only because all additions to one list use the
            // same text position, so '^' and '$' would be answered the same way again.
            if (list.seen[pc] == list.generation)
                continue;
            list.seen[pc] = list.generation;
            const I& instruction = m_Program[pc];
            switch (instruction.op)
            {
            case I::Jump: stack.push_back(instruction.x); break;
            case I::Split:
                // The order of the two pushes decides only which arm is followed first; the answer
                // is the same either way.
                stack.push_back(instruction.y);
                stack.push_back(instruction.x);
                break;
            case I::Begin:
                if (at == 0)
                    stack.push_back(pc + 1);
                break;
            case I::End:
                if (at == text.size())
                    stack.push_back(pc + 1);
                break;
            case I::Match: return true;
            // Byte and Class wait here for the next text byte, so positions holds no other kind of
            // instruction.
            default: list.positions.push_back(pc);
            }
        }
        return false;
    };
    // The loop has no condition of its own because one more round is needed at the end of the
    // text, where '$' can pass and an empty text is tried.
    for (size_t at = 0;; ++at)
    {
        // A match may start at every position.
        if (add(current, 0, at))
            return true;
        if (at == text.size())
            return false;
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        next.Clear();
        for (uint32_t pc : current.positions)
        {
            const I& instruction = m_Program[pc];
            const bool takes = instruction.op == I::Byte ? instruction.value == byte
                                                         : HasBit(m_Classes[instruction.value], byte);
            // The byte has been read, so what follows is judged at the position after it; this is
            // what lets '$' pass after the last byte.
            if (takes && add(next, pc + 1, at + 1))
                return true;
        }
        // The survivors become the current list together with their marks and generation, so the
        // next fresh start from 0 skips positions already there.
        std::swap(current, next);
    }
}
} // namespace plat
