// Reads the scoped enumerations a tree of C++ sources declares (with the scopes around them
// and their values' names and plain numbers) and checks each is registered with the object
// runtime as an enum with those names; the script API's walk and the game's walk share it.
#pragma once

#include "objrt/class.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace enum_walk
{
namespace fs = std::filesystem;

struct Enumerator
{
    std::string name;
    // Empty when the number could not be worked out; the name is still checked against the runtime
    // then, but the number is not.
    std::optional<int64_t> value;
};

// One declaration as found in the source. The scopes are joined with "::" into the same form the
// runtime is asked for, and the enumerators stay in the order they were declared.
struct DeclaredEnum
{
    std::string cppName;   // "VantaEngine::UI::Image::Type"
    std::string file;
    std::vector<Enumerator> values;
    bool typed = false; // declares its underlying type (`enum class E : int32_t`)
};

// The text with comments, string and character literals and preprocessor lines blanked.
inline std::string Code(const std::string& text)
{
    std::string out(text.size(), ' ');
    std::size_t i = 0;
    bool lineStart = true;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            out[i++] = '\n';
            lineStart = true;
            continue;
        }
        // Directives are recognised after leading spaces too, since spaces do not clear lineStart.
        // Removing them whole matters for macros: a brace inside a #define would upset the brace
        // count in Declarations.
        if (lineStart && c == '#')
        {
            // To the end of the line, with its continuations.
            while (i < text.size() && text[i] != '\n')
            {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n')
                    i += 2;
                else
                    ++i;
            }
            // The index rests on the line end, which the next round copies and which sets
            // lineStart again.
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
            {
                if (text[i] == '\n')
                    out[i] = '\n';
                ++i;
            }
            // For a comment left open this steps past the end of the text; the outer loop's
            // condition then ends the scan.
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            // Raw strings are not used in the API's declarations.
            ++i;
            while (i < text.size() && text[i] != c)
                i += text[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        out[i] = c;
        ++i;
    }
    return out;
}

// Splits blanked code into words, numbers, the pairs "::" and "<<", and single characters for
// everything else. "A=1<<2" becomes A, =, 1, <<, 2, while ">>" comes out as two tokens.
inline std::vector<std::string> Tokens(const std::string& code)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < code.size())
    {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isspace(c))
        {
            ++i;
            continue;
        }
        // Starting one past i makes every token at least one character long, so the loop moves on
        // whatever the character is.
        std::size_t j = i + 1;
        if (std::isalpha(c) || c == '_')
            while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_'))
                ++j;
        else if (std::isdigit(c))
            while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '\''))
                ++j;
        else if ((c == ':' || c == '<') && j < code.size() && code[j] == code[i])
            ++j;
        tokens.push_back(code.substr(i, j - i));
        i = j;
    }
    return tokens;
}

// A value expression of literals, earlier enumerators, unary minus and ~, |, &, << and
// parentheses; nothing when it holds anything else.
class Expression
{
public:
    Expression(const std::vector<std::string>& tokens, const std::map<std::string, int64_t>& known)
        : m_Tokens(tokens), m_Known(known)
    {
    }
    // Reads the whole expression and is meant for one call, as the position is not set back.
    // Leftover tokens make the result empty: "1 + 2" stops after the 1 because no level takes "+",
    // so it is not mistaken for 1.
    std::optional<int64_t> Value()
    {
        std::optional<int64_t> v = Or();
        if (m_At != m_Tokens.size())
            return std::nullopt;
        return v;
    }

private:
    // Each level asks the next tighter one for its operands, in the order of C++: |, then &, then
    // <<, then the unary operators. "1 | 2 << 1" is thus 1 | 4 = 5. Once an operand is empty, the
    // result stays empty all the way up.
    std::optional<int64_t> Or()
    {
        std::optional<int64_t> v = And();
        while (v && Take("|"))
        {
            std::optional<int64_t> r = And();
            v = r ? std::optional<int64_t>(*v | *r) : std::nullopt;
        }
        return v;
    }
    std::optional<int64_t> And()
    {
        std::optional<int64_t> v = Shift();
        while (v && Take("&"))
        {
            std::optional<int64_t> r = Shift();
            v = r ? std::optional<int64_t>(*v & *r) : std::nullopt;
        }
        return v;
    }
    std::optional<int64_t> Shift()
    {
        std::optional<int64_t> v = Unary();
        while (v && Take("<<"))
        {
            std::optional<int64_t> r = Unary();
            // The count must be 0 to 62. A negative count, or one of 64 and more, is undefined in
            // C++ for a 64-bit number, so such an expression gives nothing.
            v = r && *r >= 0 && *r < 63 ? std::optional<int64_t>(*v << *r) : std::nullopt;
        }
        return v;
    }
    std::optional<int64_t> Unary()
    {
        if (Take("-"))
        {
            // Calling itself lets the prefixes stack: "-~1" is -(-2) = 2.
            std::optional<int64_t> v = Unary();
            return v ? std::optional<int64_t>(-*v) : std::nullopt;
        }
        if (Take("~"))
        {
            std::optional<int64_t> v = Unary();
            return v ? std::optional<int64_t>(~*v) : std::nullopt;
        }
        if (Take("("))
        {
            // Parentheses start again at the loosest level; without the closing one there is no
            // value.
            std::optional<int64_t> v = Or();
            return v && Take(")") ? v : std::nullopt;
        }
        // Reached when an operand is missing, as in "1 |" or an empty expression.
        if (m_At >= m_Tokens.size())
            return std::nullopt;
        const std::string& t = m_Tokens[m_At++];
        if (std::isdigit(static_cast<unsigned char>(t[0])))
        {
            std::string digits;
            for (char ch : t)
                if (ch != '\'')
                    digits += ch;
            // stoull does not know the suffixes, and the check that all characters were used would
            // fail on them: "0x10u" is cut to "0x10".
            while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' ||
                                       digits.back() == 'L'))
                digits.pop_back();
            try
            {
                std::size_t used = 0;
                // Base 0 takes the base from the prefix, so "0x10" is 16 and "010" is 8. A number
                // too large for 64 bits throws and ends in the handler below as no value.
                const int64_t v = static_cast<int64_t>(std::stoull(digits, &used, 0));
                return used == digits.size() ? std::optional<int64_t>(v) : std::nullopt;
            }
            catch (...)
            {
                return std::nullopt;
            }
        }
        // Names are looked up among the earlier enumerators of the same enumeration. A qualified
        // name such as Other::A fails here, at "Other".
        auto it = m_Known.find(t);
        return it == m_Known.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    // Moves on only when the token matches, so a level can try one operator after another without
    // losing its place.
    bool Take(const char* token)
    {
        if (m_At < m_Tokens.size() && m_Tokens[m_At] == token)
        {
            ++m_At;
            return true;
        }
        return false;
    }

    // Both are references, so the tokens and the map must outlive the object. The temporary token
    // list passed in Declarations lives until the end of the statement that calls Value, which is
    // long enough.
    const std::vector<std::string>& m_Tokens;
    const std::map<std::string, int64_t>& m_Known;
    std::size_t m_At = 0;
};

// Looking at the first character is enough for whole words made by Tokens. Keywords pass as well,
// so the callers must handle those first.
inline bool IsIdentifier(const std::string& t)
{
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// The scoped enumerations declared in one source, with the C++ scopes around them.
// classMacros names macros whose use `M(Name)` opens the body of a class Name (closed by the
// next unmatched brace).
inline void Declarations(const std::string& file, const std::string& text, std::vector<DeclaredEnum>& out,
                         const std::set<std::string>& classMacros = {})
{
    // Blanking comes first, so that braces and keywords inside comments and strings do not count
    // as scopes or declarations.
    const std::vector<std::string> t = Tokens(Code(text));
    // One entry per open brace: the scope's name ("" for a block that is no named scope).
    std::vector<std::string> scopes;
    std::vector<std::string> pendingNamespace;
    // The last class name seen that still waits for its brace. When it is empty, the next brace
    // opens a function body or another unnamed block.
    std::string pendingClass;
    bool inNamespaceHead = false;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        const std::string& tok = t[i];
        if (classMacros.count(tok) && i + 3 < t.size() && t[i + 1] == "(" && IsIdentifier(t[i + 2]) &&
            t[i + 3] == ")")
        {
            // The macro brings the opening brace itself, so the scope is pushed without seeing
            // one. Skipping three tokens, plus the loop's own step, passes the closing
            // parenthesis.
            scopes.push_back(t[i + 2]);
            pendingClass.clear();
            i += 3;
            continue;
        }
        if (tok == "namespace")
        {
            // A using directive sets this too; the semicolon after it clears it again below.
            inNamespaceHead = true;
            pendingNamespace.clear();
            continue;
        }
        if (inNamespaceHead && IsIdentifier(tok))
        {
            pendingNamespace.push_back(tok);
            continue;
        }
        if (inNamespaceHead && tok == "::")
            continue;
        // The whole declaration is consumed in this branch, so the "class" of "enum class" never
        // reaches the class branch and the enumeration's braces never touch the scopes.
        if (tok == "enum")
        {
            std::size_t j = i + 1;
            const bool scoped = j < t.size() && (t[j] == "class" || t[j] == "struct");
            if (scoped)
                ++j;
            std::string name = j < t.size() && IsIdentifier(t[j]) ? t[j] : std::string();
            const bool typed = j + 1 < t.size() && t[j + 1] == ":";
            // Passes over the underlying type, if there is one, to the body or the semicolon.
            while (j < t.size() && t[j] != "{" && t[j] != ";")
                ++j;
            if (j >= t.size() || t[j] == ";" || !scoped || name.empty())
            {
                // A forward declaration, or an unscoped enumeration of the implementation.
                if (j < t.size() && t[j] == "{")
                {
                    // The skipped body is followed to its matching brace. The outer loop then goes
                    // on after it, with the scopes as they were.
                    int depth = 0;
                    for (; j < t.size(); ++j)
                    {
                        depth += t[j] == "{" ? 1 : t[j] == "}" ? -1 : 0;
                        if (depth == 0)
                            break;
                    }
                }
                i = j;
                continue;
            }
            bool local = false;
            std::string cppName;
            for (const std::string& s : scopes)
            {
                // An unnamed block anywhere around it, such as a function body, makes the
                // enumeration local, and it is not reported. An anonymous namespace is pushed
                // under a placeholder name, so its enumerations are.
                local = local || s.empty();
                cppName += s + "::";
            }
            DeclaredEnum declared{cppName + name, file, {}, typed};
            std::map<std::string, int64_t> known;
            // The number an enumerator without "=" would get: "A, B = 4, C" gives 0, 4 and 5.
            std::optional<int64_t> next = 0;
            std::vector<std::string> item;
            auto finish = [&] {
                // The comma allowed after the last enumerator leaves an empty item, which is no
                // value.
                if (item.empty())
                    return;
                Enumerator e{item[0], std::nullopt};
                if (item.size() > 2 && item[1] == "=")
                    e.value = Expression(std::vector<std::string>(item.begin() + 2, item.end()), known).Value();
                else if (item.size() == 1)
                    e.value = next;
                // Recorded at once, so that a later enumerator can use it, as in "AB = A | B".
                if (e.value)
                    known[e.name] = *e.value;
                // After a number that could not be read the following ones are unknown too, until
                // an enumerator has an expression that can be.
                next = e.value ? std::optional<int64_t>(*e.value + 1) : std::nullopt;
                declared.values.push_back(e);
                item.clear();
            };
            int depth = 0;
            // Commas and braces count only outside parentheses, so "A = f(1, 2), B" is two
            // enumerators and not three.
            for (++j; j < t.size(); ++j)
            {
                if (t[j] == "(")
                    ++depth;
                else if (t[j] == ")")
                    --depth;
                if (depth == 0 && (t[j] == "," || t[j] == "}"))
                {
                    finish();
                    if (t[j] == "}")
                        break;
                    continue;
                }
                item.push_back(t[j]);
            }
            // A local enumeration is read to its end like the others, because the index has to
            // pass its body either way.
            if (!local)
                out.push_back(declared);
            i = j;
            continue;
        }
        if ((tok == "class" || tok == "struct" || tok == "union") && i + 1 < t.size() && IsIdentifier(t[i + 1]))
        {
            // The name survives a base list up to the brace: in "class Foo : public Bar {" it
            // stays Foo. A template parameter such as "class T" is replaced by the real class name
            // that follows.
            pendingClass = t[i + 1];
            ++i;
            continue;
        }
        if (tok == "{")
        {
            if (inNamespaceHead)
            {
                std::string joined;
                for (const std::string& n : pendingNamespace)
                    joined += (joined.empty() ? "" : "::") + n;
                // "namespace a::b {" is pushed as the single entry "a::b", because a single brace
                // closes it.
                scopes.push_back(joined.empty() ? "(anonymous namespace)" : joined);
            }
            else
                scopes.push_back(pendingClass);
            inNamespaceHead = false;
            pendingClass.clear();
            continue;
        }
        if (tok == "}")
        {
            // The check lets a closing brace without a partner pass without popping an empty list.
            if (!scopes.empty())
                scopes.pop_back();
            pendingClass.clear();
            continue;
        }
        if (tok == ";" || tok == "=" || tok == "(" || tok == ")")
        {
            // A namespace alias, a forward declaration, or a class name used in a
            // declaration or parameter list ends what the name would have opened.
            inNamespaceHead = false;
            pendingClass.clear();
        }
    }
}

// Every scoped enumeration the sources under root declare (tests left out), in path order.
inline std::vector<DeclaredEnum> SourceEnumerations(const fs::path& root,
                                                   const std::set<std::string>& classMacros = {})
{
    std::vector<DeclaredEnum> all;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path& p = entry.path();
        const std::string name = p.filename().string();
        // Paths are taken relative to root, so a folder named tests above root excludes nothing,
        // and in the generic form, so the "/" comparisons hold on every platform.
        const std::string relative = fs::relative(p, root).generic_string();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
            continue;
        if (name.find("_test.") != std::string::npos || relative.rfind("tests/", 0) == 0 ||
            relative.find("/tests/") != std::string::npos)
            continue;
        files.push_back(p);
    }
    // A directory walk has no fixed order; sorting keeps the result the same from run to run and
    // machine to machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
    {
        // A file that cannot be opened gives an empty text and so adds no enumerations.
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        Declarations(fs::relative(p, root).generic_string(), text.str(), all, classMacros);
    }
    return all;
}

// The enumeration is registered under its C++ name, as an enum, with each declared value's
// name (and number, where the declaration gives it plainly).
inline void ExpectRegistered(const DeclaredEnum& e)
{
    SCOPED_TRACE(e.cppName + " (" + e.file + ")");
    const objrt::ClassInfo* k = objrt::ClassFromCppName(e.cppName);
    if (k == nullptr)
    {
        // Records the failure and leaves, since the checks below read through k. The caller can
        // still go on to the next enumeration.
        ADD_FAILURE() << "not registered";
        return;
    }
    EXPECT_TRUE(k->isEnum) << "registered, but not as an enum";
    EXPECT_FALSE(k->enumValues.empty()) << "registered without value names";
    // The check goes one way, from the source to the runtime: a registered value that the source
    // does not declare is not reported.
    for (const Enumerator& v : e.values)
    {
        const objrt::EnumValue* named = nullptr;
        for (const objrt::EnumValue& r : k->enumValues)
            if (r.name == v.name)
                named = &r;
        EXPECT_NE(named, nullptr) << "no value named " << v.name;
        // A missing name has already been reported above, and a number the reader could not work
        // out is not compared.
        if (named && v.value)
        {
            EXPECT_EQ(named->value, *v.value) << v.name;
        }
    }
}
} // namespace enum_walk
