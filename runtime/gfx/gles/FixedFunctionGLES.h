#pragma once
// Fixed-function drawing on OpenGL ES: the devices turn their fixed-function state
// (lighting, material colour source, texture stages and their combiners, fog, alpha
// test, points) into a compact key, generate GLSL vertex and fragment texts from the
// key, and keep the compiled shaders and linked programs in caches keyed by it. Both
// GLES devices use this code: the OpenGL ES 2 device asks for language version 200,
// the OpenGL ES 3 device for 300 (with a version line, in/out, its own colour output
// and, with uniform blocks, the transform matrices grouped into two blocks).
#include "runtime/gfx/gles/UniformCacheGLES.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <string>

class UniformBufferPoolGLES;

// One texture stage of a GLES device.
struct TextureUnitStateGLES
{
    float matrix[16];
    float color[4];
    float bias;
    int32_t texture;        // GL name, -1 unknown
    uint32_t colorCombiner; // combine words of the fixed-function stage
    uint32_t alphaCombiner;
    int32_t dimension;
    int32_t texGen;         // -1 unknown, 0 none, 1-5 generation modes
    uint8_t identity;
    uint8_t projected;
    uint8_t needsPosition;
    uint8_t needsNormal;
};

// The start values of a stage: identity matrix, colour (-1,-1,-1,-1), bias 1000000,
// name -1, both combine words -1, dimension 0, mode -1, identity, no other flags.
void InitTextureStageState(TextureUnitStateGLES& stage);
// Mode 1 sphere map, 2 object linear, 3 eye linear, 4 cube reflection, 5 cube normal;
// 2 and 3 read the vertex position, 1, 4 and 5 the normal.
void SetTexGenMode(TextureUnitStateGLES& stage, int mode);

// What a device knows of its fixed-function state when it builds the key.
struct FixedFunctionInputGLES
{
    bool lighting = false;
    bool specular = false;
    int colorMaterial = 0; // 0 none, 1 emission, 2 ambient and diffuse
    int lightCount = 0;
    uint32_t lightTypes[8] = {}; // 0 spot, 1 directional, 2 point
    bool vertexColor = true;     // false: the draw has no colour channel
    int unitCount = 0;
    const TextureUnitStateGLES* units = nullptr;
    int alphaFunc = 0;     // the blend state's alpha-test function (255 unset)
    int primitiveKind = 0; // 5 points
};

// The key of a fixed-function program (112 bytes, filled with 0xFF before its fields).
struct FixedFunctionStateGLES
{
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGenModes[8];
    uint32_t lightTypes;    // 4 bits a light
    uint32_t texCoordFlags; // 2 bits a stage: 1 through the matrix, 2 projected
    uint16_t flags;
    uint8_t cubeMapMask;
    uint8_t textureUnitCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaTest; // 1 never ... 7 greater-or-equal; 0 no test
    uint8_t pad;

    enum : uint16_t
    {
        kLighting = 1 << 0,
        kSpecular = 1 << 1,
        kAllLightsDirectional = 1 << 2,
        kPoints = 1 << 3,
        kNoVertexColor = 1 << 4,
        kColorMaterialAmbientDiffuse = 1 << 5,
        kColorMaterialEmission = 1 << 6,
    };
};
static_assert(sizeof(FixedFunctionStateGLES) == 112, "112 bytes");

// The device's state to the key. Counts are capped (8 stages, 8 lights).
void BuildFixedFunctionState(const FixedFunctionInputGLES& input, int fogMode, FixedFunctionStateGLES& key);

// The program, vertex-shader and fragment-shader orders: each compares only the
// fields that change its text; stages at or beyond the unit count never take part.
struct FixedFunctionKeyLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct GLESStateKeyLessAlt
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct GLESStateKeyLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};

// The texts of a key; `useUniformBlocks` groups the matrices in blocks (version 300
// and above only), `highpDefault` puts "precision highp float;" in the fragment text.
std::string GenerateFixedFunctionVertexText(const FixedFunctionStateGLES& key, int version, bool useUniformBlocks);
std::string GenerateFixedFunctionFragmentText(const FixedFunctionStateGLES& key, int version, bool highpDefault);

// A linked fixed-function program. The shaders belong to the device's caches.
class FixedFunctionProgramGLES
{
public:
    FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader);
    ~FixedFunctionProgramGLES();
    FixedFunctionProgramGLES(const FixedFunctionProgramGLES&) = delete;
    FixedFunctionProgramGLES& operator=(const FixedFunctionProgramGLES&) = delete;

    // Makes the program current and sends its uniforms from the built-in values.
    void Apply(const BuiltinShaderParamValues& values, UniformBufferPoolGLES* uniformBuffers);

    GLuint GetProgram() const { return m_Program; }
    // Drops the program's name without deleting it (its context is gone).
    void ForgetProgram() { m_Program = 0; }
    const GpuProgramParamList& GetParams() const { return m_Params; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }

private:
    UniformCacheGLES m_UniformCache;
    GLuint m_Program = 0;
    GpuProgramParamList m_Params;
};

// The three caches of the fixed-function programs and shaders. They hold the GL names
// of one context: a device empties them when it goes or its resources are re-created.
struct FixedFunctionCachesGLES
{
    FixedFunctionCachesGLES() = default;
    FixedFunctionCachesGLES(const FixedFunctionCachesGLES&) = delete;
    FixedFunctionCachesGLES& operator=(const FixedFunctionCachesGLES&) = delete;
    // At the process's exit the program records are freed; their GL names go with the
    // context (no GL call is made: the context may be gone already).
    ~FixedFunctionCachesGLES() { Forget(); }

    std::map<FixedFunctionStateGLES, FixedFunctionProgramGLES*, FixedFunctionKeyLess> programs;
    std::map<FixedFunctionStateGLES, GLuint, GLESStateKeyLessAlt> vertexShaders;
    std::map<FixedFunctionStateGLES, GLuint, GLESStateKeyLess> fragmentShaders;

    // The program of a key, generating, compiling and linking what is missing.
    FixedFunctionProgramGLES& FindOrCreate(const FixedFunctionStateGLES& key, int version, bool useUniformBlocks,
                                           bool highpDefault);
    // Deletes every shader and program and empties the maps.
    void Clear();
    // Empties the maps without deleting anything: after a context loss the names are
    // dead, and the new context may already use them for objects of its own.
    void Forget();
};
FixedFunctionCachesGLES& GetFixedFunctionCachesGLES();

