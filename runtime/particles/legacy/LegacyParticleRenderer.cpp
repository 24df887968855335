// The legacy particle renderer: camera-facing, stretched, horizontal and vertical quads
// of the emitter's particles, built on the CPU in view space with the texture-sheet frame
// of each particle's age, and bounds from the emitter's particle box.
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/render/CameraRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Position, normal, colour and the first texture coordinate.
constexpr uint32_t kLegacyQuadChannels = 15;

// The sort keys of mode 2, shared by every renderer and kept for the process.
std::vector<float>& SortKeys()
{
    // Reusing one array spares an allocation per renderer and frame, but it holds just one sort at
    // a time: its contents mean nothing once BuildVertices moves on.
    static std::vector<float> keys;
    return keys;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

ParticleRenderer::ParticleRenderer(MemoryLabel label, int mode) : Renderer(kRendererParticle, label, mode) {}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::RegisterClass()
{
    RegisterClassRecordOf<ParticleRenderer>("ParticleRenderer", false);
}

namespace
{
// The shared sort keys are freed at process exit.
void FreeSortKeys()
{
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<float>().swap(SortKeys());
}
[[maybe_unused]] void* s_SortKeysCleanup = RegisterInitCleanupPair(&s_SortKeysCleanup, nullptr, &FreeSortKeys, 0);
} // namespace

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_CameraVelocityScale = 0.0f;
    m_StretchParticles = kLegacyBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = LegacyUVAnimation();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a comparison with 0, not as std::max, so that NaN ends up as 0 as well.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVAnimation.cycles = m_UVAnimation.cycles > 0.0f ? m_UVAnimation.cycles : 0.0f;
}

void ParticleRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The frame table is derived from the tile counts and has to be rebuilt whenever they change.
    BuildUVTable();
}

void ParticleRenderer::BuildUVTable()
{
    // At least one tile each way keeps the divisions below from dividing by zero.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVFrames.clear();
    // Widened to 64 bits before multiplying, because the product of two large int tile counts
    // would overflow 32 bits. When the table stays empty, BuildVertices maps the whole texture
    // onto each quad.
    const uint64_t x = static_cast<uint64_t>(m_UVAnimation.xTile), y = static_cast<uint64_t>(m_UVAnimation.yTile);
    // Tile counts come from files: sheets beyond 65536 frames are not animated.
    const uint64_t n = x * y;
    if (n <= 1 || n > 65536)
        return;
    m_UVFrames.reserve(static_cast<size_t>(n));
    // Each entry holds the frame's lower left corner and its size, counted from the top row down.
    // On a 4 by 2 sheet, frame 5 is column 1 of the second row: corner (0.25, 0), size (0.25,
    // 0.5).
    for (uint64_t i = 0; i < n; ++i)
        m_UVFrames.emplace_back(static_cast<float>(i % x) / static_cast<float>(x),
                                1.0f - 1.0f / static_cast<float>(y) - static_cast<float>(i / x) / static_cast<float>(y),
                                1.0f / static_cast<float>(x), 1.0f / static_cast<float>(y));
}

ParticleEmitter* ParticleRenderer::FindEmitter() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<ParticleEmitter*>(gameObject->FindComponentDerivedFrom(ParticleEmitter::kClassID))
                      : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = FindEmitter())
    {
        // An emitter with no particles clears the scene flag but keeps the renderer listed;
        // without an emitter the renderer leaves the list altogether. The bounds are announced as
        // changed on each update with live particles, since they move without the transform
        // moving.
        const bool any = !emitter->GetParticles().empty();
        SetSceneFlag(any);
        if (any)
            NotifySceneBoundsChanged();
    }
    else
        SetInSceneList(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    TransformInfo& info = GetWritableTransformInfo();
    if (!transform)
        return;
    info.transformType = transform->ComputeLocalToWorld(info.worldMatrix);
    info.invScale = 1.0f;
    ParticleEmitter* emitter = FindEmitter();
    if (!emitter || emitter->GetParticles().empty())
    {
        info.worldAABB = info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const LegacyParticleInfo& particles = emitter->GetInfo();
    Vector3f lo = particles.aabbMin, hi = particles.aabbMax;
    // The emitter's box covers particle positions, while a stretched quad also trails behind its
    // particle, so the tails are added here. With speed 4, size 0.5, length scale 2 and velocity
    // scale 0.1, the tail lies 4 × (0.1 + 2 × 0.5 / 4) = 1.4 units back.
    if (m_StretchParticles == kLegacyStretched)
        for (const LegacyParticle& p : emitter->GetParticles())
        {
            const float s2 = SqrMagnitude(p.velocity);
            if (!(s2 > 1e-5f))
                continue;
            const Vector3f tail = p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(s2));
            lo = Vector3f(std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z));
            hi = Vector3f(std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z));
        }
    // A square of side s reaches s × 0.7071 from its centre to a corner, so this padding covers a
    // quad at any rotation: size 2 needs about 1.414.
    const float pad = particles.maxParticleSize * 0.70710677f;
    lo -= Vector3f(pad, pad, pad);
    hi += Vector3f(pad, pad, pad);
    AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    // Bounds of a box that was never widened (all particles unmoved by an animator) stay empty.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
        box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Particles are stored in world or in emitter space, so one of the two boxes is exact and the
    // other is derived from it. The pose leaves out scale, matching the unscaled matrix
    // BuildVertices uses for local particles.
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    if (emitter->IsWorldSpace())
    {
        info.worldAABB = box;
        info.localAABB = InverseTransformAABBByPose(box, position, rotation);
    }
    else
    {
        info.localAABB = box;
        info.worldAABB = TransformAABBByPose(box, position, rotation);
    }
}

// Fills out with four view-space vertices per particle, or leaves it empty and returns false when
// there is nothing to draw or no camera. In sorted mode it also reorders the emitter's own
// particle array.
bool ParticleRenderer::BuildVertices(const Matrix4x4f& deviceView, std::vector<LegacyParticleVertex>& out)
{
    out.clear();
    ParticleEmitter* emitter = FindEmitter();
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!emitter || emitter->GetParticles().empty() || !camera || !transform)
        return false;
    LegacyParticleArray& particles = emitter->GetParticles();
    const bool world = emitter->IsWorldSpace();
    int mode = m_StretchParticles;

    // Directions of the quad's sides in particle space; these defaults lay it flat for the
    // horizontal mode.
    Vector3f axisA(1, 0, 0), axisB(0, 0, 1);
    GameObject* cameraObject = camera->GetGameObjectPtr();
    Transform* cameraTransform = cameraObject ? cameraObject->GetTransformComponent() : nullptr;
    if (mode == kLegacyVerticalBillboard)
    {
        Vector3f f = cameraTransform ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0, 0, 1))
                                     : Vector3f(0, 0, 1);
        // The axes are applied to particle positions before the view transform, so for a local
        // emitter the camera direction must be brought into its space first.
        if (!world)
            f = transform->InverseTransformDirection(f);
        // A level vector at right angles to the view direction: looking along (0, 0, 1) gives (1,
        // 0, 0). Looking straight up or down leaves no level part, so the axis becomes zero and
        // the quads collapse.
        axisA = NormalizeOrZero(Vector3f(f.z, 0, -f.x));
        axisB = Vector3f(0, 1, 0);
    }
    // m takes a stored particle position straight to view space; for a local emitter that includes
    // the emitter's pose without scale.
    Matrix4x4f m = deviceView;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!world)
    {
        const Matrix4x4f pose = transform->GetLocalToWorldMatrixNoScale();
        MultiplyMatrices4x4(&deviceView, &pose, &m);
        // Particle velocities are in emitter space here, so the camera's must be too before the
        // two are subtracted.
        cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }
    const uint32_t count = static_cast<uint32_t>(particles.size());
    if (mode == kLegacySortedBillboard)
    {
        std::vector<float>& keys = SortKeys();
        // The array grows but does not shrink here, so entries past count may be left over from
        // another renderer and must not be read.
        if (keys.size() < count)
            keys.resize(count, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Vector3f& p = particles[i].position;
            // View-space depth, the third row of m. What lies ahead of the camera has negative z,
            // so ascending keys draw the farthest first: −10 comes before −2.
            keys[i] = m.m_Data[2] * p.x + m.m_Data[6] * p.y + m.m_Data[10] * p.z;
        }
        // Gnome sort: linear on the nearly sorted order the last frame left.
        for (uint32_t i = 0; i + 1 < count;)
        {
            if (keys[i] > keys[i + 1])
            {
                // Keys and particles must be swapped together. Because the emitter's array itself
                // is reordered, the next frame starts from this order.
                std::swap(keys[i], keys[i + 1]);
                std::swap(particles[i], particles[i + 1]);
                if (i > 0)
                    --i;
            }
            else
                ++i;
        }
        // Once ordered, the particles are drawn as plain billboards. The vertical mode likewise
        // shares the horizontal branch and differs just in its axes.
        mode = kLegacyBillboard;
    }
    else if (mode == kLegacyVerticalBillboard)
        mode = kLegacyHorizontalBillboard;

    const float width = camera->GetFarPlaneWorldWidth();
    const bool orthographic = camera->GetOrthographic();
    const float far = camera->GetFar();
    // m_MaxParticleSize is a share of the view's width. In perspective that width shrinks in
    // proportion to depth: with a far width of 200, far 100, a share of 0.25 and z = −10, the
    // largest size is 5. An orthographic view has the same width at every depth.
    auto limit = [&](float z) {
        return orthographic ? width * m_MaxParticleSize : -width * m_MaxParticleSize * z / far;
    };
    const uint32_t frames = static_cast<uint32_t>(m_UVFrames.size());
    // Whole frames over a life; a stored cycle count beyond the int range is held to it.
    const double span = static_cast<double>(frames) * static_cast<double>(m_UVAnimation.cycles);
    const float sheetSpan =
        frames && span > 0.0 ? static_cast<float>(static_cast<int>(std::min(span, 2147483647.0))) : 0.0f;
    out.resize(size_t(count) * 4);
    bool rotated = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const LegacyParticle& p = particles[i];
        const Vector3f a = m.MultiplyPoint3(p.position);
        Vector3f corners[4] = {};
        rotated = rotated || ((mode == kLegacyBillboard || mode == kLegacyHorizontalBillboard) && p.rotation != 0.0f);
        switch (mode)
        {
        case kLegacyBillboard:
        {
            const float h = std::min(p.size, limit(a.z)) * 0.5f;
            if (!rotated)
            {
                corners[0] = Vector3f(a.x - h, a.y + h, a.z);
                corners[1] = Vector3f(a.x + h, a.y + h, a.z);
                corners[2] = Vector3f(a.x + h, a.y - h, a.z);
                corners[3] = Vector3f(a.x - h, a.y - h, a.z);
            }
            else
            {
                // Positive angles turn the quad clockwise on screen: at a quarter turn, c = 0 and
                // s = 1 move corner 0 from upper left to upper right. At angle 0 the corners equal
                // the unrotated ones.
                const float c = std::cos(p.rotation), s = std::sin(p.rotation);
                corners[0] = Vector3f(a.x + (s - c) * h, a.y + (c + s) * h, a.z);
                corners[1] = Vector3f(a.x + (s + c) * h, a.y + (c - s) * h, a.z);
                corners[2] = Vector3f(a.x + (c - s) * h, a.y - (s + c) * h, a.z);
                corners[3] = Vector3f(a.x - (s + c) * h, a.y + (s - c) * h, a.z);
            }
            break;
        }
        case kLegacyScreenStretched:
        case kLegacyStretched:
        {
            const Vector3f v = p.velocity - cameraVelocity * m_CameraVelocityScale;
            const float s2 = SqrMagnitude(v);
            // The streak's length is speed × velocity scale + size × length scale. A particle
            // almost at rest has no direction to stretch along, so k = 0 puts both ends in one
            // place.
            const float k = s2 > 1e-5f ? m_VelocityScale + m_LengthScale * p.size / std::sqrt(s2) : 0.0f;
            // The screen mode stretches ahead of the particle, the other mode behind it.
            const Vector3f b = m.MultiplyPoint3(mode == kLegacyScreenStretched ? p.position + v * k : p.position - v * k);
            const float h = std::min(p.size, limit(b.z)) * 0.5f;
            if (mode == kLegacyScreenStretched)
            {
                // The width runs at right angles to the streak as seen on screen: dx = 3, dy = 4
                // gives the direction (0.6, 0.8) and an offset of (−0.8h, 0.6h). A streak too
                // short on screen takes the x axis instead of dividing by almost zero.
                const float dx = b.x - a.x, dy = b.y - a.y;
                const float d2 = dx * dx + dy * dy;
                float nx = 1.0f, ny = 0.0f;
                if (!(d2 < 1e-5f))
                {
                    const float inv = 1.0f / std::sqrt(d2);
                    nx = dx * inv;
                    ny = dy * inv;
                }
                corners[0] = Vector3f(a.x - ny * h, a.y + nx * h, a.z);
                corners[1] = Vector3f(b.x - ny * h, b.y + nx * h, b.z);
                corners[2] = Vector3f(b.x + ny * h, b.y - nx * h, b.z);
                corners[3] = Vector3f(a.x + ny * h, a.y - nx * h, a.z);
            }
            else
            {
                // The cross product of the eye ray and the streak is perpendicular to both, which
                // turns the quad's width towards the eye. When the streak points straight at the
                // eye the product is zero and so is the width.
                const Vector3f e = a - b;
                const float qx = a.y * e.z - a.z * e.y, qy = a.z * e.x - a.x * e.z;
                const float q = std::sqrt(qx * qx + qy * qy);
                const float nx = q > 0.0f ? qx / q : 0.0f, ny = q > 0.0f ? qy / q : 0.0f;
                corners[0] = a + Vector3f(nx * h, ny * h, 0);
                corners[1] = b + Vector3f(nx * h, ny * h, 0);
                corners[2] = b - Vector3f(nx * h, ny * h, 0);
                corners[3] = a - Vector3f(nx * h, ny * h, 0);
            }
            break;
        }
        case kLegacyHorizontalBillboard:
        {
            const Vector3f& q = p.position;
            if (!rotated)
            {
                const float h = std::min(p.size, limit(a.z - 0.70710677f * p.size)) * 0.5f;
                corners[0] = m.MultiplyPoint3(q - axisA * h + axisB * h);
                corners[1] = m.MultiplyPoint3(q + axisA * h + axisB * h);
                corners[2] = m.MultiplyPoint3(q + axisA * h - axisB * h);
                corners[3] = m.MultiplyPoint3(q - axisA * h - axisB * h);
            }
            else
            {
                const float h = std::min(p.size, limit(a.z)) * 0.5f;
                const float c = std::cos(p.rotation), s = std::sin(p.rotation);
                corners[0] = m.MultiplyPoint3(q + axisA * (c * h) + axisB * (s * h));
                corners[1] = m.MultiplyPoint3(q - axisA * (s * h) + axisB * (c * h));
                corners[2] = m.MultiplyPoint3(q - axisA * (c * h) - axisB * (s * h));
                corners[3] = m.MultiplyPoint3(q + axisA * (s * h) - axisB * (c * h));
            }
            break;
        }
        default:
            // Other modes collapse to a point: nothing is visible.
            break;
        }
        // The order matches the corners: upper left, upper right, lower right, lower left.
        Vector2f uv[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
        if (frames)
        {
            // The share of life left. A newborn's energy can exceed startEnergy, so the clamp to 1
            // makes it start on frame 0; the comparison also turns NaN into 0.
            float t = p.energy / p.startEnergy;
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            // With 8 frames and 2 cycles the span is 16: a quarter of life left gives f = 12, and
            // 12 % 8 shows frame 4.
            const float f = (1.0f - t) * sheetSpan;
            const uint32_t frame = (f > 0.0f ? (f < 4294967040.0f ? static_cast<uint32_t>(f) : 0xFFFFFFFFu) : 0u) % frames;
            const Vector4f& r = m_UVFrames[frame];
            uv[0] = Vector2f(r.x, r.y + r.w);
            uv[1] = Vector2f(r.x + r.z, r.y + r.w);
            uv[2] = Vector2f(r.x + r.z, r.y);
            uv[3] = Vector2f(r.x, r.y);
        }
        for (int k = 0; k < 4; ++k)
            out[size_t(i) * 4 + k] = LegacyParticleVertex{corners[k], Vector3f(0, 0, 1), p.color, uv[k]};
    }
    return true;
}

void ParticleRenderer::Render(int, const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    Matrix4x4f view;
    // Copied by value because the view is replaced below and must be put back after the draw.
    std::memcpy(view.GetPtr(), device->GetViewMatrix(), sizeof(float) * 16);
    std::vector<LegacyParticleVertex> vertices;
    if (!BuildVertices(view, vertices) || vertices.empty())
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* chunk = nullptr;
    void* indices = nullptr;
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    // No device state has been changed up to this point, so giving up here needs no restoring.
    if (!vbo.GetChunk(kLegacyQuadChannels, count, 0, kDynamicQuads, &chunk, &indices))
        return;
    // One raw copy, so the layout of LegacyParticleVertex must match the channels requested in
    // kLegacyQuadChannels.
    std::memcpy(chunk, vertices.data(), vertices.size() * sizeof(LegacyParticleVertex));
    vbo.ReleaseChunk(count, 0);
    // The vertices are in view space: identity view and world matrices while drawing.
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device->SetViewMatrix(identity.GetPtr());
    device->SetWorldMatrix(identity.GetPtr());
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    vbo.DrawChunk(channels);
    // Puts the caller's view back; without it, later draws would use the identity view.
    device->SetViewMatrix(view.GetPtr());
}
