#pragma once
// Text geometry of the sprite kit: the settings of one text mesh, and the static
// generator that measures a string, anchors and aligns its lines, interprets the
// inline "^" style codes and writes four vertices and six indices per character
// slot into caller-owned buffers, plus the word-wrap formatter. The generator
// keeps its working state in statics: main thread only, not reentrant.
#include "api/TextGenerator.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/sprites/sk2dFontData.h"

#include <string>
#include <string_view>

namespace game
{
class sk2dTextMeshData : public System::Object
{
    OBJRT_CLASS(sk2dTextMeshData, System::Object)

public:
    int32_t version;
    objrt::Ref<sk2dFontData> font;
    objrt::Ref<System::String> text;
    VantaEngine::Color color;
    VantaEngine::Color color2;
    objrt::Bool useGradient;
    int32_t textureGradient;
    VantaEngine::TextAnchor anchor;
    int32_t renderLayer;
    VantaEngine::Vector3 scale;
    objrt::Bool kerning;
    int32_t maxChars;
    objrt::Bool inlineStyling;
    objrt::Bool formatting;
    int32_t wordWrapWidth;
    float spacing;
    float lineSpacing;

    void ctor();
};

class GeomData : public System::Object
{
    OBJRT_CLASS(GeomData, System::Object)

public:
    objrt::Ref<sk2dTextMeshData> textMeshData;
    objrt::Ref<sk2dFontData> fontInst;
    objrt::Ref<System::String> formattedText;

    void ctor();
};

class sk2dTextGeomGen : public System::Object
{
    OBJRT_CLASS(sk2dTextGeomGen, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Color32 = VantaEngine::Color32;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

    // One mesh holds at most 65000 vertices: four per character slot.
    static constexpr int32_t kMaxCharSlots = 65000 / 4;

    struct Statics
    {
        objrt::Ref<GeomData> tmpData;
        Color32 channelSelectColors[4];
        Color32 meshTopColor;
        Color32 meshBottomColor;
        float meshGradientTexU;
        int32_t curGradientCount;
        Color32 errorColor;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dTextGeomGen>(); }

    // The character slots of a text mesh: `maxChars` within 0 and kMaxCharSlots.
    static int32_t SlotCount(const objrt::Ref<sk2dTextMeshData>& data);

    static objrt::Ref<GeomData> Data(objrt::Ref<sk2dTextMeshData> textMeshData, objrt::Ref<sk2dFontData> fontInst,
                                     objrt::Ref<System::String> formattedText);
    static void GetTextMeshGeomDesc(int32_t& numVertices, int32_t& numIndices, objrt::Ref<GeomData> geomData);
    static int32_t SetTextMeshGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, ArrayOf<Vector2> uv2,
                                   ArrayOf<Color32> color, int32_t offset, objrt::Ref<GeomData> geomData);
    static void SetTextMeshIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart,
                                   objrt::Ref<GeomData> geomData);
    static Vector2 GetMeshDimensionsForString(objrt::Ref<System::String> str, objrt::Ref<GeomData> geomData);
    static float GetYAnchorForHeight(float textHeight, objrt::Ref<GeomData> geomData);
    static float GetXAnchorForWidth(float lineWidth, objrt::Ref<GeomData> geomData);
    static void PostAlignTextData(ArrayOf<Vector3> pos, int32_t offset, int32_t targetStart, int32_t targetEnd,
                                  float offsetX);

    // Style codes: the text after the "^".
    static int32_t HandleStyleCommand(std::u16string_view command);
    static int32_t SetColorsFromStyleCommand(std::u16string_view args, bool twoColors, bool fullHex);
    static bool GetStyleHexColor(std::u16string_view str, bool fullHex, Color32& color);
    static int32_t GetFullHexColorComponent(int32_t c1, int32_t c2);
    static int32_t GetCompactHexColorComponent(int32_t c);
    static void SetGradientTexUFromStyleCommand(int32_t digit);
    // How many characters a code skips after its "^" when measured, counted or
    // wrapped: 5 for c, 9 for C and g, 17 for G, 0 otherwise.
    static int32_t GetInlineStyleCommandLength(int32_t cmdSymbol);

    // Word wrapping with the settings and resolved font: the source unchanged
    // without formatting, a wrap width or a texel size.
    static objrt::Ref<System::String> FormatText(const objrt::Ref<sk2dTextMeshData>& data,
                                                 const objrt::Ref<sk2dFontData>& fontInst,
                                                 const objrt::Ref<System::String>& source);
};
} // namespace game
