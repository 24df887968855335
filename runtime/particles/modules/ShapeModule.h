#pragma once
// The emitter's geometry: where new particles start (sphere, hemisphere, cone, box,
// mesh and their shells and volumes) and which way they leave, with a cache of the
// emission mesh (vertices and triangles sorted by area) kept through the mesh's user
// list, and the shape's part of the bounds estimate.
#include "runtime/core/math/Random.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/particles/ParticleSystemTypes.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/PPtr.h"

class Component;
class ParticleStorage;

struct MeshVertexCacheEntry
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

struct MeshTriangleCacheEntry
{
    float area;
    uint16_t indices[3];
};

class ShapeModule : public ParticleSystemModule
{
public:
    enum Shape
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
    };
    enum Placement
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    ShapeModule() : ParticleSystemModule(true), meshUser(nullptr) {}
    ~ShapeModule() override;

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }

    void CheckConsistency();
    // Resolves the mesh, joins its user list, rebuilds the cache and reseeds.
    void PostLoad(Component* owner, const ParticleSystemSettings& settings);
    void ResetSeed(const ParticleSystemSettings& settings);
    void OnMeshDestroyed();
    void BuildMeshCache();
    // Places the particles [first, count) through the emission matrix.
    void Emit(const ParticleSystemRunState& state, ParticleStorage& particles, const Matrix4x4f& matrix,
              uint32_t first);
    // Replaces the box (min, max) with the shape's part of the bounds estimate.
    void CalculateBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& scale, float nearDistance,
                         float farDistance) const;

    int32_t type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int32_t placementMode = kVertex;
    PPtr<Mesh> mesh;
    Mesh* cachedMesh = nullptr;
    DynamicArray<MeshVertexCacheEntry> vertexCache;
    DynamicArray<MeshTriangleCacheEntry> triangleCache;
    float totalArea = 0.0f;
    Mesh::ReceiverNode meshUser;
    bool randomDirection = false;
    RandomGenerator random;

private:
    float NextUnit() { return random.GetFloat(); }
    void SampleMeshTriangle(bool edge, Vector3f& position, Vector3f& normal, ColorRGBA32& color);
    void PlaceParticle(const ParticleSystemRunState& state, ParticleStorage& particles, const Matrix4x4f& matrix,
                       uint32_t i, Vector3f p, Vector3f d, bool random);
};
