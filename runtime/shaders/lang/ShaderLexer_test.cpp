// The scanner on its own: keywords, conditions, numbers, names, strings, comments and
// directives, each case a text and the tokens it gives.
#include "runtime/core/memory/StackAllocator.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/shaders/lang/ParseContext.h"

#include "ShaderParser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShaderLang;

namespace
{
// Tokens as short texts: names of token kinds, with their value where they carry one.
std::string Describe(int token)
{
    // The values are read from the lexer's global `shaderlanglval`, so a token must be described
    // before the next one is scanned and before its text is released. Kinds without a case are
    // shown by number, which is why the tests build strings such as "#" plus COMBINE.
    switch (token)
    {
    case SHADER: return "SHADER";
    case SUBSHADER: return "SUBSHADER";
    case PASS: return "PASS";
    case COLOR: return "COLOR";
    case ZTEST: return "ZTEST";
    case COLORMASK: return "COLORMASK";
    case FOG_: return "FOG";
    case SETTEXTURE: return "SETTEXTURE";
    case TRUE_: return "TRUE";
    case FALSE_: return "FALSE";
    case RANGE: return "RANGE";
    case MODE: return "MODE";
    case BRACKETNAME: return "NAME:" + std::string(shaderlanglval.text);
    case IDENTIFIER: return "ID:" + std::string(shaderlanglval.text);
    case STRING: return "STR:" + std::string(shaderlanglval.text);
    case NUMBER: {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "NUM:%g", shaderlanglval.number);
        return buffer;
    }
    case TEXDIM: return "DIM:" + std::to_string(shaderlanglval.code);
    case COLORMASKVAL: return "MASK:" + std::to_string(shaderlanglval.code);
    case CMPVAL: return "CMP:" + std::to_string(shaderlanglval.code);
    case COMBSRC: return "SRC:" + std::to_string(shaderlanglval.code);
    case FOGMODE: return "FOGMODE:" + std::to_string(shaderlanglval.code);
    case BLENDFACTOR: return "FACTOR:" + std::to_string(shaderlanglval.code);
    default:
        // Single-character tokens are their own character code, so a brace shows up as "{".
        if (token > 0 && token < 256)
            return std::string(1, static_cast<char>(token));
        return "#" + std::to_string(token);
    }
}

struct Scan
{
    std::vector<std::string> tokens;
    int line = 0;
    ShaderErrors errors;
};

// Runs the lexer over a text until it ends, meets a byte it cannot scan, or has given `stopAfter`
// tokens. The last limit keeps a scanner that makes no progress from looping forever; such a
// result has no "END".
Scan ScanText(const std::string& text, size_t stopAfter = 64)
{
    Scan scan;
    ParseContext& context = GetParseContext();
    StackAllocator arena(32768, "ALLOC_TEMP_STRINGS");
    context.arena = &arena;
    context.errors = &scan.errors;
    BeginLexer(text.data(), text.size());
    for (size_t i = 0; i < stopAfter; ++i)
    {
        const int token = shaderlanglex();
        if (token <= 0)
        {
            // Zero is the end of the text, a negative token a byte outside the grammar: 0xC3 read
            // as a signed char is 195 - 256 = -61, hence "BYTE:-61".
            scan.tokens.push_back(token == 0 ? "END" : "BYTE:" + std::to_string(token));
            break;
        }
        scan.tokens.push_back(Describe(token));
        // These three kinds carry text that the caller must release. Describe has already copied
        // it into the token list.
        if (token == BRACKETNAME || token == IDENTIFIER || token == STRING)
            ReleaseText(shaderlanglval.text);
    }
    // The line has to be read before EndLexer closes the scan.
    scan.line = LexerLine();
    EndLexer();
    // Both pointers refer to locals of this function, so they are cleared before the shared
    // context can outlive them.
    context.arena = nullptr;
    context.errors = nullptr;
    return scan;
}

using Tokens = std::vector<std::string>;
} // namespace

// The same word can scan differently by context: "2D" alone is a texture dimension, but inside Fog
// it is the number 2 and the name D. After "ZTest On" SetTexture is a plain name, while after
// "ZTest Always" it is a keyword again.
TEST(ShaderLexer, TokensOfEachCondition)
{
    struct Case
    {
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"SHADER shader Shader Shaders", {"SHADER", "SHADER", "SHADER", "ID:Shaders", "END"}},
        {"SetTexture [_T] { combine Previous Alpha Previous  Alpha }",
         {"SETTEXTURE", "NAME:_T", "{", "#" + std::to_string(COMBINE), "SRC:4", "SRC:0", "ID:Alpha", "}", "END"}},
        {"2D", {"DIM:2", "END"}},
        {"Fog { 2D }", {"FOG", "{", "NUM:2", "ID:D", "}", "END"}},
        {"ColorMask RGBA", {"COLORMASK", "MASK:15", "END"}},
        {"ColorMask rgb", {"COLORMASK", "MASK:14", "END"}},
        {"ColorMask RGBX", {"COLORMASK", "ID:RGBX", "END"}},
        {"ColorMask 0.5", {"COLORMASK", "NUM:0.5", "END"}},
        {"-.5 - .5 1e5 1. 12", {"NUM:-0.5", "-", "NUM:0.5", "NUM:1", "ID:e5", "NUM:1", "NUM:12", "END"}},
        {"[HideInInspector] [a (b), c.d] [1]", {"NAME:HideInInspector", "NAME:a (b), c.d", "[", "NUM:1", "]", "END"}},
        {"ZTest On SetTexture", {"ZTEST", "TRUE", "ID:SetTexture", "END"}},
        {"ZTest Always SetTexture", {"ZTEST", "CMP:8", "SETTEXTURE", "END"}},
        {"Fog { Mode Off } Off", {"FOG", "{", "MODE", "FOGMODE:0", "}", "FALSE", "END"}},
        {"Blend SrcAlpha", {"#" + std::to_string(BLEND), "FACTOR:5", "END"}},
        {"a \xC3 b", {"ID:a", "BYTE:-61"}},
        {std::string("a \0 b", 5), {"ID:a", "END"}},
    };
    for (const Case& c : cases)
    {
        // Names the failing text, as all cases share one expectation.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanText(c.text).tokens, c.tokens);
    }
}

TEST(ShaderLexer, LinesCommentsAndDirectives)
{
    Scan string = ScanText("\"one\ntwo\nthree\" x");
    EXPECT_EQ(string.tokens, (Tokens{"STR:one\ntwo\nthree", "ID:x", "END"}));
    EXPECT_EQ(string.line, 3);

    EXPECT_EQ(ScanText("/* a /* b */ c */ x").tokens, (Tokens{"ID:x", "END"}));
    EXPECT_EQ(ScanText("/* a */").tokens, (Tokens{"END"}));
    Scan open = ScanText("x /* a");
    EXPECT_EQ(open.tokens, (Tokens{"ID:x", "END"}));
    ASSERT_EQ(open.errors.size(), 1u);
    EXPECT_EQ(open.errors.begin()->message, "Parse error: Block comment not closed (EOF in comment)");

    Scan line = ScanText("a\n#line 40\nb");
    EXPECT_EQ(line.tokens, (Tokens{"ID:a", "ID:b", "END"}));
    EXPECT_EQ(line.line, 40);
    Scan crlf = ScanText("a\r\nb\n\rc\rd\ne // x\nf");
    EXPECT_EQ(crlf.line, 6);

    Scan warning = ScanText("#warning   watch this\nx");
    EXPECT_EQ(warning.tokens, (Tokens{"ID:x", "END"}));
    ASSERT_EQ(warning.errors.size(), 1u);
    EXPECT_EQ(warning.errors.begin()->message, "watch this");
    EXPECT_TRUE(warning.errors.begin()->warning);
    EXPECT_EQ(warning.errors.begin()->line, 1);
    Scan bare = ScanText("#warning\nx");
    // Without a message the directive is an error, and "x" on the next line is not scanned any
    // more.
    EXPECT_EQ(bare.tokens, (Tokens{"END"}));
    ASSERT_EQ(bare.errors.size(), 1u);
    EXPECT_EQ(bare.errors.begin()->message, "Parse error: #warning not terminated");
    Scan error = ScanText("#error broken");
    ASSERT_EQ(error.errors.size(), 1u);
    EXPECT_EQ(error.errors.begin()->message, "Parse error: #error not terminated");
}
