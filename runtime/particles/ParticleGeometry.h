#pragma once
// Turning the particles one renderer draws into vertices: the hierarchy's particles
// gathered, sorted and given their displayed values, then quads built in the camera's
// view space (52-byte vertices, four per particle) or meshes placed per particle, all
// written straight into chunks of the device's dynamic vertex buffer.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/particles/ParticleRenderData.h"

#include <cstdint>

class ParticleStorage;
class ParticleSystem;
class ParticleSystemRenderer;
class VertexChannelMap;

// The vertex of quads (channel mask 47, in channel order).
struct ParticleQuadVertex
{
    Vector3f position; // view space
    Vector3f normal;   // world space, not normalised
    ColorRGBA32 color;
    Vector2f uv;     // this tile
    Vector4f tangent; // next tile's uv, the blend between the two, 0
};
static_assert(sizeof(ParticleQuadVertex) == 52, "quad vertices are 52 bytes");
constexpr uint32_t kParticleQuadChannels = 47;
constexpr uint32_t kParticleBytesPerQuad = 4 * sizeof(ParticleQuadVertex);

struct ParticleRenderContext
{
    Matrix4x4f viewMatrix;
    Vector3f cameraVelocityView{0, 0, 0};
    const ParticleSystemRenderer* renderer = nullptr;
    int tilesX = 1, tilesY = 1;
    float sizeLimitPerDepth = 0.0f;
    float sizeLimitConstant = 0.0f;
    float tileCount = 1.0f;
    float inverseTilesX = 1.0f;
    float inverseTilesY = 1.0f;
    Vector3f axisA{-1, 0, 0};
    Vector3f axisB{0, 0, 1};
    bool hasSheetFrames = false;
    float normalCornerWeight = 0.0f;
    Vector3f normalFacing{0, 0, 0};
};

// Builds and draws (destination null, in pieces of at most 5,333 particles) or writes
// into `destination` (room for total × 208 bytes; the caller draws) the geometry of the
// system and its renderer-less descendants; `total` is their particle count.
void BuildParticleGeometry(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelMap& channels,
                           uint8_t* destination, uint32_t total);

// Writes `count` quads from particle `first` by render mode (modes above 3 write nothing).
void GenerateQuads(const ParticleRenderContext& context, const Matrix4x4f& viewFromParticle,
                   const Matrix4x4f& worldFromView, const ParticleStorage& particles, const ParticleRenderData& values,
                   uint8_t* destination, uint32_t first, uint32_t count, int renderMode);

// Reorders the storage (and the render values with it when given) by the sort mode;
// modes outside 1..3 leave the order as it is.
void SortParticles(const Matrix4x4f& matrix, ParticleStorage& storage, int sortMode, ParticleRenderData* values);

// The mesh source (0..sourceCount-1) a particle of this seed draws: the first k with
// k/n <= rnd <= (k+1)/n for the particle's random value rnd.
uint32_t ChooseParticleMesh(uint32_t randomSeed, uint32_t sourceCount);
uint32_t ChooseMeshForRandom(float rnd, uint32_t sourceCount);

// The limits the renderer puts on a quad's size at view depth z: constant + perDepth × z.
void ComputeParticleSizeLimits(float farPlaneWorldWidth, float farClip, bool orthographic, float maxParticleSize,
                               float& constant, float& perDepth);
