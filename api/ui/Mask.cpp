/*
 * Gives UI graphics the materials that clip them to the masks above them. A MaskableGraphic counts
 * the enabled masks among its ancestors when its material is asked for, and takes a matching
 * stencil copy from StencilMaterial, which shares copies between graphics and counts their users.
 * A Mask swaps in a private copy of its own graphic's material and, when enabled or disabled,
 * tells the maskable components below it to count again. Each graphic must give back the copy it
 * took, or the shared entry is never freed.
 */
#include "api/ui/Mask.h"
#include "api/ui/SetPropertyUtility.h"

#include "api/CommonClasses.h"
#include "api/ui/ComponentQueries.h"
#include "api/values/Mathf.h"
#include "objrt/fmt.h"
#include "objrt/string.h"

namespace VantaEngine::UI
{
namespace
{
// Set on both kinds of material created here. They are freed by hand, in Mask::ClearCachedMaterial
// and StencilMaterial::Remove.
constexpr HideFlags kHideAndDontSave = static_cast<HideFlags>(13);

// Checks first whether each reference converts to true. Two that do not are equal whatever their
// raw pointers, one of each kind is never equal, and pointers are compared only when both are
// live.
bool SameMaterial(objrt::Ref<Material> a, objrt::Ref<Material> b)
{
    const bool liveA = static_cast<bool>(a), liveB = static_cast<bool>(b);
    return liveA == liveB && (!liveA || a.Raw() == b.Raw());
}

objrt::Ref<System::String> Str(const char* text) { return System::String::NewUtf8(text); }
} // namespace

// The flags are set before the base constructor, so anything it calls already sees them. Starting
// with m_ShouldRecalculate true makes the first get_material walk the parents.
void MaskableGraphic::ctor()
{
    m_Maskable = true;
    m_ShouldRecalculate = true;
    Graphic::ctor();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == static_cast<bool>(m_Maskable))
        return;
    m_Maskable = value;
    SetMaterialDirty();
}

void MaskableGraphic::ParentMaskStateChanged()
{
    // Without this flag UpdateInternalState returns early and the old depth would stay in use.
    m_ShouldRecalculate = true;
    SetMaterialDirty();
}

// The cached copy was made from the earlier base material, so it is dropped here; otherwise
// get_material would go on returning it.
void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    ClearMaskMaterial();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    // Masks above may have changed while this object was inactive, and NotifyMaskStateChanged does
    // not reach inactive objects, so the parents have to be walked again.
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    // Gives up this graphic's share, so that StencilMaterial can destroy the copy once nobody uses
    // it.
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculate = true;
}

// Remove ignores null, so calling this twice is harmless. Setting the field to null is what pairs
// each Add with a single Remove; a second Remove on the same pointer would take away another
// graphic's share.
void MaskableGraphic::ClearMaskMaterial()
{
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

objrt::Ref<Material> MaskableGraphic::get_material()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        // The stencil value has one bit set per mask level: depth 1 gives 1, depth 2 gives (1 <<
        // 2) - 1 = 3. Depth 0 gives 0, for which Add returns null, and the plain material is used.
        // That happens when the masks found above are all disabled.
        if (!m_MaskMaterial)
            m_MaskMaterial = StencilMaterial::Add(Graphic::get_material(), (1 << m_StencilValue) - 1);
        if (m_MaskMaterial)
            return m_MaskMaterial;
    }
    return Graphic::get_material();
}

// Runs the parent walk only after something has marked it stale. The search starts at the parent,
// so a mask on the graphic's own object does not count, and it ends at once when m_Maskable is
// false.
void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilForGraphic();
    m_IncludeForMasking = false;
    objrt::Ref<ComponentListPool::ComponentList> list = ComponentListPool::Get();
    for (objrt::Ref<Transform> t = get_transform()->get_parent(); m_Maskable && t; t = t->get_parent())
    {
        detail::CollectComponents<IMask>(t->get_gameObject(), list);
        // Any IMask is enough here, enabled or not; whether it is enabled matters only to the
        // depth count.
        if (list->get_Count() > 0)
        {
            m_IncludeForMasking = true;
            break;
        }
    }
    m_ShouldRecalculate = false;
    ComponentListPool::Release(list);
}

// Counts the ancestors that hold at least one enabled mask, all the way to the root. With parents
// holding an enabled, a disabled and another enabled mask the result is 2.
int32_t MaskableGraphic::GetStencilForGraphic()
{
    int32_t depth = 0;
    objrt::Ref<ComponentListPool::ComponentList> list = ComponentListPool::Get();
    for (objrt::Ref<Transform> t = get_transform()->get_parent(); t; t = t->get_parent())
    {
        detail::CollectComponents<IMask>(t->get_gameObject(), list);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (detail::AsInterface<IMask>(list->get_Item(i))->MaskEnabled())
            {
                // The clamp keeps the shift in get_material bounded; masks nested deeper than the
                // limit share its depth. The break makes several masks on one object count as one
                // level.
                depth = Mathf::Clamp(depth + 1, 0, kMaxStencilDepth);
                break;
            }
    }
    ComponentListPool::Release(list);
    return depth;
}

void Mask::ctor()
{
    m_ShowMaskGraphic = true;
    UIBehaviour::ctor();
}

objrt::Ref<Graphic> Mask::get_graphic()
{
    // A failed lookup is not remembered, so a Graphic added later is found on the next call.
    if (!m_Graphic)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

objrt::Ref<RectTransform> Mask::get_rectTransform()
{
    if (!m_RectTransform)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (value == static_cast<bool>(m_ShowMaskGraphic))
        return;
    m_ShowMaskGraphic = value;
    // The flag is read only while GetModifiedMaterial builds the copy, so the graphic's material
    // must be marked dirty for the change to show.
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetMaterialDirty();
}

// A mask without a Graphic reports false, so it adds no level to the depth of the graphics below
// it.
bool Mask::MaskEnabled() { return IsActive() && static_cast<bool>(get_graphic()); }

bool Mask::IsRaycastLocationValid(Vector2 sp, objrt::Ref<Camera> eventCamera)
{
    // Tests the rectangle only; the shape drawn by the graphic plays no part.
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

objrt::Ref<Material> Mask::GetModifiedMaterial(objrt::Ref<Material> baseMaterial)
{
    // Destroys the copy handed out by the previous call, so at most one exists per mask and
    // callers must not hold on to an earlier result.
    ClearCachedMaterial();
    if (!IsActive())
        return baseMaterial;
    // The settings go onto a copy because other graphics may be using the base material.
    m_RenderMaterial = objrt::New<Material>(baseMaterial);
    m_RenderMaterial->set_name(objrt::fmt::Format("Mask  ({0})", baseMaterial->get_name()));
    m_RenderMaterial->set_hideFlags(kHideAndDontSave);
    if (m_RenderMaterial->HasProperty(Str("_ColorMask")))
        m_RenderMaterial->SetInt(Str("_ColorMask"), m_ShowMaskGraphic ? 15 : 0);
    else
        Debug::LogWarning(objrt::fmt::Format("Material {0} doesn't have color mask", baseMaterial->ToString()),
                          baseMaterial);
    return m_RenderMaterial;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    ClearCachedMaterial();
    // Comes after the private copy is gone. The graphic is marked dirty here, and
    // GetModifiedMaterial returns the base material unchanged once the mask is inactive.
    NotifyMaskStateChanged();
}

void Mask::ClearCachedMaterial()
{
    if (m_RenderMaterial)
        Misc::DestroyImmediate(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

void Mask::NotifyMaskStateChanged()
{
    if (objrt::Ref<Graphic> g = get_graphic())
    {
        g->get_canvasRenderer()->set_isMask(IsActive());
        g->SetMaterialDirty();
    }
    objrt::Ref<ComponentListPool::ComponentList> list = ComponentListPool::Get();
    // The false argument leaves out inactive objects; their graphics recalculate in OnEnable
    // instead.
    get_gameObject()->GetComponentsInChildren<Component>(false, list);
    objrt::Ref<GameObject> own = get_gameObject();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<Component> component = list->get_Item(i);
        // The search also returns components on the mask's own object. They are skipped because
        // depth is counted from the parent upward, so this mask does not affect them.
        if (!component || component->get_gameObject().Raw() == own.Raw() || !component.Is<IMaskable>())
            continue;
        detail::AsInterface<IMaskable>(component)->ParentMaskStateChanged();
    }
    ComponentListPool::Release(list);
}

void StencilMaterial::Statics::Init(Statics& s) { s.m_List = objrt::New<EntryList>(); }

// Returns a shared copy for each pair of base material and stencil value, and raises its user
// count. Two graphics with one base material at depth 1 get the same copy with count 2; a third at
// depth 2 asks for value 3 and gets its own. A null result means no masking is possible, and the
// caller falls back to its base material.
objrt::Ref<Material> StencilMaterial::Add(objrt::Ref<Material> baseMat, int32_t stencilID)
{
    if (stencilID <= 0 || !baseMat)
        return nullptr;
    if (!baseMat->HasProperty(Str("_Stencil")))
    {
        Debug::LogWarning(objrt::fmt::Format("Material {0} doesn't have stencil properties", baseMat->get_name()),
                          baseMat);
        return nullptr;
    }
    objrt::Ref<EntryList> list = S().m_List;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<MatEntry> entry = list->get_Item(i);
        if (SameMaterial(entry->baseMat, baseMat) && entry->stencilID == stencilID)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    objrt::Ref<MatEntry> entry = objrt::New<MatEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    // Copied once, when the entry is created; later changes to the base material do not reach it
    // while the entry lives.
    entry->customMat = objrt::New<Material>(baseMat);
    entry->customMat->set_name(objrt::fmt::Format("Stencil {0} ({1})", stencilID, baseMat->get_name()));
    entry->customMat->set_hideFlags(kHideAndDontSave);
    entry->stencilID = stencilID;
    // This property is optional: a material that has only _Stencil still gets its copy, without
    // this setting.
    if (baseMat->HasProperty(Str("_StencilComp")))
        entry->customMat->SetInt(Str("_StencilComp"), 3);
    entry->customMat->SetInt(Str("_Stencil"), stencilID);
    list->Add(entry);
    return entry->customMat;
}

// Undoes one Add. With a count of 2 the first call leaves 1 and keeps the copy; the second reaches
// 0, destroys it and drops the entry. A material that is not in the list is ignored.
void StencilMaterial::Remove(objrt::Ref<Material> customMat)
{
    if (!customMat)
        return;
    objrt::Ref<EntryList> list = S().m_List;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<MatEntry> entry = list->get_Item(i);
        if (entry->customMat.Raw() != customMat.Raw())
            continue;
        if (--entry->count == 0)
        {
            Misc::DestroyImmediate(entry->customMat);
            entry->baseMat = nullptr;
            // Removing during the loop is fine because the method returns straight afterwards,
            // each copy belonging to a single entry.
            list->RemoveAt(i);
        }
        return;
    }
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// All five fields are marked NotSerialized: the constructor sets the two starting flags, and the
// rest is worked out again from the parents.
OBJRT_REGISTER(VantaEngine::UI::MaskableGraphic, "VantaEngine.UI", "MaskableGraphic")
{
    using T = VantaEngine::UI::MaskableGraphic;
    c.Abstract();
    c.Implements<VantaEngine::UI::IMaskable>();
    c.Field("m_Maskable", &T::m_Maskable, Family | NotSerialized);
    c.Field("m_MaskMaterial", &T::m_MaskMaterial, Family | NotSerialized);
    c.Field("m_IncludeForMasking", &T::m_IncludeForMasking, Family | NotSerialized);
    c.Field("m_StencilValue", &T::m_StencilValue, Family | NotSerialized);
    c.Field("m_ShouldRecalculate", &T::m_ShouldRecalculate, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("maskable", &T::get_maskable, &T::set_maskable, Public);
    c.Method("ParentMaskStateChanged", &T::ParentMaskStateChanged, Public | Virtual);
    c.Method("SetMaterialDirty", &T::SetMaterialDirty, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnTransformParentChanged", &T::OnTransformParentChanged, Family | Virtual);
    c.Property("material", &T::get_material, &T::set_material, Public | Virtual);
}
// Of the four fields only m_ShowMaskGraphic is stored; the others are caches that are looked up or
// rebuilt on demand. Properties registered with nullptr as setter are read-only.
OBJRT_REGISTER(VantaEngine::UI::Mask, "VantaEngine.UI", "Mask")
{
    using T = VantaEngine::UI::Mask;
    c.Implements<VantaEngine::UI::IGraphicEnabledDisabled>();
    c.Implements<VantaEngine::UI::IMask>();
    c.Implements<VantaEngine::ICanvasRaycastFilter>();
    c.Implements<VantaEngine::UI::IMaterialModifier>();
    c.Field("m_ShowMaskGraphic", &T::m_ShowMaskGraphic, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_RenderMaterial", &T::m_RenderMaterial, Private | NotSerialized);
    c.Field("m_Graphic", &T::m_Graphic, Private | NotSerialized);
    c.Field("m_RectTransform", &T::m_RectTransform, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("graphic", &T::get_graphic, nullptr, Public);
    c.Property("rectTransform", &T::get_rectTransform, nullptr, Public);
    c.Property("showMaskGraphic", &T::get_showMaskGraphic, &T::set_showMaskGraphic, Public);
    c.Method("MaskEnabled", &T::MaskEnabled, Public | Virtual);
    c.Method("OnSiblingGraphicEnabledDisabled", &T::OnSiblingGraphicEnabledDisabled, Public | Virtual);
    c.Method("IsRaycastLocationValid", &T::IsRaycastLocationValid, Public | Virtual);
    c.Method("GetModifiedMaterial", &T::GetModifiedMaterial, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::StencilMaterial::MatEntry, "VantaEngine.UI", "MatEntry")
{
    using T = VantaEngine::UI::StencilMaterial::MatEntry;
    c.Nested<VantaEngine::UI::StencilMaterial>();
    c.Field("baseMat", &T::baseMat, Public);
    c.Field("customMat", &T::customMat, Public);
    c.Field("count", &T::count, Public);
    c.Field("stencilID", &T::stencilID, Public);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(VantaEngine::UI::StencilMaterial, "VantaEngine.UI", "StencilMaterial")
{
    using T = VantaEngine::UI::StencilMaterial;
    // Abstract and sealed together are how .NET metadata describes a static class, which fits a
    // type holding only static members.
    c.Abstract().Sealed();
    c.StaticField("m_List", &T::Statics::m_List, Private);
    c.Method("Add", &T::Add, Public | Static);
    c.Method("Remove", &T::Remove, Public | Static);
}
