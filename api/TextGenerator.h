#pragma once
// VantaEngine.TextGenerator: lays a string out with a font into vertices, character and
// line records for the canvas UI, and measures preferred text sizes. It keeps the last
// string and settings and skips the native generation when both are unchanged; the
// three result lists are filled from the native result on first read. The value types
// of a request (TextGenerationSettings) and of its results (UIVertex, UICharInfo,
// UILineInfo) and the enumerations they use are here too. Main thread only.
#include "api/Font.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/interfaces.h"

#include <System/Collections/Generic/List.h>

namespace VantaEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

// The vertex of generated text and of the canvas UI's meshes (the engine's own layout).
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // White, tangent (1, 0, 0, -1), normal (0, 0, -1): where generated vertices start.
    struct Statics;
    static Statics& S();
    static UIVertex get_simpleVert();
};
struct UIVertex::Statics
{
    Color32 s_DefaultColor;
    Vector4 s_DefaultTangent;
    UIVertex simpleVert;
    static void Init(Statics& s);
};

// One character: its pen position and advance.
struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};

// One line: the index of its first character and its height.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};

struct TextGenerationSettings
{
    objrt::Ref<Font> font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    objrt::Bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    objrt::Bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    objrt::Bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    objrt::Bool generateOutOfBounds;

    // Colours by their 8-bit channels, the float fields approximately, the fonts by
    // engine-object identity; generateOutOfBounds takes no part.
    bool Equals(TextGenerationSettings other) const;
    // Private to script code.
    static bool CompareColors(Color left, Color right);
    static bool CompareVector2(Vector2 left, Vector2 right);
};

class TextGenerator : public System::Object, public System::IDisposable
{
    OBJRT_CLASS(TextGenerator, System::Object)

public:
    using VertexList = System::Collections::Generic::List<UIVertex>;
    using CharacterList = System::Collections::Generic::List<UICharInfo>;
    using LineList = System::Collections::Generic::List<UILineInfo>;

    void* m_Ptr; // the native generator, made by Init
    objrt::Ref<System::String> m_LastString;
    TextGenerationSettings m_LastSettings; // as given, not validated
    objrt::Bool m_HasGenerated;
    objrt::Bool m_LastValid;
    objrt::Ref<VertexList> m_Verts;
    objrt::Ref<CharacterList> m_Characters;
    objrt::Ref<LineList> m_Lines;
    objrt::Bool m_CachedVerts;
    objrt::Bool m_CachedCharacters;
    objrt::Bool m_CachedLines;

    void ctor() { ctor(50); }
    void ctor(int32_t initialCapacity);

    void Dispose() override { Dispose_cpp(); }
    void Finalize() override;

    // The next Populate generates whatever its arguments.
    void Invalidate() { m_HasGenerated = false; }
    // Generates unless the string and the settings equal those of the last generation;
    // true when the text could be laid out.
    bool Populate(objrt::Ref<System::String> str, TextGenerationSettings settings);
    float GetPreferredWidth(objrt::Ref<System::String> str, TextGenerationSettings settings);
    float GetPreferredHeight(objrt::Ref<System::String> str, TextGenerationSettings settings);

    // Fill the caller's list (a null list raises ArgumentNullException).
    void GetVertices(objrt::Ref<VertexList> vertices)
    {
        GetVerticesInternal(objrt::Ref<System::Object>::FromRaw(vertices.Raw()));
    }
    void GetCharacters(objrt::Ref<CharacterList> characters)
    {
        GetCharactersInternal(objrt::Ref<System::Object>::FromRaw(characters.Raw()));
    }
    void GetLines(objrt::Ref<LineList> lines) { GetLinesInternal(objrt::Ref<System::Object>::FromRaw(lines.Raw())); }
    objrt::Ref<VertexList> get_verts();
    objrt::Ref<CharacterList> get_characters();
    objrt::Ref<LineList> get_lines();
    objrt::Ref<objrt::Array<UIVertex>> GetVerticesArray();
    objrt::Ref<objrt::Array<UICharInfo>> GetCharactersArray();
    objrt::Ref<objrt::Array<UILineInfo>> GetLinesArray();

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    // The characters that have a quad: at most the string's length.
    int32_t get_characterCountVisible();

    void Init();
    void Dispose_cpp();
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    bool PopulateAlways(objrt::Ref<System::String> str, TextGenerationSettings settings);
    bool Populate_Internal(objrt::Ref<System::String> str, objrt::Ref<Font> font, Color color, int32_t fontSize,
                           float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                           bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                           VerticalWrapMode verticalOverFlow, HorizontalWrapMode horizontalOverflow,
                           bool updateBounds, TextAnchor anchor, Vector2 extents, Vector2 pivot,
                           bool generateOutOfBounds);
    bool Populate_Internal_cpp(objrt::Ref<System::String> str, objrt::Ref<Font> font, Color color, int32_t fontSize,
                               float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                               bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                               int32_t verticalOverFlow, int32_t horizontalOverflow, bool updateBounds,
                               TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY,
                               bool generateOutOfBounds);
    static bool INTERNAL_CALL_Populate_Internal_cpp(objrt::Ref<TextGenerator> self, objrt::Ref<System::String> str,
                                                    objrt::Ref<Font> font, Color& color, int32_t fontSize,
                                                    float scaleFactor, float lineSpacing, FontStyle style,
                                                    bool richText, bool resizeTextForBestFit,
                                                    int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                    int32_t verticalOverFlow, int32_t horizontalOverflow,
                                                    bool updateBounds, TextAnchor anchor, float extentsX,
                                                    float extentsY, float pivotX, float pivotY,
                                                    bool generateOutOfBounds);
    void GetVerticesInternal(objrt::Ref<System::Object> vertices);
    void GetCharactersInternal(objrt::Ref<System::Object> characters);
    void GetLinesInternal(objrt::Ref<System::Object> lines);
};
} // namespace VantaEngine
