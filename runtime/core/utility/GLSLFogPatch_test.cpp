/*
 * Checks the fog patch and its text helpers in two ways. Most tests compare strings, positions or
 * flags with values worked out in advance, so even a changed space or line break in the inserted
 * text fails them. The last test patches copies of sample shader pairs in modes 0 to 3 and both
 * variants, then compiles and links them in an OpenGL ES context. The device's varying count is
 * shared state: VaryingCount sets it for one scope and withdraws the query at the end.
 */
#include "runtime/core/utility/GLSLFogPatch.h"
#include "tests/support/HeadlessGLES.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The Part-independent texts the patch inserts, spelled out once here.
const std::string kPerVertexVaryingVS = "uniform highp vec4 _vanta_FogParams;\nuniform lowp vec4 _vanta_FogColor;\n"
                                        "varying lowp vec4 _vanta_FogColorPreMul;\nvarying lowp vec4 _vanta_FogVar;\n";
// Version 300 texts need out and in where older ones use varying. Names and types must agree
// between the vertex and fragment halves, or the pair does not link.
const std::string kPerVertexOutVS = "uniform highp vec4 _vanta_FogParams;\nuniform lowp vec4 _vanta_FogColor;\n"
                                    "out lowp vec4 _vanta_FogColorPreMul;\nout lowp vec4 _vanta_FogVar;\n";
// No uniforms are declared here: the per-vertex variant hands over the factor and the already
// weighted fog colour, so the fragment shader only multiplies and adds.
const std::string kPerVertexInFS = "in lowp vec4 _vanta_FogColorPreMul;\nin lowp vec4 _vanta_FogVar;\n";
// The factor is a single float and the blend happens per fragment, so _vanta_FogColor is declared
// in the fragment text and one varying is spent instead of two.
const std::string kPerPixelVaryingVS = "uniform highp vec4 _vanta_FogParams;\nvarying lowp float _vanta_FogVar;\n";
const std::string kPerPixelVaryingFS = "uniform lowp vec4 _vanta_FogColor;\nvarying lowp float _vanta_FogVar;\n";
// With x = 0.5 and depth 2 the product is 1, its square 1 and the factor exp2(-1) = 0.5, so half
// of the fog colour is added to half of the fragment's. Setting the factor's alpha to 1 makes the
// premultiplied alpha 0, which leaves the fragment's own alpha unchanged by the blend.
const std::string kExp2PerVertex = "  float _patchFog = _vanta_FogParams.x * gl_Position.z;\n"
                                   "  _patchFog = _patchFog * _patchFog;\n"
                                   "  _vanta_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vanta_FogVar.a = 1.0;\n"
                                   "  _vanta_FogColorPreMul = _vanta_FogColor * (vec4(1.0)-_vanta_FogVar);\n";
// A factor of 1 means no fog and 0 means fog colour only. With z = -0.1, w = 1 and depth 5 the
// result is 0.5; from depth 10 on the clamp holds it at 0.
const std::string kLinearPerPixel =
    "  _vanta_FogVar = clamp (_vanta_FogParams.z * gl_Position.z + _vanta_FogParams.w, 0.0, 1.0);\n";

// The query is a plain function pointer and cannot carry a value, so the count it returns is kept
// here.
int s_MaxVaryings = 0;
int QueryMaxVaryings()
{
    return s_MaxVaryings;
}

// Pretends for one scope that the device has the given number of varying vectors. The destructor
// removes the query, so a count does not leak into later tests; scopes must not be nested, because
// the inner one would leave no query behind.
struct VaryingCount
{
    explicit VaryingCount(int count)
    {
        s_MaxVaryings = count;
        SetMaxVaryingVectorsQuery(&QueryMaxVaryings);
    }
    ~VaryingCount() { SetMaxVaryingVectorsQuery(nullptr); }
};

TEST(GLSLFogPatch, VersionAndInsertPoint)
{
    struct Case
    {
        const char* text;
        int version;
        size_t insertPoint;
    };
    // Insert points are character offsets. In the first row the version line takes 16 characters
    // and each define 12, giving 40. A directive without a line break runs to the end of the text,
    // hence 9 and 8. A leading comment is neither white space nor a directive, so both routines
    // stop at once and answer 0.
    const Case cases[] = {
        {"#version 300 es\n#define A 1\n#define B 2\nin vec4 p;", 300, 40},
        {"  \n# version\t150\nvoid", 150, 17},
        {"// comment\n#version 300 es\nvoid", 0, 0},
        {"#versionx", 0, 9},
        {"#version", 0, 8},
        {"", 0, 0},
        {" \r\n\t", 0, 4},
        {"#define A\r\nattribute", 0, 11},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetGLSLVersion(c.text), c.version) << c.text;
        EXPECT_EQ(FindDeclarationInsertPoint(c.text), c.insertPoint) << c.text;
    }
}

TEST(GLSLFogPatch, TextRoutines)
{
    std::string text = "a.b.a.ba";
    ReplaceAll(text, "a", "aa", 2);
    EXPECT_EQ(text, "a.b.aa.baa"); // not replaced again inside a replacement, nothing before the start
    ReplaceAll(text, "", "x");
    EXPECT_EQ(text, "a.b.aa.baa");

    size_t position = 0;
    // The semicolon is at 5 and the line break characters fill 6 to 8, so the position lands on
    // the y at 9. The next call passes the last semicolon and reaches the end of the text, which
    // counts as false.
    EXPECT_TRUE(SkipPastStatement("x = 1;\r\n\ny;", position));
    EXPECT_EQ(position, 9u);
    EXPECT_FALSE(SkipPastStatement("x = 1;\r\n\ny;", position)); // at the end
    position = 0;
    EXPECT_FALSE(SkipPastStatement("no statement", position));

    bool flag = false;
    EXPECT_TRUE(IsUniformArray("lights[0]", 9, 1, &flag));
    EXPECT_TRUE(flag);
    // The size alone makes this an array; the flag reports only what the name ends in and is
    // therefore cleared.
    EXPECT_TRUE(IsUniformArray("m", 1, 4, &flag));
    EXPECT_FALSE(flag);
    // Starting from true shows that a negative answer writes the flag too. The name is below the
    // minimum of 4 characters, since an index needs at least one character before it.
    flag = true;
    EXPECT_FALSE(IsUniformArray("[0]", 3, 1, &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(IsUniformArray("abcd", 4, 1, nullptr));
}

TEST(GLSLFogPatch, VaryingRoomFollowsTheDeviceCount)
{
    std::string six, seven;
    for (int i = 0; i < 6; ++i)
        six += "varying vec4 v" + std::to_string(i) + ";\n";
    // The comment adds a seventh match: 6 + 2 = 8 fits a count of 8, while 7 + 2 = 9 does not. The
    // searched text ends in a space, so "varyingvarying" below counts as 0 matches.
    seven = six + "// varying in a comment\n";
    {
        VaryingCount device(8);
        EXPECT_TRUE(HasVaryingsForVertexFog(six));
        EXPECT_FALSE(HasVaryingsForVertexFog(seven));
        EXPECT_TRUE(HasVaryingsForVertexFog("varyingvarying"));
    }
    // The scope above has ended and taken its query along; with a count of 0 even 0 + 2 is too
    // many.
    EXPECT_FALSE(HasVaryingsForVertexFog("")); // no device: no room
}

TEST(GLSLFogPatch, PerVertexVersion300PairGetsTheTextsInTheirPlaces)
{
    std::string vs = "#version 300 es\n#define A 1\n#define B 2\nin vec4 _glesVertex;\n"
                     "void main() {\n  gl_Position = _glesVertex;\n  gl_PointSize = 1.0;\n}\n";
    std::string fs = "#version 300 es\nprecision mediump float;\nout mediump vec4 _glesFragColor;\n"
                     "void main() {\n  _glesFragColor = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchShaderFog(vs, fs, kFogExp2, true));
    // The declarations follow the last directive, because #version has to stay first. The fog code
    // comes directly after the statement that sets gl_Position, since it reads the depth from
    // there.
    EXPECT_EQ(vs, "#version 300 es\n#define A 1\n#define B 2\n" + kPerVertexOutVS +
                      "in vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n" + kExp2PerVertex +
                      "  gl_PointSize = 1.0;\n}\n");
    // Only the body is redirected to _patchFragColor; the declaration of _glesFragColor before
    // main keeps its name. The real output is then written once, at the end of the body, when the
    // unfogged colour is final.
    EXPECT_EQ(fs, "#version 300 es\n" + kPerVertexInFS +
                      "precision mediump float;\nout mediump vec4 _glesFragColor;\n"
                      "void main() {\nlowp vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);"
                      "\n  _glesFragColor = _patchFragColor * _vanta_FogVar + _vanta_FogColorPreMul;\n\n}\n");
}

TEST(GLSLFogPatch, PerPixelCommentFirstPairReadsVersionZero)
{
    // The fragment text decides in the per-pixel variant; its comment hides the directive.
    std::string vs = "attribute vec4 v;\nvoid main() {\n  gl_Position = v;\n}\n";
    std::string fs = "// fog\n#version 300 es\nvoid main() {\n  gl_FragColor = vec4(1.0);\n  gl_FragData[0] = vec4(0.5);\n}\n";
    ASSERT_TRUE(PatchShaderFog(vs, fs, kFogLinear, false));
    // Neither text starts with a directive, so both insert points are 0 and the declarations go in
    // front of everything, in the varying spelling.
    EXPECT_EQ(vs, kPerPixelVaryingVS + "attribute vec4 v;\nvoid main() {\n  gl_Position = v;\n" + kLinearPerPixel + "}\n");
    // gl_FragData[0] comes first in the list of outputs; gl_FragColor stays as it is.
    EXPECT_EQ(fs, kPerPixelVaryingFS +
                      "// fog\n#version 300 es\nvoid main() {\nlowp vec4 _patchFragColor;\n\n"
                      "  gl_FragColor = vec4(1.0);\n  _patchFragColor = vec4(0.5);"
                      "\n  _patchFragColor.rgb = mix (_vanta_FogColor.rgb, _patchFragColor.rgb, _vanta_FogVar); "
                      "gl_FragData[0] = _patchFragColor;\n\n}\n");
}

TEST(GLSLFogPatch, FailuresAndModeZero)
{
    const std::string vs = "attribute vec4 v;\nvoid main() {\n  gl_Position = v;\n}\n";
    const std::string fs = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
    struct Case
    {
        std::string vertex;
        std::string fragment;
        bool result;
    };
    const Case cases[] = {
        {"void main() { }", fs, false},                  // no gl_Position
        {"void main() { gl_Position = v; }", fs, true},  // something follows the statement
        {"void main() { gl_Position = v;", fs, false},   // nothing follows it
        {vs, "void main() { color = vec4(1.0); }", false}, // no known output
        // An output named like the array of outputs but declared alone is not one of them.
        {vs, "out mediump vec4 _glesFragData;\nvoid main() {\n  _glesFragData = vec4(0.5);\n}\n", false},
        {vs, "gl_FragColor; void x() {}", false},        // no main
        {vs, "void main() gl_FragColor = v;", false},    // no body
    };
    for (const Case& c : cases)
    {
        // Each case patches its own copies, because a failed call keeps the edits it has made. The
        // rfind below, limited to position 0, is a test for a prefix: the declarations are in
        // place even when gl_Position is never found.
        std::string v = c.vertex, f = c.fragment;
        EXPECT_EQ(PatchShaderFog(v, f, kFogExp, false), c.result) << c.vertex << " | " << c.fragment;
        // The declarations went in either way.
        EXPECT_EQ(v.rfind(kPerPixelVaryingVS, 0), 0u);
    }
    // Fog mode 0: declarations and fragment part, no vertex code.
    std::string v = vs, f = fs;
    ASSERT_TRUE(PatchShaderFog(v, f, kFogDisabled, true));
    EXPECT_EQ(v, kPerVertexVaryingVS + vs);
    EXPECT_NE(f.find("gl_FragColor = _patchFragColor * _vanta_FogVar + _vanta_FogColorPreMul;"), std::string::npos);
    // A body ending right at the brace keeps its last statement whole.
    v = vs;
    // There is no white space between the last semicolon and the brace here, so an insertion one
    // character off would cut the statement or land outside the body.
    f = "void main(){gl_FragColor=vec4(1.0);}";
    ASSERT_TRUE(PatchShaderFog(v, f, kFogLinear, false));
    EXPECT_EQ(f.substr(f.size() - 3), ";\n}");
    EXPECT_NE(f.find("_patchFragColor=vec4(1.0);\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The patched pairs compile and link on the GLES of the machine (Mesa), in an EGL
// context without a window.

class GLES
{
public:
    // Has to succeed before Link is called: Link and Compile are static, but their GL calls need a
    // current context.
    bool Start() { return m_Context.Start(); }

    // The linked program, or 0 with the log in `error`.
    static GLuint Link(const std::string& vertex, const std::string& fragment, std::string& error)
    {
        // Both shaders are compiled even if the first fails, so that the error text holds the logs
        // of both.
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
        GLuint program = 0;
        if (vs && fs)
        {
            program = glCreateProgram();
            glAttachShader(program, vs);
            glAttachShader(program, fs);
            glLinkProgram(program);
            GLint ok = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (!ok)
            {
                char log[2048] = {};
                glGetProgramInfoLog(program, sizeof(log), nullptr, log);
                error += log;
                glDeleteProgram(program);
                program = 0;
            }
        }
        // GL ignores the name 0, so a failed compile needs no branch here. A shader still attached
        // to the program is only marked, and goes away when the program is deleted.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return program;
    }

private:
    static GLuint Compile(GLenum kind, const std::string& text, std::string& error)
    {
        GLuint shader = glCreateShader(kind);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok)
            return shader;
        // Longer logs are cut to the buffer, and the text is appended to what the caller's string
        // already holds.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error += log;
        glDeleteShader(shader);
        return 0;
    }

    vanta::test::HeadlessGLES m_Context{3};
};

TEST(GLSLFogPatch, PatchedPairsCompileOnGLES)
{
    GLES gles;
    ASSERT_TRUE(gles.Start()) << "no GLES context through EGL (surfaceless Mesa)";
    // The device's count, as the GLES device reads it at start.
    GLint maxVaryings = 0;
    glGetIntegerv(GL_MAX_VARYING_VECTORS, &maxVaryings);
    // The vertex texts below contain "varying " at most once, so 1 + 2 = 3 vectors are enough for
    // the room check to hold.
    ASSERT_GT(maxVaryings, 2);
    VaryingCount device(maxVaryings);

    struct Pair
    {
        const char* name;
        std::string vertex;
        std::string fragment;
    };
    const Pair pairs[] = {
        {"GLSL ES 1.00",
         "attribute vec4 _glesVertex;\nvarying lowp vec4 xlv_COLOR;\nuniform highp mat4 glstate_matrix_mvp;\n"
         "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  xlv_COLOR = vec4(1.0);\n}\n",
         "varying lowp vec4 xlv_COLOR;\nvoid main() {\n  gl_FragColor = xlv_COLOR;\n}\n"},
        {"GLSL ES 1.00, gl_FragData",
         "#define SHADER_API_GLES 1\nattribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n",
         "#define SHADER_API_GLES 1\nprecision mediump float;\nvoid main() {\n  gl_FragData[0] = vec4(0.25);\n}\n"},
        {"GLSL ES 3.00",
         "#version 300 es\n#define A 1\n#define B 2\nin vec4 _glesVertex;\nout lowp vec4 xlv_COLOR;\n"
         "void main() {\n  gl_Position = _glesVertex;\n  xlv_COLOR = _glesVertex;\n}\n",
         "#version 300 es\nprecision mediump float;\nin lowp vec4 xlv_COLOR;\nout mediump vec4 _glesFragColor;\n"
         "void main() {\n  _glesFragColor = xlv_COLOR;\n}\n"},
        {"GLSL ES 3.00, _glesFragData",
         "#version 300 es\nin vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n",
         "#version 300 es\nprecision mediump float;\nlayout(location = 0) out mediump vec4 _glesFragData[1];\n"
         "void main() {\n  _glesFragData[0] = vec4(0.5);\n}\n"},
    };
    for (const Pair& pair : pairs)
    {
        std::string error;
        // The unpatched pair is linked first; a failure here lies in the sample text or the driver
        // and not in the patch.
        GLuint original = GLES::Link(pair.vertex, pair.fragment, error);
        ASSERT_NE(original, 0u) << pair.name << ": " << error;
        glDeleteProgram(original);
        bool room = HasVaryingsForVertexFog(pair.vertex);
        EXPECT_TRUE(room) << pair.name;
        for (int mode = 0; mode <= 3; ++mode)
            for (bool perVertex : {false, true})
            {
                // Fresh copies for each round: patching a text twice would insert the declarations
                // twice.
                std::string vs = pair.vertex, fs = pair.fragment;
                ASSERT_TRUE(PatchShaderFog(vs, fs, mode, perVertex)) << pair.name;
                GLuint program = GLES::Link(vs, fs, error);
                ASSERT_NE(program, 0u) << pair.name << " mode " << mode << " per-vertex " << perVertex << ": "
                                       << error << "\n"
                                       << vs << "\n"
                                       << fs;
                // GL answers -1 for a uniform the linked program does not use. Mode 0 adds no fog
                // computation, so nothing reads _vanta_FogParams there and the check is left out.
                if (mode != 0)
                {
                    // The uniforms the device feeds each frame are live in the fog variant.
                    EXPECT_GE(glGetUniformLocation(program, "_vanta_FogParams"), 0) << pair.name << " " << mode;
                    EXPECT_GE(glGetUniformLocation(program, "_vanta_FogColor"), 0) << pair.name << " " << mode;
                }
                glDeleteProgram(program);
            }
    }
}
}
