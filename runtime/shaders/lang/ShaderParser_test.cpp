// The parser over a corpus of shader texts: each text in tests/*.shader is parsed and its
// tree dumped as text beside the expected dump in the .dump file of the same name. Error
// cases check the reports with their lines and the parse results.
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/lang/ParseTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ShaderLang;

namespace
{
std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// An id of -1 stands for no name and prints as "-". Other ids are turned back into their text, so
// the dump files hold names and not index numbers.
std::string Name(int id)
{
    return id == -1 ? "-" : FastPropertyName::FromIndex(id).NameOf();
}

// A value is either a literal or a reference to a property. When a property is set, only its name
// is printed, in brackets, and the number in v.value is left out.
std::string Value(const ParserValue& v)
{
    return v.property == -1 ? Number(v.value) : "[" + Name(v.property) + "]";
}

// A property that supplies the whole colour takes precedence over the four components. Without
// one, each component may still be a literal or a reference of its own, as in "(1,[_G],0,1)".
std::string Color(const ParserColorValue& c)
{
    if (c.property != -1)
        return "[" + Name(c.property) + "]";
    return "(" + Value(c.r) + "," + Value(c.g) + "," + Value(c.b) + "," + Value(c.a) + ")";
}

// Pairs come out in the map's own order, so the comparison with a dump file depends on that order.
// An empty map prints as "{ }".
std::string Tags(const TagMap& tags)
{
    std::string text = "{";
    for (const auto& [key, value] : tags)
        text += " " + TagText(key) + "=" + TagText(value);
    return text + " }";
}

// The width is fixed at eight digits, so 5 prints as 0x00000005. That is ten characters and the
// terminator, which fits the buffer.
std::string Hex(uint32_t word)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08x", word);
    return buffer;
}

// The wording, order and spacing written here are compared byte for byte with the .dump files. Any
// change to this text means that the expected dumps have to be written again.
void DumpState(std::ostream& out, const ParserShaderState& s, const std::string& indent)
{
    out << indent << "name '" << s.name << "' lod " << s.lod << " tags " << Tags(s.tags) << "\n";
    out << indent << "ztest " << Value(s.zTest) << " zwrite " << Value(s.zWrite) << " cull " << Value(s.cull)
        << " alphatest " << Value(s.alphaTestFunc) << " " << Value(s.alphaTestRef) << " alphatomask "
        << Value(s.alphaToMask) << " offset " << Value(s.offsetFactor) << " " << Value(s.offsetUnits) << "\n";
    out << indent << "blend " << Value(s.srcBlend) << " " << Value(s.dstBlend) << " " << Value(s.srcBlendAlpha) << " "
        << Value(s.dstBlendAlpha) << " op " << Value(s.blendOp) << " " << Value(s.blendOpAlpha) << " mask "
        << Value(s.colorMask) << "\n";
    out << indent << "color " << Color(s.color) << " lighting " << s.lighting << " separatespecular "
        << s.separateSpecular << " colormaterial " << s.colorMaterial << " program " << s.gpuProgramID << "\n";
    out << indent << "material " << Color(s.diffuse) << " " << Color(s.ambient) << " " << Color(s.specular) << " "
        << Color(s.emission) << " " << Value(s.shininess) << "\n";
    out << indent << "fog " << s.fogMode << " " << Value(s.fogStart) << " " << Value(s.fogEnd) << " "
        << Value(s.fogDensity) << " " << Color(s.fogColor) << "\n";
    out << indent << "stencil ref " << Value(s.stencilRef) << " masks " << Value(s.stencilReadMask) << " "
        << Value(s.stencilWriteMask);
    // The four values of each stencil entry are printed without labels, in array order, and a bar
    // opens each entry.
    for (const auto& face : s.stencilOp)
        out << " | " << Value(face[0]) << " " << Value(face[1]) << " " << Value(face[2]) << " " << Value(face[3]);
    out << "\n";
    // The channel line is written only when a mask is non-zero, so a state without bindings has no
    // such line in its dump.
    if (s.channels.targetMask || s.channels.sourceMask)
    {
        out << indent << "channels";
        // The index is the target and the stored number is its source, with -1 for a target that
        // has none. A source[2] of 5 prints as "5->2".
        for (int t = 0; t < ParserChannelAssigns::kTargetCount; ++t)
            if (s.channels.source[t] != -1)
                out << " " << s.channels.source[t] << "->" << t;
        out << " sources " << Hex(s.channels.sourceMask) << "\n";
    }
}

// The slot is the position in the pass's array of programs. An empty position holds a null
// pointer, so Dump tests the pointer before it passes the program on by reference.
void DumpProgram(std::ostream& out, int slot, const ParserProgram& program)
{
    out << "      program " << slot << " (" << program.subPrograms.size() << " sub-programs)\n";
    for (const auto& sub : program.subPrograms)
    {
        // Only the first word of the keyword mask is printed, so the comparison covers that word
        // and no further ones.
        out << "        sub '" << sub->text << "' keywords " << Hex(sub->keywords.bits[0]) << "\n";
        for (const ParserProgramParam& p : sub->vectorParams)
            out << "          vector " << p.name << " type " << p.type << " index " << p.index << " count " << p.count << "\n";
        for (const ParserProgramParam& p : sub->matrixParams)
            out << "          matrix " << p.name << " type " << p.type << " index " << p.index << " count " << p.count << "\n";
        for (const ParserTextureParam& p : sub->textureParams)
            out << "          texture " << p.name << " unit " << p.unit << " sampler " << p.sampler << " dim "
                << p.dimension << "\n";
        for (const ParserConstantBuffer& cb : sub->constantBuffers)
        {
            // Members are indented under their buffer to keep them apart from the sub-program's
            // own parameters. Their type is not printed, unlike that of the parameters above.
            out << "          cbuffer " << cb.name << " size " << cb.size << "\n";
            for (const ParserProgramParam& p : cb.vectorParams)
                out << "            vector " << p.name << " index " << p.index << " count " << p.count << "\n";
            for (const ParserProgramParam& p : cb.matrixParams)
                out << "            matrix " << p.name << " index " << p.index << " count " << p.count << "\n";
        }
        for (const ParserNamedIndex& b : sub->constantBufferBindings)
            out << "          bindcb " << b.name << " " << b.index << "\n";
        for (const ParserNamedIndex& b : sub->bufferParams)
            out << "          buffer " << b.name << " " << b.index << "\n";
        // The format is that of the channel line in DumpState, but with one binding to a line and
        // no test of the masks, since unbound targets are skipped one by one.
        for (int t = 0; t < ParserChannelAssigns::kTargetCount; ++t)
            if (sub->channels.source[t] != -1)
                out << "          bind " << sub->channels.source[t] << "->" << t << "\n";
    }
}

// Walks the tree from the top down, in the order the containers hold their entries. It takes a
// reference, so a caller has to rule out a failed parse, whose tree is null, beforehand.
std::string Dump(const ParserShader& shader)
{
    std::ostringstream out;
    out << "shader '" << shader.name << "' fallback '" << shader.fallback << "' off " << shader.fallbackOff
        << " editor '" << shader.customEditor << "'\n";
    for (const auto& [name, target] : shader.dependencies)
        out << "dependency " << name << " = " << target << "\n";
    for (const ParserProperty& p : shader.properties.properties)
    {
        // Four default numbers are printed whatever the kind of the property. A texture property
        // adds its own defaults at the end of the line.
        out << "property " << p.name << " '" << p.description << "' kind " << p.kind << " flags " << p.flags
            << " default (" << Number(p.defaultValue[0]) << "," << Number(p.defaultValue[1]) << ","
            << Number(p.defaultValue[2]) << "," << Number(p.defaultValue[3]) << ")";
        for (const std::string& a : p.attributes)
            out << " [" << a << "]";
        if (p.kind == kPropTexture)
            out << " texture '" << p.textureDefault.defaultTextureName << "' dim " << p.textureDefault.dimension
                << " texgen " << p.textureDefault.texGenMode << " matrix '" << p.textureDefault.matrixName << "'";
        out << "\n";
    }
    for (const auto& sub : shader.subShaders)
    {
        out << "subshader lod " << sub->lod << " tags " << Tags(sub->tags) << "\n";
        for (const auto& base : sub->passes)
        {
            // The kind alone decides the cast. A static_cast makes no check at run time, so the
            // kind must agree with the real type of the object, and whatever is neither a use nor
            // a grab pass is read as a ParserPass.
            if (base->kind == kParserPassUse)
                out << "  usepass '" << static_cast<const ParserUsePass&>(*base).name << "'\n";
            else if (base->kind == kParserPassGrab)
            {
                const auto& grab = static_cast<const ParserGrabPass&>(*base);
                out << "  grabpass '" << grab.name << "' texture '" << grab.textureName << "' tags "
                    << Tags(grab.tags) << "\n";
            }
            else
            {
                const auto& pass = static_cast<const ParserPass&>(*base);
                out << "  pass\n";
                DumpState(out, pass.state, "    ");
                // A stage without a constant colour prints "-", which keeps it distinct from one
                // whose constant is set to (0,0,0,0).
                for (const ParserTextureStage& st : pass.stages)
                    out << "    stage [" << Name(st.texture) << "] matrix " << Name(st.matrix) << " combine "
                        << Hex(st.colorCombiner) << " " << Hex(st.alphaCombiner) << " constant "
                        << (st.hasConstantColor ? Color(st.constantColor) : "-") << "\n";
                // Empty slots are left out, and the printed slot number still tells which position
                // a program was found in.
                for (int slot = 0; slot < kShaderTypeCount; ++slot)
                    if (pass.programs[slot])
                        DumpProgram(out, slot, *pass.programs[slot]);
            }
        }
    }
    return out.str();
}

// Binary mode keeps line ends as they are on disk, which a byte-exact comparison needs. A file
// that can't be opened gives an empty string, so a missing .dump shows up as a failed comparison
// with empty text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The result of one parse. The tree is null when the parse failed, while the errors can hold
// reports beside a usable tree.
struct Parsed
{
    std::unique_ptr<ParserShader> tree;
    ShaderErrors errors;
    std::string errorText;
};

// Joins the reports into one text in the order they are held, one per line, such as "2 error:
// Parse error: syntax error". Tests can then compare the number, order, line and severity of the
// reports in a single step.
Parsed Parse(const std::string& text, int renderer = kGfxRendererOpenGLES20)
{
    Parsed parsed;
    parsed.tree = ParseShaderText(text.data(), text.size(), renderer, parsed.errors);
    for (const ShaderError& e : parsed.errors)
        parsed.errorText += std::to_string(e.line) + (e.warning ? " warning: " : " error: ") + e.message + "\n";
    return parsed;
}
} // namespace

TEST(ShaderParser, CorpusTreesMatchTheirDumps)
{
    const std::filesystem::path folder = VANTA_SHADERLANG_CORPUS;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".shader")
            continue;
        // One test covers the whole folder, so the trace is what names the file in a failure
        // message.
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        Parsed parsed = Parse(ReadFile(entry.path()));
        // Dump needs a tree, so a null one has to stop here. The assertion ends the whole test,
        // and files that come later in the folder are then not checked.
        ASSERT_NE(parsed.tree, nullptr) << parsed.errorText;
        std::filesystem::path expected = entry.path();
        expected.replace_extension(".dump");
        // Reports that leave the tree standing become part of the expected text, so a new or lost
        // warning fails the comparison too.
        const std::string dump = Dump(*parsed.tree) + parsed.errorText;
        // With the variable set, the expected file is replaced first. The temporary stream closes
        // at the end of the statement, so the comparison below reads back what was just written.
        if (std::getenv("VANTA_WRITE_SHADERLANG_DUMPS"))
            std::ofstream(expected, std::ios::binary) << dump;
        EXPECT_EQ(dump, ReadFile(expected));
    }
    // Without this check, a folder with no shader in it would pass.
    EXPECT_GT(count, 0);
}

TEST(ShaderParser, SyntaxErrorsReportTheirLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string errors;
    } cases[] = {
        {"state command in the shader", "Shader \"A\" {\nCull Off\n}", "2 error: Parse error: syntax error\n"},
        {"sub-shader without a pass", "Shader \"A\" { SubShader {\nZWrite Off\n}\n}",
         "3 error: Parse error: syntax error\n"},
        {"properties after a sub-shader",
         "Shader \"A\" { SubShader { Pass { } }\nProperties { } }", "2 error: Parse error: syntax error\n"},
        {"two Properties blocks", "Shader \"A\" { Properties { }\nProperties { } }",
         "2 error: Parse error: syntax error\n"},
        {"mixed tag pair", "Shader \"A\" { SubShader { Tags {\nQueue = \"Geometry\" } Pass { } } }",
         "2 error: Parse error: syntax error\n"},
        {"texture property without options before a colour",
         "Shader \"A\" { Properties {\n_T (\"t\", 2D) = \"white\"\n_C (\"c\", Color) = (1,1,1,1) } }",
         "3 error: Parse error: syntax error\n"},
        {"state command after a texture stage", "Shader \"A\" { SubShader { Pass {\nSetTexture [_T]\nZWrite Off } } }",
         "3 error: Parse error: syntax error\n"},
        {"token after the shader", "Shader \"A\" { } x", "1 error: Parse error: syntax error\n"},
        {"Bind after SetTexture in a sub-program",
         "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture [_T] 2D\nBind \"vertex\" Vertex } } } } }",
         "2 error: Parse error: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.tree, nullptr);
        // The whole text is compared, so a second report following the first would fail the case
        // as well.
        EXPECT_EQ(parsed.errorText, c.errors);
    }
}

TEST(ShaderParser, ProblemsThatLeaveTheParseGoing)
{
    // Program kind errors are reported and the parse goes on.
    Parsed kinds = Parse("Shader \"A\" { SubShader { Pass {\nProgram \"VP\" { }\nProgram \"vp\" { SubProgram { \"one\" } }\n"
                         "Program \"vp\" { SubProgram { \"two\" } } } } }");
    ASSERT_NE(kinds.tree, nullptr);
    EXPECT_EQ(kinds.errorText, "2 error: Shader program had errors\n4 error: Shader program of type 'vp' already exists\n");
    const auto& pass = static_cast<const ParserPass&>(*kinds.tree->subShaders[0]->passes[0]);
    ASSERT_NE(pass.programs[1], nullptr);
    // The second "vp" block is reported as a duplicate and yet takes the place of the first, so
    // the text is "two" and not "one".
    EXPECT_EQ(pass.programs[1]->subPrograms[0]->text, "two");

    // A lexer error after the closing brace is reported; the shader stands.
    Parsed trailing = Parse("Shader \"A\" { }\n/* open");
    EXPECT_NE(trailing.tree, nullptr);
    EXPECT_EQ(trailing.errorText, "2 error: Parse error: Block comment not closed (EOF in comment)\n");
    // Here a stray byte above the ASCII range follows the closing brace. Only the tree is checked,
    // not the wording of any report.
    Parsed high = Parse("Shader \"A\" { }\xC3");
    EXPECT_NE(high.tree, nullptr);

    // An invalid channel binding is reported at line 0 and dropped.
    Parsed binding = Parse("Shader \"A\" { SubShader { Pass { BindChannels { Bind \"normal\", texcoord0\n"
                           "Bind \"tangent\", ATTR3 } } } }");
    ASSERT_NE(binding.tree, nullptr);
    EXPECT_EQ(binding.errorText, "0 error: Invalid channel binding (1 to 5)\n");

    // A byte-order mark is skipped.
    EXPECT_NE(Parse("\xEF\xBB\xBFShader \"A\" { }").tree, nullptr);
    // The temporary result of the parse above is destroyed by now, so the current name has to
    // outlive the tree it came from.
    EXPECT_EQ(CurrentShaderName(), "A");
}

TEST(ShaderParser, NestingPastTheStackLimitExhaustsMemory)
{
    // Each category holds four stack entries; 3,000 nested ones need 12,000.
    std::string text = "Shader \"A\" {";
    for (int i = 0; i < 3000; ++i)
        text += " Category {";
    // The braces are balanced, so depth is the only thing that can make this text fail.
    for (int i = 0; i < 3000; ++i)
        text += " }";
    text += " }";
    Parsed parsed = Parse(text);
    EXPECT_EQ(parsed.tree, nullptr);
    EXPECT_EQ(parsed.errorText, "1 error: Parse error: memory exhausted\n");
    // 1,000 nest fine.
    text = "Shader \"A\" {";
    // These need 4,000 entries, so the two halves of the test place the limit between 4,000 and
    // 12,000.
    for (int i = 0; i < 1000; ++i)
        text += " Category {";
    for (int i = 0; i < 1000; ++i)
        text += " }";
    EXPECT_NE(Parse(text + " }").tree, nullptr);
}

TEST(ShaderParser, SubProgramsForAnotherDeviceAreSkipped)
{
    // The blocks differ in their device lists: one name, several names, none at all, and two names
    // that merely begin with "gles". The fourth also holds a parameter, so skipping a block has to
    // pass over its contents too.
    const std::string text = "Shader \"A\" { SubShader { Pass { Program \"vp\" {\n"
                             "SubProgram \"gles \" { \"a\" }\n"
                             "SubProgram \"d3d9 gles opengl\" { \"b\" }\n"
                             "SubProgram { \"c\" }\n"
                             "SubProgram \"glesdesktop \" { \"d\" Vector 0 [_X] }\n"
                             "SubProgram \"gles3\" { \"e\" } } } } }";
    Parsed es2 = Parse(text, kGfxRendererOpenGLES20);
    ASSERT_NE(es2.tree, nullptr) << es2.errorText;
    const auto& pass = static_cast<const ParserPass&>(*es2.tree->subShaders[0]->passes[0]);
    std::string texts;
    for (const auto& sub : pass.programs[1]->subPrograms)
        texts += sub->text;
    // A list matches when one of its names is the device's whole name, and a block without a list
    // suits each device. "glesdesktop" and "gles3" therefore don't count as "gles", and "d" and
    // "e" drop out.
    EXPECT_EQ(texts, "abc");
    // On OpenGL ES 3 every block survives the parse.
    Parsed es3 = Parse(text, kGfxRendererOpenGLES30);
    ASSERT_NE(es3.tree, nullptr);
    EXPECT_EQ(static_cast<const ParserPass&>(*es3.tree->subShaders[0]->passes[0]).programs[1]->subPrograms.size(), 5u);
}
