/*
 * Ties renderers to the detail levels of a group: a registered group claims the renderers its
 * levels list and writes a record index and a bit mask of levels into their culling nodes. The
 * index m_RecordIndex drives everything: -1 is unregistered, 0 is registered while disabled, and
 * above 0 is a record in the shared LODGroupRegistry. Register and Unregister make and undo the
 * claims, and loading, deactivation and destruction go through them. Transform messages keep the
 * record's reference point and size current.
 */
#include "runtime/render/culling/LODGroup.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Registered for LODGroup's own class ID, which is what makes the static_cast valid; the integer
// in the message is the mask of what changed.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(static_cast<int>(data.data));
}

// The node of a renderer in the scene, when it has one.
void WriteNodeLOD(Renderer& renderer, int recordIndex, uint32_t mask, bool addMask)
{
    CullingScene* scene = GetCullingScenePtr();
    const int handle = renderer.GetSceneHandle();
    // A renderer without a node is skipped. GetRendererLODInfo works out the same index and mask
    // from the group's lists whenever they are asked for.
    if (!scene || handle < 0 || handle >= scene->GetNodeCount())
        return;
    // Adding a level leaves the record index alone, as the claim that came first has already
    // written it.
    if (addMask)
        scene->AddNodeLODMask(handle, mask);
    else
        scene->SetNodeLOD(handle, recordIndex, mask);
}

void RendererLODInfo(LODGroup& group, Renderer& renderer, int& groupIndex, uint32_t& lodMask)
{
    group.GetRendererLODInfo(renderer, groupIndex, lodMask);
}

void ForgetClaimedRenderer(LODGroup& group, Renderer& renderer)
{
    group.ForgetRenderer(renderer);
}

// The referenced object when it is a renderer: a reference may name an object of
// another class, or a stand-in of a renderer class the program did not register.
Renderer* ResolveRenderer(const PPtr<Renderer>& reference)
{
    return dynamic_cast<Renderer*>(ResolveObjectPPtr(reference.GetInstanceID()));
}

const char* GameObjectName(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject ? gameObject->GetName() : "";
}
} // namespace

LODGroup::~LODGroup()
{
    // Renderers that outlive the group forget it and their nodes lose its levels.
    Unregister();
}

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", 0x200000);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::RegisterClass()
{
    RegisterClassRecordOf<LODGroup>("LODGroup", false);
}

void LODGroup::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    SetQualityLODHook(&ApplyQualityLODSettings);
    // Renderer code reaches the group through these function pointers: one asks for a renderer's
    // record and levels, the other drops it from the claims.
    const RendererLODHooks hooks{&RendererLODInfo, &ForgetClaimedRenderer};
    SetRendererLODHooks(&hooks);
}

void ApplyQualityLODSettings(float lodBias, int maximumLODLevel)
{
    LODGroupRegistry& registry = GetLODGroupRegistry();
    registry.SetLODBias(lodBias);
    registry.SetMaximumLODLevel(maximumLODLevel);
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetWithContext()
{
    Super::ResetWithContext();
    // The levels are appended to m_LODs, so the list has to be empty beforehand, as Reset leaves
    // it. The heights run from the most detailed level downwards.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Each level takes one bit of the node masks, so levels past the limit are dropped from the
    // end.
    if (m_LODs.size() > static_cast<size_t>(kMaximumLODLevels))
        m_LODs.resize(static_cast<size_t>(kMaximumLODLevels));
}

void LODGroup::SetLODs(std::vector<LOD> lods)
{
    m_LODs = std::move(lods);
    CheckConsistency();
}

void LODGroup::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Claims from before the load are released first; Register would return at once if the group
    // still had an index.
    Unregister();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy())
        Register();
    // A group that ends registered starts over once more (renderers claimed by the
    // first pass keep their levels).
    if (m_RecordIndex != -1)
    {
        Unregister();
        Register();
    }
}

void LODGroup::Deactivate(int mode)
{
    Unregister();
    Super::Deactivate(mode);
}

Vector3f LODGroup::WorldReferencePoint()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    return transform ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::WorldSize()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!transform)
        return m_Size;
    const Vector3f scale = transform->GetLossyScale();
    // The largest axis counts, whatever its sign: size 2 with scale (1, -3, 2) gives 6.
    return m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::Register()
{
    if (m_RecordIndex != -1)
        return;
    // A disabled group still claims its renderers, but under index 0 and without a registry
    // record.
    if (!m_Enabled)
        m_RecordIndex = 0;
    else
        m_RecordIndex = GetLODGroupRegistry().AddRecord(*this, WorldReferencePoint(), WorldSize());

    const size_t levels = std::min(m_LODs.size(), static_cast<size_t>(kMaximumLODLevels));
    for (size_t level = 0; level < levels; ++level)
    {
        // Level 0 is bit 1, level 1 is 2, level 2 is 4.
        const uint32_t bit = 1u << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            Renderer* renderer = ResolveRenderer(entry.renderer);
            if (!renderer)
                continue;
            // A renderer in levels 0 and 1 is unowned at first, so it is claimed with mask 0b01;
            // at level 1 the owner is this group and the mask grows to 0b11. It therefore enters
            // m_ClaimedRenderers once. One owned by another group stays with that group and only
            // causes a warning.
            LODGroup* owner = renderer->GetLODGroup();
            if (!owner)
            {
                renderer->SetLODGroup(this);
                WriteNodeLOD(*renderer, m_RecordIndex, bit, false);
                m_ClaimedRenderers.PushBack(renderer);
            }
            else if (owner != this)
            {
                const std::string message = std::string("Renderer '") + GameObjectName(*renderer) +
                                            "' is registered with more than one LODGroup ('" +
                                            GameObjectName(*this) + "' and '" + GameObjectName(*owner) + "').";
                LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogScriptingWarning, renderer, 0);
            }
            else
                WriteNodeLOD(*renderer, m_RecordIndex, bit, true);
        }
    }
}

void LODGroup::Unregister()
{
    if (m_RecordIndex == -1)
        return;
    // Walks the claims and not m_LODs, because loading may have replaced the lists since Register
    // ran.
    for (Renderer* renderer : m_ClaimedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteNodeLOD(*renderer, 0, 0, false);
    }
    m_ClaimedRenderers.Clear();
    // Index 0 has no record behind it. The index is cleared after the call, since RemoveRecord is
    // given the group and not a number.
    if (m_RecordIndex > 0)
        GetLODGroupRegistry().RemoveRecord(*this);
    m_RecordIndex = -1;
}

void LODGroup::SetRecordIndex(int index)
{
    m_RecordIndex = index;
    // A negative index is stored without touching the nodes; otherwise each claimed node must
    // follow, or it would look up its levels under the old index. The level masks do not change.
    if (index < 0)
        return;
    CullingScene* scene = GetCullingScenePtr();
    if (!scene)
        return;
    for (Renderer* renderer : m_ClaimedRenderers)
    {
        const int handle = renderer->GetSceneHandle();
        if (handle >= 0 && handle < scene->GetNodeCount())
            scene->SetNodeLODGroup(handle, index);
    }
}

void LODGroup::GetRendererLODInfo(const Renderer& renderer, int& recordIndex, uint32_t& mask) const
{
    // An unregistered group reports index 0, so the caller never gets a negative one.
    recordIndex = m_RecordIndex < 0 ? 0 : m_RecordIndex;
    mask = 0;
    const InstanceID id = renderer.GetInstanceID();
    const size_t levels = std::min(m_LODs.size(), static_cast<size_t>(kMaximumLODLevels));
    // Compares IDs, so no reference has to be resolved. Listed in levels 0 and 2, a renderer gets
    // mask 0b101; a second entry within one level adds nothing, hence the break.
    for (size_t level = 0; level < levels; ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == id)
            {
                mask |= 1u << level;
                break;
            }
}

void LODGroup::ForgetRenderer(Renderer& renderer)
{
    for (uint32_t i = 0; i < m_ClaimedRenderers.Size(); ++i)
        if (m_ClaimedRenderers[i] == &renderer)
        {
            // The order of the claims has no meaning, so the last one fills the gap. The renderer
            // and its node are left untouched.
            m_ClaimedRenderers[i] = m_ClaimedRenderers[m_ClaimedRenderers.Size() - 1];
            m_ClaimedRenderers.PopBack();
            return;
        }
}

void LODGroup::OnTransformChanged(int changeMask)
{
    // Neither an unregistered nor a disabled group has a record to update.
    if (m_RecordIndex <= 0)
        return;
    LODGroupRegistry& registry = GetLODGroupRegistry();
    // The world size depends on scale alone, so other changes update just the reference point.
    if (changeMask & kTransformChangedScale)
        registry.UpdateRecord(m_RecordIndex, *this, WorldReferencePoint(), WorldSize());
    else
        registry.SetWorldReferencePoint(m_RecordIndex, WorldReferencePoint());
}
