/*
 * Changes a graphic's vertex list after it has been filled, either by adding shifted, recoloured
 * copies or by writing a second UV set. Enabling, disabling or changing a setting only marks the
 * graphic's vertices dirty; the work happens when ModifyVertices is next called with the new list.
 * Shadow::ApplyShadow is the shared step, and Outline chains four runs of it, each starting where
 * the previous one left the original vertices.
 */
#include "api/ui/VertexEffects.h"

#include "api/CommonClasses.h"
#include "api/values/Mathf.h"

namespace VantaEngine::UI
{
objrt::Ref<Graphic> BaseVertexEffect::get_graphic()
{
    // A missing graphic is not remembered: the lookup is repeated on each call until one is found,
    // so callers test the result for null.
    if (!m_Graphic)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseVertexEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetVerticesDirty();
}

void BaseVertexEffect::OnDisable()
{
    // The graphic has to rebuild without the effect; ModifyVertices leaves the list alone while
    // the component is inactive.
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetVerticesDirty();
    UIBehaviour::OnDisable();
}

void Shadow::ctor()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
    BaseVertexEffect::ctor();
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    value.x = Mathf::Clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = Mathf::Clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    // Compared after clamping, so asking for x = 700 when 600 is already stored counts as no
    // change. Moves shorter than about 0.00001 units are dropped too and cause no rebuild.
    const float dx = value.x - m_EffectDistance.x, dy = value.y - m_EffectDistance.y;
    if (dx * dx + dy * dy < 1e-10f)
        return;
    m_EffectDistance = value;
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    if (objrt::Ref<Graphic> g = get_graphic())
        g->SetVerticesDirty();
}

// Appends an untouched copy of each vertex in [start, end) and turns the vertex in the old slot
// into the shadow. Shadows therefore come earlier in the list and are drawn beneath. If end is the
// current count, the originals afterwards occupy the same number of slots from end onwards, in the
// same order.
void Shadow::ApplyShadow(objrt::Ref<VertexList> verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    // At most one vertex is added for each one present, so twice the count is enough room.
    const int32_t needed = verts->get_Count() * 2;
    if (verts->get_Capacity() < needed)
        verts->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = verts->get_Item(i);
        verts->Add(v);
        Color32 c = color;
        // Scales the shadow's alpha by the vertex's own: 128 and 128 give 16384 / 255 = 64, while
        // a vertex alpha of 255 leaves it unchanged. It must be read before v.color is
        // overwritten.
        if (m_UseGraphicAlpha)
            c.a = static_cast<uint8_t>(static_cast<int32_t>(color.a) * static_cast<int32_t>(v.color.a) / 255);
        v.position.x += x;
        v.position.y += y;
        v.color = c;
        verts->set_Item(i, v);
    }
}

void Shadow::ModifyVertices(objrt::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    ApplyShadow(verts, Color32(m_EffectColor), 0, verts->get_Count(), m_EffectDistance.x, m_EffectDistance.y);
}

void Outline::ModifyVertices(objrt::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    // n is the count before any copying. With n = 4 the passes cover 0-4, 4-8, 8-12 and 12-16,
    // leaving the originals at 16-20 and 20 vertices in all. Each pass reads original vertices, so
    // neither offsets nor alpha add up from one pass to the next.
    const int32_t n = verts->get_Count();
    const Color32 color(m_EffectColor);
    const float x = m_EffectDistance.x, y = m_EffectDistance.y;
    ApplyShadow(verts, color, 0, n, x, y);
    ApplyShadow(verts, color, n, 2 * n, x, -y);
    ApplyShadow(verts, color, 2 * n, 3 * n, -x, y);
    ApplyShadow(verts, color, 3 * n, 4 * n, -x, -y);
}

void PositionAsUV1::ModifyVertices(objrt::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    for (int32_t i = 0; i < verts->get_Count(); ++i)
    {
        // v is a copy, so the change takes effect only through set_Item. The z coordinate is
        // dropped.
        UIVertex v = verts->get_Item(i);
        v.uv1 = Vector2{v.position.x, v.position.y};
        verts->set_Item(i, v);
    }
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::BaseVertexEffect, "VantaEngine.UI", "BaseVertexEffect")
{
    using T = VantaEngine::UI::BaseVertexEffect;
    c.Abstract();
    c.Implements<VantaEngine::UI::IVertexModifier>();
    // A cache that get_graphic fills again on demand, so it is not saved.
    c.Field("m_Graphic", &T::m_Graphic, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("graphic", &T::get_graphic, nullptr, Family);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("ModifyVertices", &T::ModifyVertices, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::Shadow, "VantaEngine.UI", "Shadow")
{
    using T = VantaEngine::UI::Shadow;
    c.Field("m_EffectColor", &T::m_EffectColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_EffectDistance", &T::m_EffectDistance, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_UseGraphicAlpha", &T::m_UseGraphicAlpha, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("effectColor", &T::get_effectColor, &T::set_effectColor, Public);
    c.Property("effectDistance", &T::get_effectDistance, &T::set_effectDistance, Public);
    c.Property("useGraphicAlpha", &T::get_useGraphicAlpha, &T::set_useGraphicAlpha, Public);
    c.Method("ModifyVertices", &T::ModifyVertices, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::Outline, "VantaEngine.UI", "Outline")
{
    c.Ctor(&VantaEngine::UI::Outline::ctor);
    c.Method("ModifyVertices", &VantaEngine::UI::Outline::ModifyVertices, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::PositionAsUV1, "VantaEngine.UI", "PositionAsUV1")
{
    c.Ctor(&VantaEngine::UI::PositionAsUV1::ctor);
    c.Method("ModifyVertices", &VantaEngine::UI::PositionAsUV1::ModifyVertices, Public | Virtual);
}
