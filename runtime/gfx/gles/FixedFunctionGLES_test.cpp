/*
 * Checks how fixed-function state becomes a key, how a key becomes GLSL text, and how the
 * resulting shaders and programs are compiled, linked and cached. A builder fills eight texture
 * units and an input record, and its key goes to the text generators or to the cache's
 * FindOrCreate. The text and key tests compare strings and fields without a GL context. The
 * program tests share a fixture that starts a headless context and a device; it changes
 * process-wide state (capabilities, function table, caches), which has to be put back after each
 * test.
 */
#include "runtime/gfx/gles/FixedFunctionGLES.h"

#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using gles_test::GLCallCounter;

// Combine words: scale 1, argument 0 the texture, argument 1 the previous stage.
constexpr uint32_t kModulate = 0x01010100u; // texture * prev
constexpr uint32_t kReplace = 0x01010000u;  // texture

// Packs a two-argument combiner word. A source takes two bits with its modifier directly above,
// and nothing is masked, so a source above 3 would spill into the modifier. Sources are 0 previous
// stage, 1 texture, 2 environment colour, 3 vertex colour; modifiers are 0 plain, 1 alpha, 2 one
// minus, 3 one minus alpha. Word(2, 1, 0, 3, 1) gives 0x01010207: texture plus vertex alpha.
uint32_t Word(int op, int src0, int mod0, int src1, int mod1, uint32_t scale = 1)
{
    return (scale << 24) | (static_cast<uint32_t>(mod0) << 18) | (static_cast<uint32_t>(src0) << 16) |
           (static_cast<uint32_t>(op) << 8) | (static_cast<uint32_t>(mod1) << 2) | static_cast<uint32_t>(src1);
}

// A three-argument word: function (0 lerp, 1 multiply-add, 2 unsupported, 3 multiply-subtract).
uint32_t Word3(int function, int src0, int src1, int src2)
{
    // Bit 15 marks the three-argument form; bits 13 and 14 hold the function. The third source
    // supplies its alpha as the factor: Word3(1, 1, 0, 2) gives 0x0101A200 and reads as texture *
    // environment alpha + previous.
    return (1u << 24) | (static_cast<uint32_t>(src0) << 16) | 0x8000u | (static_cast<uint32_t>(function) << 13) |
           (static_cast<uint32_t>(src2) << 8) | static_cast<uint32_t>(src1);
}

// The settings of one texture stage as a test states them. A default Stage modulates a 2D texture
// with the previous stage, with no generated coordinates and no matrix.
struct Stage
{
    uint32_t color = kModulate;
    uint32_t alpha = kModulate;
    int texGen = 0;
    int dimension = kTexDim2D;
    // Has to agree with the unit's matrix; Stages changes the matrix when this is false.
    bool identity = true;
    bool projected = false;
};

// Collects state for one key. Builders are copied and moved by the tests, so the pointer to the
// units is set in Key and not stored here, where a copy would still point at the original's array.
struct KeyBuilder
{
    FixedFunctionInputGLES input;
    TextureUnitStateGLES units[8];
    int fog = 0;

    KeyBuilder()
    {
        // Units that Stages does not reach still need defined contents, since a test may raise the
        // unit count without describing stages.
        for (TextureUnitStateGLES& u : units)
            InitTextureStageState(u);
    }
    // Fills the units from index 0 and sets the unit count to the list's length. The list may hold
    // at most eight stages, the size of the array; there is no check.
    KeyBuilder& Stages(std::initializer_list<Stage> stages)
    {
        int i = 0;
        for (const Stage& s : stages)
        {
            units[i].colorCombiner = s.color;
            units[i].alphaCombiner = s.alpha;
            units[i].dimension = s.dimension;
            SetTexGenMode(units[i], s.texGen);
            units[i].identity = s.identity;
            units[i].projected = s.projected;
            // Element 12 is the x translation in column-major order, so the matrix really differs
            // from identity, as the flag says.
            if (!s.identity)
                units[i].matrix[12] = 0.5f;
            ++i;
        }
        input.unitCount = i;
        return *this;
    }
    // The key of the state (the stages are always this builder's own).
    FixedFunctionStateGLES Key() const
    {
        // Works on a copy so that Key stays const and can be called repeatedly while the builder
        // is changed between calls.
        FixedFunctionInputGLES in = input;
        in.units = units;
        FixedFunctionStateGLES key;
        BuildFixedFunctionState(in, fog, key);
        return key;
    }
};

// Compared byte for byte, so the indentation of the first line and the run of spaces after "color"
// count. With an identity matrix the coordinate is passed straight through as mediump, and no
// matrix uniform is declared.
const char kLitVertex200[] = "    uniform highp mat4 glstate_matrix_mvp;\n"
                             "attribute highp vec4 _glesVertex;\n"
                             "attribute mediump vec3 _glesNormal;\n"
                             "attribute lowp vec4 _glesColor;\n"
                             "varying lowp vec4 v_color;\n"
                             "attribute mediump vec4 _glesMultiTexCoord0;\n"
                             "varying mediump vec2 v_texCoord0;\n"
                             "struct LightModelParameters {\n"
                             "    vec4 ambient;\n"
                             "};\n"
                             "struct MaterialParameters {\n"
                             "    vec4 emission;\n"
                             "    vec4 ambient;\n"
                             "    vec4 diffuse;\n"
                             "    vec4 specular;\n"
                             "    float shininess;\n"
                             "};\n"
                             "uniform LightModelParameters _glesLightModel;\n"
                             "uniform MaterialParameters _glesFrontMaterial;\n"
                             "\n"
                             "void main()\n"
                             "{\n"
                             "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                             "    vec4 vertexColor = _glesColor;\n"
                             "    v_texCoord0 = _glesMultiTexCoord0.xy;\n"
                             "    vec3 color        = _glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb "
                             "* _glesLightModel.ambient.rgb;\n"
                             "    float alpha = _glesFrontMaterial.diffuse.a;\n"
                             "    v_color = vec4(color, alpha);\n"
                             "}\n";

// The combiner block reads v_color as "prev" because stage 0 has no earlier stage. The float
// vectors carry their own precision, which matters because GLSL ES gives fragment floats no
// default.
const char kLitFragment200[] = "varying lowp vec4 v_color;\n"
                               "varying mediump vec2 v_texCoord0;\n"
                               "uniform sampler2D u_sampler0;\n"
                               "uniform lowp vec4 _glesTextureEnvColor0;\n"
                               "\n"
                               "void main()\n"
                               "{\n"
                               "    lowp vec4 color = v_color;\n"
                               "    {\n"
                               "        /* Combiner 0 */\n"
                               "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
                               "        lowp vec4 prev = v_color;\n"
                               "        color = (texture).rgba * (prev).rgba;\n"
                               "    }\n"
                               "    gl_FragColor = color;\n"
                               "}\n";

// Only the matrices move into uniform blocks; light model and material stay plain struct uniforms.
// Compared with the 200 text the incoming coordinate is highp, because it is multiplied by the
// texture matrix before being cut down to xy.
const char kMatrixVertex300[] = "#version 300 es\n"
                                "uniform _ffTransform {\n"
                                "     highp mat4 glstate_matrix_mvp;\n"
                                "};\n"
                                "in highp vec4 _glesVertex;\n"
                                "in mediump vec3 _glesNormal;\n"
                                "in lowp vec4 _glesColor;\n"
                                "out lowp vec4 v_color;\n"
                                "in highp vec4 _glesMultiTexCoord0;\n"
                                "out mediump vec2 v_texCoord0;\n"
                                "uniform _ffUVTransform {\n"
                                "     highp mat4 glstate_matrix_texture0;\n"
                                "};\n"
                                "struct LightModelParameters {\n"
                                "    vec4 ambient;\n"
                                "};\n"
                                "struct MaterialParameters {\n"
                                "    vec4 emission;\n"
                                "    vec4 ambient;\n"
                                "    vec4 diffuse;\n"
                                "    vec4 specular;\n"
                                "    float shininess;\n"
                                "};\n"
                                "uniform LightModelParameters _glesLightModel;\n"
                                "uniform MaterialParameters _glesFrontMaterial;\n"
                                "\n"
                                "void main()\n"
                                "{\n"
                                "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                "    vec4 vertexColor = _glesColor;\n"
                                "    vec4 tmpTexCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n"
                                "    v_texCoord0 = tmpTexCoord0.xy;\n"
                                "    vec3 color        = _glesFrontMaterial.emission.rgb + "
                                "_glesFrontMaterial.ambient.rgb * _glesLightModel.ambient.rgb;\n"
                                "    float alpha = _glesFrontMaterial.diffuse.a;\n"
                                "    v_color = vec4(color, alpha);\n"
                                "}\n";

// The local named texture is initialised by a call to texture(): in GLSL a variable's scope starts
// after its initialiser, so the right-hand side still means the built-in function.
const char kMatrixFragment300[] = "#version 300 es\n"
                                  "precision highp float;\n"
                                  "in lowp vec4 v_color;\n"
                                  "in mediump vec2 v_texCoord0;\n"
                                  "uniform sampler2D u_sampler0;\n"
                                  "uniform lowp vec4 _glesTextureEnvColor0;\n"
                                  "out lowp vec4 _glesFragColor;\n"
                                  "\n"
                                  "void main()\n"
                                  "{\n"
                                  "    lowp vec4 color = v_color;\n"
                                  "    {\n"
                                  "        /* Combiner 0 */\n"
                                  "        lowp vec4 texture = texture(u_sampler0, v_texCoord0);\n"
                                  "        lowp vec4 prev = v_color;\n"
                                  "        color = (texture).rgba * (prev).rgba;\n"
                                  "    }\n"
                                  "    _glesFragColor = color;\n"
                                  "}\n";

TEST(FixedFunctionText, LightingWithoutLightsIsEmissionPlusAmbient)
{
    KeyBuilder b;
    b.input.lighting = true;
    b.Stages({Stage{}});
    const FixedFunctionStateGLES key = b.Key();
    // With zero lights the all-directional flag is set as well, since no light contradicts it.
    EXPECT_EQ(key.flags, FixedFunctionStateGLES::kLighting | FixedFunctionStateGLES::kAllLightsDirectional);
    EXPECT_EQ(GenerateFixedFunctionVertexText(key, 200, false), kLitVertex200);
    EXPECT_EQ(GenerateFixedFunctionFragmentText(key, 200, false), kLitFragment200);
}

TEST(FixedFunctionText, TextureMatrixAt300WritesBothBlocks)
{
    KeyBuilder b;
    b.input.lighting = true;
    Stage stage;
    // A non-identity matrix is what brings in the second block, _ffUVTransform, and the temporary
    // coordinate in the vertex text.
    stage.identity = false;
    b.Stages({stage});
    const FixedFunctionStateGLES key = b.Key();
    EXPECT_EQ(GenerateFixedFunctionVertexText(key, 300, true), kMatrixVertex300);
    EXPECT_EQ(GenerateFixedFunctionFragmentText(key, 300, true), kMatrixFragment300);
}

TEST(FixedFunctionKey, FilledWithOnesBeyondWhatIsUsed)
{
    KeyBuilder b;
    b.input.lighting = true;
    b.input.lightCount = 5;
    const uint32_t types[] = {0, 1, 2, 1, 2};
    std::copy(std::begin(types), std::end(types), b.input.lightTypes);
    b.input.alphaFunc = 255;
    b.Stages({Stage{}, Stage{}});
    const FixedFunctionStateGLES key = b.Key();
    EXPECT_EQ(key.lightCount, 5);
    // One light takes four bits, the first in the lowest: types 0, 1, 2, 1, 2 pack to 0x21210. The
    // three unused places stay at F, which gives 0xFFF21210.
    EXPECT_EQ(key.lightTypes, 0xFFF21210u);
    // Two stages are in use, so index 2 is the first unused one. Its combiner is filled with ones,
    // but its texture generation mode is 0.
    EXPECT_EQ(key.colorCombiners[2], 0xFFFFFFFFu);
    EXPECT_EQ(key.texGenModes[2], 0);
    EXPECT_EQ(key.alphaTest, 0);
    // Types 0 and 2 among the five lights clear the flag that a key without lights has set.
    EXPECT_EQ(key.flags & FixedFunctionStateGLES::kAllLightsDirectional, 0);
    // Five lights enter the key; four are evaluated.
    const std::string vertex = GenerateFixedFunctionVertexText(key, 200, false);
    // light3 is the fourth light and has type 1, which is therefore the type evaluated by
    // computeDirLight.
    EXPECT_NE(vertex.find("computeDirLight(light3"), std::string::npos);
    EXPECT_EQ(vertex.find("light4"), std::string::npos);

    // Off: no lights, no lighting flags; the unit count is capped.
    KeyBuilder off;
    off.input.lightCount = 3;
    // The builder owns eight units, so a count of 12 taken as it is would read past them.
    off.input.unitCount = 12;
    const FixedFunctionStateGLES offKey = off.Key();
    EXPECT_EQ(offKey.lightCount, 0);
    EXPECT_EQ(offKey.flags, 0);
    EXPECT_EQ(offKey.textureUnitCount, 8);
}

// Pins the statement written for each combiner form. Equal colour and alpha words share one rgba
// statement; different words are split into an rgb and an alpha statement. Operation 7 breaks the
// pattern: as the alpha word it writes nothing, and as the colour word it fills all four channels,
// so the alpha statement has to follow it.
TEST(FixedFunctionText, CombinerStatements)
{
    vanta::test::LogCapture log;
    struct Case
    {
        uint32_t color, alpha;
        const char* statements; // what the stage block holds between its "prev" line and its end
    } cases[] = {
        {kModulate, kModulate, "        color = (texture).rgba * (prev).rgba;\n"},
        {kModulate, kReplace, "        color.rgb = (texture).rgb * (prev).rgb;\n        color.a = (texture).a;\n"},
        {Word(2, 1, 0, 3, 1), Word(2, 1, 0, 3, 1), "        color = ((texture).rgba + (v_color).aaaa);\n"},
        {Word(3, 1, 2, 2, 0), Word(3, 1, 2, 2, 0),
         "        color = ((vec4(1.0) - texture).rgba + (_glesTextureEnvColor0).rgba - vec4(0.5));\n"},
        {Word(4, 1, 3, 0, 0), kModulate,
         "        color.rgb = ((vec4(1.0) - texture).aaa - (prev).rgb);\n        color.a = (texture).a * (prev).a;\n"},
        {Word(1, 1, 0, 0, 0, 2), Word(1, 1, 0, 0, 0, 2), "        color = (texture).rgba * (prev).rgba * float(2.0);\n"},
        {Word(6, 1, 0, 0, 0), Word(6, 1, 0, 0, 0),
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n"},
        {kModulate, Word(7, 1, 0, 0, 0), "        color.rgb = (texture).rgb * (prev).rgb;\n"},
        {Word(7, 1, 0, 0, 0), kReplace,
         "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5)));\n"
         "        color.a = (texture).a;\n"},
        {Word3(1, 1, 0, 2), Word3(1, 1, 0, 2),
         "        color = ((texture).rgba * (_glesTextureEnvColor0).aaaa + (prev).rgba);\n"},
        {Word3(0, 1, 0, 3), Word3(0, 1, 0, 3),
         "        color = mix((prev).rgba, (texture).rgba, (v_color).aaaa);\n"},
        {Word(9, 1, 0, 0, 0), Word(9, 1, 0, 0, 0), "        color = vec4(1.0);\n"},
    };
    for (const Case& c : cases)
    {
        KeyBuilder b;
        b.Stages({Stage{c.color, c.alpha}});
        const std::string text = GenerateFixedFunctionFragmentText(b.Key(), 200, false);
        const std::string start = "        lowp vec4 prev = v_color;\n";
        const size_t from = text.find(start) + start.size();
        // The statements end in semicolons, so the first closing brace after "prev" is the end of
        // the stage block.
        const size_t to = text.find("    }\n", from);
        EXPECT_EQ(text.substr(from, to - from), c.statements) << std::hex << c.color << " " << c.alpha;
    }
    // The capture spans the whole loop; operation 9 is in the last case, which falls back to
    // vec4(1.0).
    EXPECT_NE(log.ConsoleText().find("Error: Unsupported combiner operation 9"), std::string::npos);

    // Function 2 of the three-argument form interpolates after a message.
    log.Clear();
    KeyBuilder lerp;
    lerp.Stages({Stage{Word3(2, 1, 0, 3), Word3(2, 1, 0, 3)}});
    const std::string text = GenerateFixedFunctionFragmentText(lerp.Key(), 200, false);
    EXPECT_NE(text.find("color = mix((prev).rgba, (texture).rgba, (v_color).aaaa);"), std::string::npos);
    // Has to stop the test when nothing was logged, because the next line reads element 0.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].text, "Combiner function not supported by OpenGLES, defaulting to LERP!");
}

// The shader discards where the comparison fails, so the operator in the text is the inverse of
// the function: 2 (less) discards on >=, 5 (greater) on <=, 7 (greater or equal) on <. Function 1
// (never) discards without a condition.
TEST(FixedFunctionText, AlphaTest)
{
    const struct
    {
        int func;
        const char* test; // null: no alpha code
    } cases[] = {
        {0, nullptr},
        {8, nullptr},
        {255, nullptr},
        {1, "    gl_FragColor = color;\n        discard;\n}\n"},
        {2, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n}\n"},
        {5, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n}\n"},
        {7, "    if (color.a <_glesAlphaTestReference)\n        discard;\n}\n"},
    };
    for (const auto& c : cases)
    {
        KeyBuilder b;
        b.input.alphaFunc = c.func;
        const std::string text = GenerateFixedFunctionFragmentText(b.Key(), 200, false);
        if (!c.test)
        {
            EXPECT_EQ(text.find("discard"), std::string::npos) << c.func;
            EXPECT_EQ(text.find("_glesAlphaTestReference"), std::string::npos) << c.func;
            // The pointer is null here, and the checks below build a string from it.
            continue;
        }
        EXPECT_NE(text.find("uniform lowp float _glesAlphaTestReference;\n"), std::string::npos) << c.func;
        // Compares only the tail of the text, which shows that the test comes after the colour is
        // written and that nothing follows it but the closing brace.
        EXPECT_EQ(text.substr(text.size() - std::string(c.test).size()), c.test) << c.func;
    }
}

// Three orders look at one key: the full one, one for vertex shaders and one for fragment shaders.
// Two keys that a shader order finds equivalent can share that shader, so a field that affects the
// text must take part in its order.
TEST(FixedFunctionKey, OrdersCompareOnlyTheirFields)
{
    KeyBuilder a;
    a.input.alphaFunc = kFuncGreater;
    a.Stages({Stage{}});
    KeyBuilder b = a;
    b.input.alphaFunc = kFuncLess;
    const FixedFunctionStateGLES ka = a.Key(), kb = b.Key();
    FixedFunctionKeyLess full;
    GLESStateKeyLessAlt vertex;
    GLESStateKeyLess fragment;
    // In a strict order exactly one direction is true for different keys and neither for
    // equivalent ones. Comparing the two results avoids fixing which key sorts first.
    EXPECT_TRUE(full(ka, kb) != full(kb, ka));
    EXPECT_FALSE(vertex(ka, kb) || vertex(kb, ka));
    EXPECT_TRUE(fragment(ka, kb) != fragment(kb, ka));

    // Lighting only changes the vertex text; stages beyond the count never count.
    KeyBuilder lit = a;
    lit.input.lighting = true;
    // Unit 3 lies beyond the single stage in use, so this change must not separate the fragment
    // keys.
    lit.units[3].colorCombiner = 5;
    const FixedFunctionStateGLES kl = lit.Key();
    EXPECT_FALSE(fragment(ka, kl) || fragment(kl, ka));
    EXPECT_TRUE(vertex(ka, kl) != vertex(kl, ka));
}

// Compiling and linking needs a context and the device's capabilities.
class FixedFunctionPrograms : public ::testing::Test
{
protected:
    // The context comes first because creating the device already issues GL calls. Capabilities
    // are saved once the device exists, so TearDown restores the values that belong to it.
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start());
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        m_SavedCaps = GetGraphicsCapsGLES();
        // The uniform-block queries are core in OpenGL ES 3.
        m_Table = *GetGlesExtFunctions();
        // These are added to a copy of the current table. The copy is a member of the fixture and
        // is published by address, so it has to be withdrawn before the fixture is destroyed.
        m_Table.getActiveUniformBlockiv = GetGLProcAddress("glGetActiveUniformBlockiv");
        m_Table.getActiveUniformBlockName = GetGLProcAddress("glGetActiveUniformBlockName");
        m_Table.uniformBlockBinding = GetGLProcAddress("glUniformBlockBinding");
        m_Table.getActiveUniformsiv = GetGLProcAddress("glGetActiveUniformsiv");
        PublishGlesExtFunctions(&m_Table);
    }
    // Runs in dependency order: the caches give up their GL names while context and device still
    // exist, then the device goes, and last the pointer to the fixture's table is withdrawn.
    void TearDown() override
    {
        GetFixedFunctionCachesGLES().Clear();
        GetGraphicsCapsGLES() = m_SavedCaps;
        m_Device.reset();
        PublishGlesExtFunctions(nullptr);
    }

    // Declared first and therefore destroyed last, after the members that may still need GL.
    vanta::test::HeadlessGLES m_Context{3};
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCapsGLES m_SavedCaps;
    GlesExtFunctions m_Table;
};

// Collects one builder per feature, then builds each of them at GLSL 200 with plain uniforms and
// at 300 with uniform blocks. The compiler is the judge here; the exact text is left to the tests
// above.
TEST_F(FixedFunctionPrograms, EveryKindOfKeyCompilesAndLinks)
{
    struct Case
    {
        const char* name;
        KeyBuilder key;
    };
    std::vector<Case> cases;
    // Makes a fresh builder for each case, so settings do not leak from one case into the next.
    auto add = [&](const char* name, auto&& setup) {
        Case c{name, KeyBuilder()};
        setup(c.key);
        cases.push_back(std::move(c));
    };
    for (uint32_t type = 0; type < 3; ++type)
        add("light type", [type](KeyBuilder& b) {
            b.input.lighting = true;
            b.input.specular = true;
            b.input.lightCount = 2;
            b.input.lightTypes[0] = type;
            b.input.lightTypes[1] = 1;
            // Runs through 0, 1 and 2 together with the light type, so three cases cover both
            // ranges. Since the second light has type 1, types 0 and 2 also give mixed keys.
            b.input.colorMaterial = static_cast<int>(type) % 3;
        });
    for (int fog = 1; fog <= 3; ++fog)
        add("fog", [fog](KeyBuilder& b) {
            b.fog = fog;
            b.Stages({Stage{}});
        });
    // 0 and 8 are left out because they produce no alpha code.
    for (int alpha = 1; alpha <= 7; ++alpha)
        add("alpha", [alpha](KeyBuilder& b) { b.input.alphaFunc = alpha; });
    add("cube reflection", [](KeyBuilder& b) {
        Stage s;
        s.dimension = kTexDimCube;
        s.texGen = 4;
        b.Stages({s});
    });
    add("plain cube", [](KeyBuilder& b) {
        Stage s;
        s.dimension = kTexDimCube;
        b.Stages({s});
    });
    add("sphere map and object linear", [](KeyBuilder& b) {
        Stage sphere, object;
        sphere.texGen = 1;
        object.texGen = 2;
        b.Stages({sphere, object});
    });
    add("projected", [](KeyBuilder& b) {
        Stage s;
        s.identity = false;
        s.projected = true;
        b.Stages({s});
    });
    // The first stage uses operation 6 for both words. The second uses operation 7 for colour with
    // a different alpha word, which gives the two-statement form.
    add("dot products", [](KeyBuilder& b) {
        b.Stages({Stage{Word(6, 1, 0, 0, 0), Word(6, 1, 0, 0, 0)}, Stage{Word(7, 1, 0, 2, 0), kModulate}});
    });
    add("scale and three arguments", [](KeyBuilder& b) {
        b.Stages({Stage{Word(1, 1, 0, 0, 0, 2), Word3(1, 1, 0, 2)}, Stage{Word3(3, 1, 0, 3), Word3(0, 2, 0, 1)}});
    });
    add("points without vertex colour", [](KeyBuilder& b) {
        b.input.primitiveKind = 5;
        b.input.vertexColor = false;
    });

    vanta::test::LogCapture log;
    for (const int version : {200, 300})
    {
        // The capability has to agree with the arguments passed to FindOrCreate below, so both
        // follow from the version.
        GetGraphicsCapsGLES().useUniformBlocks = version == 300;
        for (const Case& c : cases)
        {
            const FixedFunctionStateGLES key = c.key.Key();
            FixedFunctionProgramGLES& program = GetFixedFunctionCachesGLES().FindOrCreate(key, version, version == 300,
                                                                                          version == 300);
            // A program name of 0 means that the build failed; the captured log then carries the
            // driver's messages, including those of earlier cases.
            EXPECT_NE(program.GetProgram(), 0u) << c.name << " at " << version << "\n" << log.ConsoleText();
        }
        // The vertex shader cache is keyed by state without the version. Left filled, it would
        // hand shaders compiled for 200 to the pass at 300.
        GetFixedFunctionCachesGLES().Clear();
    }
}

TEST_F(FixedFunctionPrograms, UniformBlocksBecomeConstantBuffers)
{
    GetGraphicsCapsGLES().useUniformBlocks = true;
    KeyBuilder b;
    Stage stage;
    stage.identity = false;
    b.Stages({stage});
    FixedFunctionProgramGLES& program = GetFixedFunctionCachesGLES().FindOrCreate(b.Key(), 300, true, true);
    ASSERT_NE(program.GetProgram(), 0u);
    const auto& blocks = program.GetParams().GetConstantBuffers();
    // Must hold before the two elements are indexed below.
    ASSERT_EQ(blocks.size(), 2u);
    const int transform = GetPropertyNameID("_ffTransform");
    const int uv = GetPropertyNameID("_ffUVTransform");
    // The driver is free to list the blocks in either order, so both are accepted.
    EXPECT_TRUE((blocks[0].nameID == transform && blocks[1].nameID == uv) ||
                (blocks[0].nameID == uv && blocks[1].nameID == transform));
    const BuiltinParamIndices& builtins = program.GetParams().GetBuiltinIndices();
    // A built-in matrix inside a block is found through the block's name ID plus an offset, not
    // through a uniform location.
    EXPECT_EQ(builtins.mat[0].cbID, transform);
    EXPECT_EQ(builtins.mat[0].gpuIndex, 0); // its byte offset in the block
    EXPECT_EQ(builtins.mat[6].cbID, uv);
}

TEST_F(FixedFunctionPrograms, KeysDifferingInTheAlphaTestShareTheVertexShader)
{
    KeyBuilder a;
    a.input.alphaFunc = kFuncGreater;
    KeyBuilder b;
    b.input.alphaFunc = kFuncLess;
    GLCallCounter calls;
    FixedFunctionCachesGLES& caches = GetFixedFunctionCachesGLES();
    caches.FindOrCreate(a.Key(), 200, false, false);
    // One vertex and one fragment shader for the first key. The second key adds just a fragment
    // shader, which brings the total to 3.
    EXPECT_EQ(calls.Count("glCreateShader"), 2u);
    caches.FindOrCreate(b.Key(), 200, false, false);
    EXPECT_EQ(calls.Count("glCreateShader"), 3u);
    EXPECT_EQ(caches.vertexShaders.size(), 1u);
    EXPECT_EQ(caches.fragmentShaders.size(), 2u);
    EXPECT_EQ(caches.programs.size(), 2u);
    // The same key again is a look-up.
    calls.Reset();
    caches.FindOrCreate(a.Key(), 200, false, false);
    // Counts GL calls of every name, so a hit may not even query the driver.
    EXPECT_EQ(calls.Count(), 0u);
}

// Plants a broken vertex shader under the key and expects the failure to be remembered: the second
// call returns the same zero program and adds no second entry, so a bad key is not rebuilt at each
// draw.
TEST_F(FixedFunctionPrograms, AFailedLinkStaysCachedAsProgramZero)
{
    KeyBuilder b;
    const FixedFunctionStateGLES key = b.Key();
    FixedFunctionCachesGLES& caches = GetFixedFunctionCachesGLES();
    // A vertex shader of the key's slot that does not compile makes the link fail.
    const GLuint broken = glCreateShader(GL_VERTEX_SHADER);
    {
        vanta::test::LogCapture quiet;
        CompileShader(broken, 0, "void main() { undefined; }\n");
    }
    // Has to happen before FindOrCreate, which then takes this shader from the cache instead of
    // compiling a good one.
    caches.vertexShaders.emplace(key, broken);
    vanta::test::LogCapture log;
    EXPECT_EQ(caches.FindOrCreate(key, 200, false, false).GetProgram(), 0u);
    EXPECT_EQ(caches.FindOrCreate(key, 200, false, false).GetProgram(), 0u);
    EXPECT_EQ(caches.programs.size(), 1u);
}
} // namespace
