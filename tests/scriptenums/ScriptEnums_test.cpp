// Every enumeration the script API declares is registered with the object runtime under
// its C++ type, as an enum, with each of its values' names (and numbers, where the
// declaration gives them plainly; a registration may add second names): the test reads the declarations from the API's sources
// (api/ and its libraries), so an enumeration added later without its registration
// fails here.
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

namespace
{
namespace fs = std::filesystem;

struct Enumerator
{
    std::string name;
    std::optional<int64_t> value;
};

struct DeclaredEnum
{
    std::string cppName;   // "VantaEngine::UI::Image::Type"
    std::string file;
    std::vector<Enumerator> values;
};

// The text with comments, string and character literals and preprocessor lines blanked.
std::string Code(const std::string& text)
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

std::vector<std::string> Tokens(const std::string& code)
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
    std::optional<int64_t> Value()
    {
        std::optional<int64_t> v = Or();
        if (m_At != m_Tokens.size())
            return std::nullopt;
        return v;
    }

private:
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
            v = r && *r >= 0 && *r < 63 ? std::optional<int64_t>(*v << *r) : std::nullopt;
        }
        return v;
    }
    std::optional<int64_t> Unary()
    {
        if (Take("-"))
        {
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
            std::optional<int64_t> v = Or();
            return v && Take(")") ? v : std::nullopt;
        }
        if (m_At >= m_Tokens.size())
            return std::nullopt;
        const std::string& t = m_Tokens[m_At++];
        if (std::isdigit(static_cast<unsigned char>(t[0])))
        {
            std::string digits;
            for (char ch : t)
                if (ch != '\'')
                    digits += ch;
            while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' ||
                                       digits.back() == 'L'))
                digits.pop_back();
            try
            {
                std::size_t used = 0;
                const int64_t v = static_cast<int64_t>(std::stoull(digits, &used, 0));
                return used == digits.size() ? std::optional<int64_t>(v) : std::nullopt;
            }
            catch (...)
            {
                return std::nullopt;
            }
        }
        auto it = m_Known.find(t);
        return it == m_Known.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    bool Take(const char* token)
    {
        if (m_At < m_Tokens.size() && m_Tokens[m_At] == token)
        {
            ++m_At;
            return true;
        }
        return false;
    }

    const std::vector<std::string>& m_Tokens;
    const std::map<std::string, int64_t>& m_Known;
    std::size_t m_At = 0;
};

bool IsIdentifier(const std::string& t)
{
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// The scoped enumerations declared in one source, with the C++ scopes around them.
void Declarations(const std::string& file, const std::string& text, std::vector<DeclaredEnum>& out)
{
    const std::vector<std::string> t = Tokens(Code(text));
    // One entry per open brace: the scope's name ("" for a block that is no named scope).
    std::vector<std::string> scopes;
    std::vector<std::string> pendingNamespace;
    std::string pendingClass;
    bool inNamespaceHead = false;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        const std::string& tok = t[i];
        if (tok == "namespace")
        {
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
        if (tok == "enum")
        {
            std::size_t j = i + 1;
            const bool scoped = j < t.size() && (t[j] == "class" || t[j] == "struct");
            if (scoped)
                ++j;
            std::string name = j < t.size() && IsIdentifier(t[j]) ? t[j] : std::string();
            while (j < t.size() && t[j] != "{" && t[j] != ";")
                ++j;
            if (j >= t.size() || t[j] == ";" || !scoped || name.empty())
            {
                // A forward declaration, or an unscoped enumeration of the implementation.
                if (j < t.size() && t[j] == "{")
                {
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
                local = local || s.empty();
                cppName += s + "::";
            }
            DeclaredEnum declared{cppName + name, file, {}};
            std::map<std::string, int64_t> known;
            std::optional<int64_t> next = 0;
            std::vector<std::string> item;
            auto finish = [&] {
                if (item.empty())
                    return;
                Enumerator e{item[0], std::nullopt};
                if (item.size() > 2 && item[1] == "=")
                    e.value = Expression(std::vector<std::string>(item.begin() + 2, item.end()), known).Value();
                else if (item.size() == 1)
                    e.value = next;
                if (e.value)
                    known[e.name] = *e.value;
                next = e.value ? std::optional<int64_t>(*e.value + 1) : std::nullopt;
                declared.values.push_back(e);
                item.clear();
            };
            int depth = 0;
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
            if (!local)
                out.push_back(declared);
            i = j;
            continue;
        }
        if ((tok == "class" || tok == "struct" || tok == "union") && i + 1 < t.size() && IsIdentifier(t[i + 1]))
        {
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

std::vector<DeclaredEnum> ApiEnumerations()
{
    std::vector<DeclaredEnum> all;
    const fs::path root = fs::path(VANTA_SOURCE_DIR) / "api";
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path& p = entry.path();
        const std::string name = p.filename().string();
        const std::string relative = fs::relative(p, root).generic_string();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
            continue;
        if (name.find("_test.") != std::string::npos || relative.rfind("tests/", 0) == 0 ||
            relative.find("/tests/") != std::string::npos)
            continue;
        files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
    {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        Declarations(fs::relative(p, root).generic_string(), text.str(), all);
    }
    return all;
}

TEST(ScriptEnumTest, TheReaderFindsScopesNamesAndValues)
{
    std::vector<DeclaredEnum> found;
    Declarations("sample.h", R"(
#define NOT_AN_ENUM(x) enum class Hidden { A }
namespace Outer::Inner
{
enum class Forward : int32_t;
// enum class Commented { X };
template <class T> class Box;
class Holder : public Base<int>
{
    OBJRT_CLASS(Holder, Base)
    void Method(class Other* other) { enum class Local { Q }; }
    enum class Nested : int32_t
    {
        First = -1,
        Second,
        Third = 1 << 4,
        Both = Second | Third, // 16 | 0
        Opaque = sizeof(int),
    };
};
enum Plain { P0, P1 };
} // namespace Outer::Inner
namespace
{
enum class Hidden : uint8_t { H = 'x' };
}
)",
                 found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].cppName, "Outer::Inner::Holder::Nested");
    ASSERT_EQ(found[0].values.size(), 5u);
    const std::pair<const char*, std::optional<int64_t>> expected[] = {
        {"First", -1}, {"Second", 0}, {"Third", 16}, {"Both", 16}, {"Opaque", std::nullopt}};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(found[0].values[i].name, expected[i].first);
        EXPECT_EQ(found[0].values[i].value, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(found[1].cppName, "(anonymous namespace)::Hidden");
    ASSERT_EQ(found[1].values.size(), 1u);
    EXPECT_FALSE(found[1].values[0].value) << "a character literal is left unread";
}

TEST(ScriptEnumTest, EveryEnumerationOfTheApiIsRegisteredWithItsValueNames)
{
    const std::vector<DeclaredEnum> declared = ApiEnumerations();
    // The API declares well over a hundred; far fewer means the reader lost its way.
    EXPECT_GT(declared.size(), 120u);
    std::set<std::string> seen;
    for (const DeclaredEnum& e : declared)
    {
        SCOPED_TRACE(e.cppName + " (" + e.file + ")");
        EXPECT_TRUE(seen.insert(e.cppName).second) << "declared twice";
        const objrt::ClassInfo* k = objrt::ClassFromCppName(e.cppName);
        if (k == nullptr)
        {
            ADD_FAILURE() << "not registered";
            continue;
        }
        EXPECT_TRUE(k->isEnum) << "registered, but not as an enum";
        EXPECT_FALSE(k->enumValues.empty()) << "registered without value names";
        for (const Enumerator& v : e.values)
        {
            const objrt::EnumValue* named = nullptr;
            for (const objrt::EnumValue& r : k->enumValues)
                if (r.name == v.name)
                    named = &r;
            EXPECT_NE(named, nullptr) << "no value named " << v.name;
            if (named && v.value)
            {
                EXPECT_EQ(named->value, *v.value) << v.name;
            }
        }
    }
}
} // namespace
