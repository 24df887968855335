/*
 * Holds a process-wide map that answers which older names a class's field was stored under.
 * Creation fills it from the built-in list through the same RegisterRenamedField call other code
 * uses, and that call creates the table itself if it comes first. Lookups never create it, and
 * destruction returns the pointer to null.
 */
#include "runtime/serialize/RenamedFieldTable.h"

#include "runtime/core/files/InitCleanup.h"

namespace
{
RenamedFieldTable* g_RenamedFields = nullptr;

void* const g_RenamedFieldRegistration =
    RegisterInitCleanupPair(nullptr, &CreateRenamedFieldTable, &DestroyRenamedFieldTable, 0);

struct BuiltinRename
{
    const char* className;
    const char* oldName;
    const char* newName;
};

// The class is part of the key, so m_LodMesh under SkinnedMeshRenderer and under MeshFilter are
// separate entries, though both lead to m_Mesh.
constexpr BuiltinRename kBuiltinRenames[] = {
    {"Camera", "is ortho graphic", "orthographic"},
    {"Projector", "m_IsOrthoGraphic", "m_Orthographic"},
    {"Projector", "m_OrthoGraphicSize", "m_OrthographicSize"},
    {"RenderSettings", "m_Ambient", "m_AmbientLight"},
    {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
    {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
    {"MeshFilter", "m_LodMesh", "m_Mesh"},
    {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
    {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"GUISkin", "customStyles", "m_CustomStyles"},
    {"RiziBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
    {"RectTransform", "m_Position", "m_AnchoredPosition"},
    {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
    {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
    {"AnimationClip", "m_UseCompression", "m_Compressed"},
    {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
    {"PhysicMaterial", "bouncyness", "bounciness"},
    {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
};
}

void CreateRenamedFieldTable()
{
    if (g_RenamedFields)
        return;
    // The pointer is set before the loop because RegisterRenamedField calls back here while it is
    // null; filling first would recurse without end.
    g_RenamedFields = new RenamedFieldTable();
    for (const BuiltinRename& rename : kBuiltinRenames)
        RegisterRenamedField(rename.className, rename.oldName, rename.newName);
}

void DestroyRenamedFieldTable()
{
    delete g_RenamedFields;
    g_RenamedFields = nullptr;
}

void RegisterRenamedField(const char* className, const char* oldName, const char* newName)
{
    if (!g_RenamedFields)
        CreateRenamedFieldTable();
    (*g_RenamedFields)[{className, newName}].insert(oldName);
}

const RenamedFieldNames* FindRenamedFieldOldNames(const char* className, const char* newName)
{
    if (!g_RenamedFields)
        return nullptr;
    // Compares text, not addresses: Camera with orthographic finds a set holding "is ortho
    // graphic". The returned pointer stays valid through later registrations, since map nodes do
    // not move, until the table is destroyed.
    auto it = g_RenamedFields->find({className, newName});
    return it == g_RenamedFields->end() ? nullptr : &it->second;
}

const RenamedFieldTable* GetRenamedFieldTable()
{
    return g_RenamedFields;
}
