#pragma once
// Vertex effects beside a graphic, run after it filled its vertices: Shadow (a
// recoloured copy offset beneath the graphic), Outline (four such copies, one towards
// each diagonal) and PositionAsUV1 (each position copied into the second UV set).
#include "api/ui/Graphic.h"

namespace VantaEngine::UI
{
class BaseVertexEffect : public EventSystems::UIBehaviour, public IVertexModifier
{
    OBJRT_CLASS(BaseVertexEffect, EventSystems::UIBehaviour)

public:
    objrt::Ref<Graphic> m_Graphic;

    void ctor() { UIBehaviour::ctor(); }
    objrt::Ref<Graphic> get_graphic();
    void OnEnable() override;
    void OnDisable() override;
};

class Shadow : public BaseVertexEffect
{
    OBJRT_CLASS(Shadow, BaseVertexEffect)

public:
    static constexpr float kMaxEffectDistance = 600.0f;

    Color m_EffectColor;
    Vector2 m_EffectDistance;
    objrt::Bool m_UseGraphicAlpha;

    void ctor();
    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);
    void ModifyVertices(objrt::Ref<VertexList> verts) override;

protected:
    void ApplyShadow(objrt::Ref<VertexList> verts, Color32 color, int32_t start, int32_t end, float x, float y);
};

class Outline : public Shadow
{
    OBJRT_CLASS(Outline, Shadow)

public:
    void ctor() { Shadow::ctor(); }
    void ModifyVertices(objrt::Ref<VertexList> verts) override;
};

class PositionAsUV1 : public BaseVertexEffect
{
    OBJRT_CLASS(PositionAsUV1, BaseVertexEffect)

public:
    void ctor() { BaseVertexEffect::ctor(); }
    void ModifyVertices(objrt::Ref<VertexList> verts) override;
};
} // namespace VantaEngine::UI
