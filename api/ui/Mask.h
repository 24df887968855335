#pragma once
// Masking through the stencil: MaskableGraphic counts the enabled masks above it and
// draws with a shared stencil-testing copy of its material; Mask puts its graphic's
// renderer into mask mode, may hide the mask graphic's colour, clips raycasts to its
// rectangle and tells the maskables below when its state changes; StencilMaterial is
// the reference-counted cache of the stencil copies.
#include "api/ui/Graphic.h"

namespace VantaEngine::UI
{
class MaskableGraphic : public Graphic, public IMaskable
{
    OBJRT_CLASS(MaskableGraphic, Graphic)

public:
    static constexpr int32_t kMaxStencilDepth = 8;

    objrt::Bool m_Maskable;
    objrt::Ref<Material> m_MaskMaterial;
    objrt::Bool m_IncludeForMasking;
    int32_t m_StencilValue;
    objrt::Bool m_ShouldRecalculate;

    void ctor();

    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);
    void ParentMaskStateChanged() override;
    void SetMaterialDirty() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    objrt::Ref<Material> get_material() override;
    void set_material(objrt::Ref<Material> value) override { Graphic::set_material(value); }

private:
    void ClearMaskMaterial();
    void UpdateInternalState();
    int32_t GetStencilForGraphic();
};

class Mask : public EventSystems::UIBehaviour,
             public IGraphicEnabledDisabled,
             public IMask,
             public ICanvasRaycastFilter,
             public IMaterialModifier
{
    OBJRT_CLASS(Mask, EventSystems::UIBehaviour)

public:
    objrt::Bool m_ShowMaskGraphic;
    objrt::Ref<Material> m_RenderMaterial;
    objrt::Ref<Graphic> m_Graphic;
    objrt::Ref<RectTransform> m_RectTransform;

    void ctor();

    objrt::Ref<Graphic> get_graphic();
    objrt::Ref<RectTransform> get_rectTransform();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);
    bool MaskEnabled() override;
    void OnSiblingGraphicEnabledDisabled() override { NotifyMaskStateChanged(); }
    bool IsRaycastLocationValid(Vector2 sp, objrt::Ref<Camera> eventCamera) override;
    objrt::Ref<Material> GetModifiedMaterial(objrt::Ref<Material> baseMaterial) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};

class StencilMaterial : public System::Object
{
    OBJRT_CLASS(StencilMaterial, System::Object)

public:
    class MatEntry : public System::Object
    {
        OBJRT_CLASS(MatEntry, System::Object)

    public:
        objrt::Ref<Material> baseMat;
        objrt::Ref<Material> customMat;
        int32_t count;
        int32_t stencilID;
        void ctor() { System::Object::ctor(); }
    };
    using EntryList = System::Collections::Generic::List<objrt::Ref<MatEntry>>;

    struct Statics
    {
        objrt::Ref<EntryList> m_List;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<StencilMaterial>(); }

    // The shared stencil copy of the material for that id (none for an id of 0 or
    // less, or a material without stencil properties); each call borrows it once more.
    static objrt::Ref<Material> Add(objrt::Ref<Material> baseMat, int32_t stencilID);
    // Gives one borrow back; the copy is destroyed with the last.
    static void Remove(objrt::Ref<Material> customMat);
};
} // namespace VantaEngine::UI
