/*
 * Keeps the groups' records in one dense array and turns a camera into a mask byte and a fade per
 * record. A group's stored index and its record's back pointer have to agree: AddRecord returns
 * the index without storing it in the group, while RemoveRecord reads it from the group and
 * updates both the removed and the moved one. ComputeLODMasks relies on thresholds that
 * UpdateRecord has already divided out, so a changed size or height takes effect only after
 * another UpdateRecord.
 */
#include "runtime/render/culling/LODGroupRegistry.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/render/culling/LODGroup.h"

#include <algorithm>
#include <cmath>

LODGroupRegistry::LODGroupRegistry()
{
    // The default record has no levels and no group, so the first real group gets index 1.
    m_Records.PushBack(LODGroupRecord());
}

int LODGroupRegistry::AddRecord(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    // The reserved record comes back after ReleaseStorage.
    if (m_Records.Empty())
        m_Records.PushBack(LODGroupRecord());
    const int index = GetRecordCount();
    m_Records.PushBack(LODGroupRecord());
    UpdateRecord(index, group, worldReferencePoint, worldSize);
    return index;
}

void LODGroupRegistry::UpdateRecord(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    // Index 0 is refused as well, which keeps the reserved record at its defaults.
    if (index <= 0 || index >= GetRecordCount())
        return;
    LODGroupRecord& record = m_Records[static_cast<uint32_t>(index)];
    // Starting from defaults clears the thresholds of levels the group no longer has, and the fade
    // band if the transition is now off.
    record = LODGroupRecord();
    record.worldReferencePoint = worldReferencePoint;
    record.group = &group;
    record.lodCount = std::min(group.GetLODCount(), kMaximumLODLevels);
    float largest = 0.0f;
    for (int i = 0; i < record.lodCount; ++i)
    {
        record.thresholds[i] = worldSize / group.GetScreenRelativeHeight(i);
        largest = std::max(largest, record.thresholds[i]);
    }
    // For size 1 and heights 0.6, 0.3 and 0.1 the thresholds are 1.667, 3.333 and 10, so this is
    // 100. Taking the largest, not the last, keeps the early rejection right for heights in any
    // order.
    record.maxDistanceSq = largest * largest;
    const float transition = group.GetScreenRelativeTransitionHeight();
    if (transition > 1e-5f && record.lodCount > 0)
    {
        const float h0 = group.GetScreenRelativeHeight(0);
        record.fadeRange = worldSize / (h0 - transition) - worldSize / h0;
    }
}

void LODGroupRegistry::RemoveRecord(LODGroup& group)
{
    const int index = group.GetRecordIndex();
    // The back pointer is compared too, so a stale index that now belongs to another group removes
    // nothing.
    if (index > 0 && index < GetRecordCount() && m_Records[static_cast<uint32_t>(index)].group == &group)
    {
        const uint32_t last = m_Records.Size() - 1;
        if (static_cast<uint32_t>(index) != last)
        {
            m_Records[static_cast<uint32_t>(index)] = m_Records[last];
            // The moved group has to learn its new slot, or its renderers' nodes would go on
            // naming the old one.
            if (LODGroup* moved = m_Records[static_cast<uint32_t>(index)].group)
                moved->SetRecordIndex(index);
        }
        m_Records.PopBack();
    }
    group.SetRecordIndex(-1);
}

void LODGroupRegistry::SetWorldReferencePoint(int index, const Vector3f& point)
{
    if (index > 0 && index < GetRecordCount())
        m_Records[static_cast<uint32_t>(index)].worldReferencePoint = point;
}

void LODGroupRegistry::ComputeLODMasks(const CameraLODParameters& camera, uint8_t* masks, float* fades,
                                       int count) const
{
    if (count <= 0)
        return;
    // The tangent of half the vertical field of view, in double precision.
    const double tangent = std::tan(static_cast<double>(camera.fieldOfView) / 360.0 * 2.0 * 3.14159265358979323846 * 0.5);
    // An orthographic view ignores distance: its size takes the place of the tangent, and k alone
    // is compared with the thresholds.
    const float s = camera.orthographic ? camera.orthographicSize : static_cast<float>(tangent);
    // A larger bias shrinks k, so objects count as nearer and keep finer levels for longer.
    const float k = 2.0f * s / m_LODBias;
    // A negative setting counts as 0, which also keeps the shift by i valid.
    const int first = std::max(0, m_MaximumLODLevel);
    const int records = std::min(count, GetRecordCount());
    masks[0] = 0;
    fades[0] = 0.0f;
    for (int r = 1; r < records; ++r)
    {
        const LODGroupRecord& record = m_Records[static_cast<uint32_t>(r)];
        uint32_t mask = 0;
        float fade = 0.0f;
        const int lodCount = std::min<int>(record.lodCount, kMaximumLODLevels);
        if (!camera.orthographic)
        {
            // Squared scaled distance: the square root is taken only for a level that matches.
            const float q = k * k * SqrMagnitude(camera.position - record.worldReferencePoint);
            if (!(q > record.maxDistanceSq))
            {
                for (int i = first; i < lodCount; ++i)
                {
                    if (q < record.thresholds[i] * record.thresholds[i])
                    {
                        const uint32_t bit = 1u << i;
                        const float gap = record.thresholds[i] - std::sqrt(q);
                        if (record.fadeRange != 0.0f && gap < record.fadeRange)
                        {
                            // Within the band this level and the next are both selected, and the
                            // fade falls towards 0 at the threshold. For level 7 the second bit is
                            // lost in the cast to a byte.
                            mask = bit | (bit << 1);
                            fade = gap / record.fadeRange;
                        }
                        else
                        {
                            mask = bit;
                            fade = 1.0f;
                        }
                        break;
                    }
                }
            }
        }
        else
        {
            for (int i = first; i < lodCount; ++i)
            {
                if (k < record.thresholds[i])
                {
                    const uint32_t bit = 1u << i;
                    const float gap = record.thresholds[i] - k;
                    // No test for a zero band is needed here: k is below the threshold, so the gap
                    // is positive and never less than 0.
                    if (gap < record.fadeRange)
                    {
                        mask = bit | (bit << 1);
                        fade = gap / record.fadeRange;
                    }
                    else
                    {
                        mask = bit;
                        fade = 1.0f;
                    }
                    break;
                }
            }
        }
        masks[r] = static_cast<uint8_t>(mask);
        fades[r] = fade;
    }
    // Starts at 1 even with no records, since entry 0 is already written.
    for (int r = std::max(records, 1); r < count; ++r)
    {
        masks[r] = 0;
        fades[r] = 0.0f;
    }
}

void LODGroupRegistry::ReleaseStorage()
{
    // Groups still registered keep indices no record answers to: every use checks them.
    m_Records.ClearAndFree();
}

LODGroupRegistry& GetLODGroupRegistry()
{
    // Never destroyed: the clean-up at exit below may run after the destructors of
    // statics made later than it was registered.
    static auto* registry = new LODGroupRegistry;
    return *registry;
}

namespace
{
// The records go back before the allocators are torn down at exit (a block freed
// after that is never returned).
void ReleaseLODGroupRecords()
{
    GetLODGroupRegistry().ReleaseStorage();
}

[[maybe_unused]] void* s_LODGroupRecordsCleanup =
    RegisterInitCleanupPair(&s_LODGroupRecordsCleanup, nullptr, &ReleaseLODGroupRecords, 0);
} // namespace
