#pragma once
// VantaEngine.UI.Image, the sprite graphic: the sprite laid into the rectangle whole,
// nine-sliced, tiled or partly filled (trimmed from an edge or swept radially), its
// layout sizes, and a hit test that refuses pointer hits on pixels below an alpha
// threshold. RawImage draws any texture as one quad through a UV rectangle.
#include "api/CommonClasses.h"
#include "api/Sprites.h"
#include "api/ui/Layout.h"
#include "api/ui/Mask.h"

namespace VantaEngine::UI
{
class Image : public MaskableGraphic,
              public ISerializationCallbackReceiver,
              public ILayoutElement,
              public ICanvasRaycastFilter
{
    OBJRT_CLASS(Image, MaskableGraphic)

public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // The names of m_FillOrigin's values for each fill method (it stays a plain
    // integer): the end kept by a linear fill, the corner or edge a radial one turns
    // around or starts at.
    enum class OriginHorizontal : int32_t
    {
        Left = 0,
        Right = 1,
    };
    enum class OriginVertical : int32_t
    {
        Bottom = 0,
        Top = 1,
    };
    enum class Origin90 : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };
    enum class Origin180 : int32_t
    {
        Bottom = 0,
        Left = 1,
        Top = 2,
        Right = 3,
    };
    enum class Origin360 : int32_t
    {
        Bottom = 0,
        Right = 1,
        Top = 2,
        Left = 3,
    };
    static constexpr int32_t kTileLimit = 100;

    // Scratch corners shared by every image (made once, when the class is first used):
    // the corner lines of the sliced geometry and the four corners of a filled quad.
    // Images are built on the main thread only, one at a time.
    struct Statics
    {
        objrt::Ref<objrt::Array<Vector2>> s_VertScratch;
        objrt::Ref<objrt::Array<Vector2>> s_UVScratch;
        objrt::Ref<objrt::Array<Vector2>> s_Xy;
        objrt::Ref<objrt::Array<Vector2>> s_Uv;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Image>(); }

    objrt::Ref<Sprite> m_Sprite;
    objrt::Ref<Sprite> m_OverrideSprite;
    Type m_Type;
    objrt::Bool m_PreserveAspect;
    objrt::Bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    objrt::Bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_EventAlphaThreshold;

    void ctor();

    objrt::Ref<Sprite> get_sprite() { return m_Sprite; }
    void set_sprite(objrt::Ref<Sprite> value);
    objrt::Ref<Sprite> get_overrideSprite() { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
    void set_overrideSprite(objrt::Ref<Sprite> value);
    Type get_type() { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() { return m_EventAlphaThreshold; }
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }
    bool get_hasBorder();
    float get_pixelsPerUnit();

    objrt::Ref<Texture> get_mainTexture() override;
    void OnFillVBO(objrt::Ref<VertexList> vbo) override;
    void SetNativeSize() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }
    bool IsRaycastLocationValid(Vector2 screenPoint, objrt::Ref<Camera> eventCamera) override;
    Vector2 MapCoordinate(Vector2 local, Rect rect);

    // Shapes one quad around a corner for a radial fill; false: nothing of it is drawn.
    static bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner);
    static void RadialCut(Vector2* xy, float cos, float sin, bool invert, int32_t corner);

private:
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    Vector4 GetAdjustedBorders(Vector4 border, Rect rect);
    void GenerateSimpleSprite(objrt::Ref<VertexList> vbo, bool preserveAspect);
    void GenerateSlicedSprite(objrt::Ref<VertexList> vbo);
    void GenerateTiledSprite(objrt::Ref<VertexList> vbo);
    void GenerateFilledSprite(objrt::Ref<VertexList> vbo, bool preserveAspect);
};

class RawImage : public MaskableGraphic
{
    OBJRT_CLASS(RawImage, MaskableGraphic)

public:
    objrt::Ref<Texture> m_Texture;
    Rect m_UVRect;

    void ctor();
    objrt::Ref<Texture> get_texture() { return m_Texture; }
    void set_texture(objrt::Ref<Texture> value);
    Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(Rect value);
    objrt::Ref<Texture> get_mainTexture() override;
    void OnFillVBO(objrt::Ref<VertexList> vbo) override;
    void SetNativeSize() override;
};
} // namespace VantaEngine::UI
