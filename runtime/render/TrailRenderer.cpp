/*
 * Records where a moving game object has been, drops points by age and draws the rest as a
 * camera-facing strip. A transform message sets m_Moved; UpdateRenderer then expires, records and
 * grows m_Bounds, and Render later replaces m_Bounds with the box really drawn. m_Positions and
 * m_Times must change together, as one index names a point in both.
 */
#include "runtime/render/TrailRenderer.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/DelayedDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

#include <algorithm>
#include <cstring>

namespace
{
void OnTrailTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

// An exact comparison of bits: 0 and -0 differ, while a NaN equals itself, so an unchanged box
// isn't reported again at every draw.
bool SameBits(const Vector3f& a, const Vector3f& b)
{
    return std::memcmp(&a, &b, sizeof(Vector3f)) == 0;
}
} // namespace

TrailRenderer::TrailRenderer(MemoryLabel label, int mode) : Renderer(kRendererTrail, label, mode)
{
    std::memset(&m_Colors, 0, sizeof(m_Colors));
}

TrailRenderer::~TrailRenderer() = default;

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::RegisterClass()
{
    RegisterClassRecordOf<TrailRenderer>("TrailRenderer", false);
}

void TrailRenderer::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTrailTransformChanged, kMessageParameterInt);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors.m_Color[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.m_Color[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // Lets the first update record a point before the object has moved.
    m_Moved = true;
    m_Positions.clear();
    m_Times.clear();
}

void TrailRenderer::OnTransformChanged()
{
    SetTransformDirty();
    m_Moved = true;
}

// The wider end counts, so the box covers the whole strip: widths 1.0 and 0.2 give 0.5.
float TrailRenderer::HalfWidth() const
{
    return 0.5f * std::max(m_Parameters.startWidth, m_Parameters.endWidth);
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const TimeManager* timeManager = GetTimeManager();
    const float now = timeManager ? static_cast<float>(timeManager->GetCurTime()) : 0.0f;
    // The oldest point is at the back, so the loop stops at the first one young enough. With a
    // lifetime of 5, a point recorded at 2 goes once the time is past 7.
    while (!m_Times.empty() && now > m_Times.back() + m_Time)
    {
        m_Times.pop_back();
        m_Positions.pop_back();
    }
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (m_Moved && transform)
    {
        const Vector3f position = transform->GetPosition();
        // The empty test must come first, since expiry may have removed the last point and front()
        // needs one. The strict comparison keeps a mere rotation from adding a point even at
        // distance 0.
        if (m_Positions.empty() || SqrMagnitude(position - m_Positions.front()) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Positions.push_front(position);
            m_Times.push_front(now);
        }
        const float h = HalfWidth();
        const Vector3f newest = m_Positions.front();
        ExtendMinMaxBox(m_Bounds, newest - Vector3f(h, h, h));
        ExtendMinMaxBox(m_Bounds, newest + Vector3f(h, h, h));
        NotifySceneBoundsChanged();
    }
    // Two points at once mark the trail as having trailed; only after that can running down to one
    // or none destroy the object.
    if (m_Positions.size() > 1)
        m_HasTrailed = true;
    else if (m_Autodestruct && m_HasTrailed && IsPlayModeActive() && gameObject)
        DestroyObjectDelayed(gameObject, -100.0f);
    // The trail stays queued for the next flush.
    SetInSceneList(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!transform)
        return;
    TransformInfo& info = GetWritableTransformInfo();
    info.transformType = transform->ComputeLocalToWorld(info.worldMatrix);
    info.invScale = 1.0f;
    // The points are in world space, so the world box comes first and the local one is derived
    // from it, by position and rotation without scale.
    info.worldAABB = MinMaxBoxToAABB(m_Bounds);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    info.localAABB = InverseTransformAABBByPose(info.worldAABB, position, rotation);
}

void TrailRenderer::Render(int, const VertexChannelMap& channels)
{
    const int count = static_cast<int>(m_Positions.size());
    if (count < 2)
        return;
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!camera || !transform)
        return;
    // A copy, because the head is replaced below and the recorded point must stay.
    StripPoints points(count);
    std::copy(m_Positions.begin(), m_Positions.end(), points.Data());
    // The head sits on the object even between recorded points.
    points.Data()[0] = transform->GetPosition();
    m_Parameters.colorTable = m_Colors.m_Color;
    MinMaxBox box = EmptyMinMaxBox();
    const bool drawn = DrawCameraFacingStrip(*this, m_Parameters, *camera, points.Data(), count, box, channels);
    // Cleared before the early return, so the parameters don't keep a pointer to the table after
    // the draw.
    m_Parameters.colorTable = nullptr;
    if (!drawn)
        return;
    const float h = HalfWidth();
    const MinMaxBox widened{box.min - Vector3f(h, h, h), box.max + Vector3f(h, h, h)};
    // The drawn box replaces the grown one, so bounds can shrink here. The scene is told only when
    // they differ.
    if (!SameBits(widened.min, m_Bounds.min) || !SameBits(widened.max, m_Bounds.max))
    {
        m_Bounds = widened;
        NotifySceneBoundsChanged();
    }
}
