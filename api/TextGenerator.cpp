/*
 * Lays out text through native internal calls and keeps the last request, so that asking again for
 * the same layout costs nothing. Populate compares the string and settings with the last ones and,
 * if they differ, PopulateAlways stores them, marks the three result lists stale and passes
 * validated settings down a chain of calls to the native generator. Vertices, characters and lines
 * are fetched only when their getter is first used after that, so a getter reflects the latest
 * Populate, including those made by the preferred-size methods. The rest defines the default
 * vertex and registers the types.
 */
#include "api/TextGenerator.h"

#include "api/services/Debug.h"
#include "objrt/icalls.h"
#include "objrt/string.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace VantaEngine
{
using objrt::ArrayObject;
using objrt::Ref;

// The native calls copy result records byte for byte.
static_assert(sizeof(UIVertex) == sizeof(::UIVertex) && offsetof(UIVertex, color) == offsetof(::UIVertex, color) &&
              offsetof(UIVertex, tangent) == offsetof(::UIVertex, tangent));
// The vertex size is the plain sum of its fields, 12 + 12 + 4 + 8 + 8 + 16 = 60, with no padding.
// A new or reordered field has to be made on the native side too.
static_assert(sizeof(UIVertex) == 60 && sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8);
// The settings in field order with the platform's alignment: the font reference takes
// eight bytes here, so the value is 96 bytes rather than the 88 of 32-bit platforms.
static_assert(offsetof(TextGenerationSettings, color) == 8 && offsetof(TextGenerationSettings, fontSize) == 24 &&
              offsetof(TextGenerationSettings, richText) == 32 && offsetof(TextGenerationSettings, scaleFactor) == 36 &&
              offsetof(TextGenerationSettings, resizeTextForBestFit) == 48 &&
              offsetof(TextGenerationSettings, updateBounds) == 60 &&
              offsetof(TextGenerationSettings, generationExtents) == 72 &&
              offsetof(TextGenerationSettings, generateOutOfBounds) == 88 && sizeof(TextGenerationSettings) == 96);

// Compares after conversion to Color32, so two colours that differ by less than one 8-bit step can
// count as equal and do not force a new layout.
bool TextGenerationSettings::CompareColors(Color left, Color right)
{
    const Color32 a = left, b = right;
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Uses Mathf's tolerance, so tiny rounding differences in extents or pivot do not count as a
// change.
bool TextGenerationSettings::CompareVector2(Vector2 left, Vector2 right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

// Decides whether Populate may reuse the last layout. Floats are compared with a tolerance, and
// the flags are turned into bool first so that any two nonzero values count as the same.
bool TextGenerationSettings::Equals(TextGenerationSettings other) const
{
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(scaleFactor, other.scaleFactor) && resizeTextMinSize == other.resizeTextMinSize &&
           resizeTextMaxSize == other.resizeTextMaxSize && Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && bool(richText) == bool(other.richText) && textAnchor == other.textAnchor &&
           bool(resizeTextForBestFit) == bool(other.resizeTextForBestFit) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           bool(updateBounds) == bool(other.updateBounds) && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && CompareVector2(generationExtents, other.generationExtents) &&
           CompareVector2(pivot, other.pivot) && Object::op_Equality(font, other.font);
}

// Reserves room for one character more than asked, at four vertices each: a capacity of 50 gives
// 204 vertices and 51 characters. The 20 lines are a fixed starting size that does not depend on
// the argument.
void TextGenerator::ctor(int32_t initialCapacity)
{
    System::Object::ctor();
    m_Verts = objrt::New<VertexList>((initialCapacity + 1) * 4);
    m_Characters = objrt::New<CharacterList>(initialCapacity + 1);
    m_Lines = objrt::New<LineList>(20);
    // Creates the native side last, once the lists that receive its results exist.
    Init();
}

void TextGenerator::Init()
{
    // The static is initialised on the first call and reused afterwards; the other wrappers in
    // this class follow the same pattern. The text has to match the name under which the native
    // function is registered.
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.TextGenerator::Init()");
    call(this);
}

void TextGenerator::Dispose_cpp()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.TextGenerator::Dispose_cpp()");
    call(this);
}

// Runs Dispose and then the base finalizer. C++ has no finally block, so the base call is written
// twice: once for the normal path, and once in the handler, which then passes the exception on.
void TextGenerator::Finalize()
{
    try
    {
        Dispose();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

// Returns settings the font can honour. A dynamic font keeps them all; for others, size and style
// go back to 0 and Normal and best fit is turned off, with a warning for each group that was in
// use. The argument is a copy, so the caller's settings do not change.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    // The font is tested before get_dynamic is called on it. A missing font therefore skips the
    // early return and is treated like a font that is not dynamic.
    if (VantaEngine::Object::op_Implicit(settings.font) && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(System::String::NewUtf8("Font size and style overrides are only supported for dynamic fonts."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(System::String::NewUtf8("BestFit is only suppoerted for dynamic fonts."));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

// Reuses the last layout when the string and settings match, and otherwise generates a new one. A
// reused layout returns the stored result, so a request that failed reports failure again without
// another native call.
bool TextGenerator::Populate(Ref<System::String> str, TextGenerationSettings settings)
{
    // m_HasGenerated comes first because a new object has no earlier layout, even if the request
    // happens to match its initial field values.
    if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

// Generates without looking at the earlier request. The string is kept for later comparisons and
// also for get_characterCountVisible, which needs its length.
bool TextGenerator::PopulateAlways(Ref<System::String> str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // Only the flags are cleared here. The lists keep their old contents until a getter refills
    // them, so code holding one from before sees the old layout until then.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // The settings are stored as the caller gave them, not as validated. If the corrected ones
    // were stored, a size of 14 on a font that is not dynamic would be kept as 0, never match the
    // next request for 14, and cause a new layout and a warning each time.
    m_LastSettings = settings;
    const TextGenerationSettings v = ValidatedSettings(settings);
    m_LastValid = Populate_Internal(str, v.font, v.color, v.fontSize, v.scaleFactor, v.lineSpacing, v.fontStyle,
                                    v.richText, v.resizeTextForBestFit, v.resizeTextMinSize, v.resizeTextMaxSize,
                                    v.verticalOverflow, v.horizontalOverflow, v.updateBounds, v.textAnchor,
                                    v.generationExtents, v.pivot, v.generateOutOfBounds);
    return m_LastValid;
}

// Takes the settings apart into plain values: the wrap modes become int32_t, and the two vectors
// become four floats, as the native signature expects.
bool TextGenerator::Populate_Internal(Ref<System::String> str, Ref<Font> font, Color color, int32_t fontSize,
                                      float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                                      bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                      int32_t resizeTextMaxSize, VerticalWrapMode verticalOverFlow,
                                      HorizontalWrapMode horizontalOverflow, bool updateBounds, TextAnchor anchor,
                                      Vector2 extents, Vector2 pivot, bool generateOutOfBounds)
{
    return Populate_Internal_cpp(str, font, color, fontSize, scaleFactor, lineSpacing, style, richText,
                                 resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                                 static_cast<int32_t>(verticalOverFlow), static_cast<int32_t>(horizontalOverflow),
                                 updateBounds, anchor, extents.x, extents.y, pivot.x, pivot.y, generateOutOfBounds);
}

// color is a parameter held by value here, which gives the next call a variable to refer to; it
// stays alive until the native call returns.
bool TextGenerator::Populate_Internal_cpp(Ref<System::String> str, Ref<Font> font, Color color, int32_t fontSize,
                                          float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                                          bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                          int32_t resizeTextMaxSize, int32_t verticalOverFlow,
                                          int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor,
                                          float extentsX, float extentsY, float pivotX, float pivotY,
                                          bool generateOutOfBounds)
{
    return INTERNAL_CALL_Populate_Internal_cpp(Ref<TextGenerator>(this), str, font, color, fontSize, scaleFactor,
                                               lineSpacing, style, richText, resizeTextForBestFit,
                                               resizeTextMinSize, resizeTextMaxSize, verticalOverFlow,
                                               horizontalOverflow, updateBounds, anchor, extentsX, extentsY, pivotX,
                                               pivotY, generateOutOfBounds);
}

// Makes the native call. The C++ signature, the name string and the argument list describe the
// same 21 parameters and have to change together. The two sizes and the two wrap modes are four
// int32_t in a row, with vertical before horizontal, so the compiler will not notice a swap.
bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
    Ref<TextGenerator> self, Ref<System::String> str, Ref<Font> font, Color& color, int32_t fontSize,
    float scaleFactor, float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
    int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverFlow, int32_t horizontalOverflow,
    bool updateBounds, TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY,
    bool generateOutOfBounds)
{
    static auto call = OBJRT_ICALL(
        bool(System::Object*, System::String*, System::Object*, ColorRGBAf*, int32_t, float, float, int32_t, bool, bool,
             int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float, bool),
        "VantaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(VantaEngine.TextGenerator,System.String,"
        "VantaEngine.Font,VantaEngine.Color&,System.Int32,System.Single,System.Single,VantaEngine.FontStyle,"
        "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
        "VantaEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean)");
    // References are passed as raw pointers and the enums as their numbers. The colour is passed
    // by address and read as a ColorRGBAf, so both colour types need the same layout.
    return call(self.Raw(), static_cast<System::String*>(str.Raw()), font.Raw(), reinterpret_cast<ColorRGBAf*>(&color),
                fontSize, scaleFactor, lineSpacing, static_cast<int32_t>(style), richText, resizeTextForBestFit,
                resizeTextMinSize, resizeTextMaxSize, verticalOverFlow, horizontalOverflow, updateBounds,
                static_cast<int32_t>(anchor), extentsX, extentsY, pivotX, pivotY, generateOutOfBounds);
}

// Measures the text on lines that do not wrap, then reads the width of the resulting bounds. This
// is a real Populate: it replaces the current layout, so lists and counts read afterwards describe
// the measurement until Populate is called again with the original settings.
float TextGenerator::GetPreferredWidth(Ref<System::String> str, TextGenerationSettings settings)
{
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // The result is read from the bounds, so they have to be updated whatever the caller asked
    // for.
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().m_Width;
}

// Keeps the caller's horizontal mode, so with Wrap the height depends on the width in
// generationExtents. Vertical overflow is forced so that lines beyond the given height are counted
// and not cut off. Like the width, it replaces the current layout.
float TextGenerator::GetPreferredHeight(Ref<System::String> str, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().m_Height;
}

// Fills the list on the first use after a new layout and returns the same list object each time. A
// caller that needs the vertices beyond the next layout has to copy them.
Ref<TextGenerator::VertexList> TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        // Set only after the fetch, so if that throws, the next use tries again.
        m_CachedVerts = true;
    }
    return m_Verts;
}

// Has its own flag, so reading the vertices alone does not fetch the characters.
Ref<TextGenerator::CharacterList> TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

// Works as the two getters above; the list can grow past the 20 entries reserved in the
// constructor.
Ref<TextGenerator::LineList> TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

// The list crosses as a plain Object, so the native side relies on its element type being
// UIVertex. The compiler cannot check this, and the same holds for the character and line versions
// below.
void TextGenerator::GetVerticesInternal(Ref<System::Object> vertices)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.TextGenerator::GetVerticesInternal(System.Object)");
    call(this, vertices.Raw());
}

void TextGenerator::GetCharactersInternal(Ref<System::Object> characters)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.TextGenerator::GetCharactersInternal(System.Object)");
    call(this, characters.Raw());
}

void TextGenerator::GetLinesInternal(Ref<System::Object> lines)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.TextGenerator::GetLinesInternal(System.Object)");
    call(this, lines.Raw());
}

Ref<objrt::Array<UIVertex>> TextGenerator::GetVerticesArray()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.TextGenerator::GetVerticesArray()");
    // The native array carries no element type in C++; the template argument supplies it and has
    // to match the records the call produces.
    return Ref<objrt::Array<UIVertex>>::FromRaw(call(this));
}

Ref<objrt::Array<UICharInfo>> TextGenerator::GetCharactersArray()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.TextGenerator::GetCharactersArray()");
    return Ref<objrt::Array<UICharInfo>>::FromRaw(call(this));
}

Ref<objrt::Array<UILineInfo>> TextGenerator::GetLinesArray()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.TextGenerator::GetLinesArray()");
    return Ref<objrt::Array<UILineInfo>>::FromRaw(call(this));
}

Rect TextGenerator::get_rectExtents()
{
    static auto call = OBJRT_ICALL(Rectf(System::Object*), "VantaEngine.TextGenerator::get_rectExtents()");
    // The native rectangle is a separate type, so its four values are copied across one by one.
    const Rectf r = call(this);
    return Rect(r.x, r.y, r.width, r.height);
}

int32_t TextGenerator::get_vertexCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_vertexCount()");
    return call(this);
}

int32_t TextGenerator::get_characterCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_characterCount()");
    return call(this);
}

int32_t TextGenerator::get_lineCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_lineCount()");
    return call(this);
}

int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    static auto call =
        OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.TextGenerator::get_fontSizeUsedForBestFit()");
    return call(this);
}

// Derives the number of visible characters from the vertex count, at four per character, after
// leaving out one final group of four. With 24 vertices, (24 - 4) / 4 gives 5.
int32_t TextGenerator::get_characterCountVisible()
{
    // Covers an object that has not been populated yet, as well as empty text; no native call is
    // made for either.
    if (!m_LastString || m_LastString->Length() == 0)
        return 0;
    // With no vertices the division gives -1, which max raises to 0. The upper limit keeps the
    // result within the string: 24 vertices for a three-character string give 3, not 5.
    return std::min(m_LastString->Length(), std::max(0, (get_vertexCount() - 4) / 4));
}
} // namespace VantaEngine

namespace VantaEngine
{
UIVertex::Statics& UIVertex::S()
{
    return objrt::StaticsOf<UIVertex>();
}

// The two defaults are set first because simpleVert copies them. Its values follow the field order
// of UIVertex: position, normal, colour, two texture coordinates, tangent.
void UIVertex::Statics::Init(Statics& s)
{
    s.s_DefaultColor = Color32{255, 255, 255, 255};
    s.s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    s.simpleVert = UIVertex{Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, -1.0f}, s.s_DefaultColor,
                            Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, s.s_DefaultTangent};
}

// Returns a copy, so a caller can change the vertex and leave the shared one as it is.
UIVertex UIVertex::get_simpleVert()
{
    return S().simpleVert;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::FontStyle, "VantaEngine", "FontStyle")
{
    // These numbers go to the native generator as int32_t, so they have to agree with it and with
    // the C++ enum. They also work as bits: Bold 1 and Italic 2 add up to BoldAndItalic 3.
    c.Enum({{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
}
OBJRT_REGISTER(VantaEngine::TextAnchor, "VantaEngine", "TextAnchor")
{
    // Numbered row by row, three to a row, so a value is row * 3 + column: MiddleRight is 1 * 3 +
    // 2 = 5.
    c.Enum({{"UpperLeft", 0},
            {"UpperCenter", 1},
            {"UpperRight", 2},
            {"MiddleLeft", 3},
            {"MiddleCenter", 4},
            {"MiddleRight", 5},
            {"LowerLeft", 6},
            {"LowerCenter", 7},
            {"LowerRight", 8}});
}
OBJRT_REGISTER(VantaEngine::VerticalWrapMode, "VantaEngine", "VerticalWrapMode")
{
    // In both wrap modes 1 means that text may run past the extents, and 0 that it is kept within
    // them on that axis.
    c.Enum({{"Truncate", 0}, {"Overflow", 1}});
}
OBJRT_REGISTER(VantaEngine::HorizontalWrapMode, "VantaEngine", "HorizontalWrapMode")
{
    c.Enum({{"Wrap", 0}, {"Overflow", 1}});
}
// The first two statics are registered as Private, so outside code reaches the defaults through
// simpleVert.
OBJRT_REGISTER(VantaEngine::UIVertex, "VantaEngine", "UIVertex")
{
    using T = VantaEngine::UIVertex;
    c.StaticField("s_DefaultColor", &T::Statics::s_DefaultColor, Private);
    c.StaticField("s_DefaultTangent", &T::Statics::s_DefaultTangent, Private);
    c.StaticField("simpleVert", &T::Statics::simpleVert, Public);
    c.Field("position", &T::position, Public);
    c.Field("normal", &T::normal, Public);
    c.Field("color", &T::color, Public);
    c.Field("uv0", &T::uv0, Public);
    c.Field("uv1", &T::uv1, Public);
    c.Field("tangent", &T::tangent, Public);
}
OBJRT_REGISTER(VantaEngine::UICharInfo, "VantaEngine", "UICharInfo")
{
    using T = VantaEngine::UICharInfo;
    c.Field("cursorPos", &T::cursorPos, Public);
    c.Field("charWidth", &T::charWidth, Public);
}
OBJRT_REGISTER(VantaEngine::UILineInfo, "VantaEngine", "UILineInfo")
{
    using T = VantaEngine::UILineInfo;
    c.Field("startCharIdx", &T::startCharIdx, Public);
    c.Field("height", &T::height, Public);
}
// Publishes the fields by name; the offsets asserted near the top fix their place in memory. The
// two compare helpers are registered as Private because they serve Equals.
OBJRT_REGISTER(VantaEngine::TextGenerationSettings, "VantaEngine", "TextGenerationSettings")
{
    using T = VantaEngine::TextGenerationSettings;
    c.Field("font", &T::font, Public);
    c.Field("color", &T::color, Public);
    c.Field("fontSize", &T::fontSize, Public);
    c.Field("lineSpacing", &T::lineSpacing, Public);
    c.Field("richText", &T::richText, Public);
    c.Field("scaleFactor", &T::scaleFactor, Public);
    c.Field("fontStyle", &T::fontStyle, Public);
    c.Field("textAnchor", &T::textAnchor, Public);
    c.Field("resizeTextForBestFit", &T::resizeTextForBestFit, Public);
    c.Field("resizeTextMinSize", &T::resizeTextMinSize, Public);
    c.Field("resizeTextMaxSize", &T::resizeTextMaxSize, Public);
    c.Field("updateBounds", &T::updateBounds, Public);
    c.Field("verticalOverflow", &T::verticalOverflow, Public);
    c.Field("horizontalOverflow", &T::horizontalOverflow, Public);
    c.Field("generationExtents", &T::generationExtents, Public);
    c.Field("pivot", &T::pivot, Public);
    c.Field("generateOutOfBounds", &T::generateOutOfBounds, Public);
    c.Method("Equals", &T::Equals, Public);
    c.Method("CompareColors", &T::CompareColors, Private);
    c.Method("CompareVector2", &T::CompareVector2, Private);
}
OBJRT_REGISTER(VantaEngine::TextGenerator, "VantaEngine", "TextGenerator")
{
    using T = VantaEngine::TextGenerator;
    c.Sealed();
    c.Implements<System::IDisposable>();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Field("m_LastString", &T::m_LastString, Private);
    c.Field("m_LastSettings", &T::m_LastSettings, Private);
    c.Field("m_HasGenerated", &T::m_HasGenerated, Private);
    c.Field("m_LastValid", &T::m_LastValid, Private);
    // InitOnly fits the three lists: the constructor creates them, and later layouts refill them
    // without replacing the objects.
    c.Field("m_Verts", &T::m_Verts, Private | InitOnly);
    c.Field("m_Characters", &T::m_Characters, Private | InitOnly);
    c.Field("m_Lines", &T::m_Lines, Private | InitOnly);
    c.Field("m_CachedVerts", &T::m_CachedVerts, Private);
    c.Field("m_CachedCharacters", &T::m_CachedCharacters, Private);
    c.Field("m_CachedLines", &T::m_CachedLines, Private);
    // ctor is overloaded, so the signature in the template argument selects which version is
    // registered.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Finalizer();
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Method("Dispose", &T::Dispose, Private | Virtual);
    c.Method("Init", &T::Init, Private);
    c.Method("Dispose_cpp", &T::Dispose_cpp, Private);
    c.Method("Invalidate", &T::Invalidate, Public);
    c.Method("Populate", &T::Populate, Public);
    // Only Populate is Public. The steps below it are registered as Private or Assembly, so
    // outside callers go through the comparison with the last request.
    c.Method("PopulateAlways", &T::PopulateAlways, Private);
    c.Method("Populate_Internal", &T::Populate_Internal, Assembly);
    c.Method("Populate_Internal_cpp", &T::Populate_Internal_cpp, Assembly);
    c.Method("INTERNAL_CALL_Populate_Internal_cpp", &T::INTERNAL_CALL_Populate_Internal_cpp, Private);
    c.Method("ValidatedSettings", &T::ValidatedSettings, Private);
    c.Method("GetPreferredWidth", &T::GetPreferredWidth, Public);
    c.Method("GetPreferredHeight", &T::GetPreferredHeight, Public);
    c.Method("GetVertices", &T::GetVertices, Public);
    c.Method("GetCharacters", &T::GetCharacters, Public);
    c.Method("GetLines", &T::GetLines, Public);
    c.Method("GetVerticesInternal", &T::GetVerticesInternal, Private);
    c.Method("GetCharactersInternal", &T::GetCharactersInternal, Private);
    c.Method("GetLinesInternal", &T::GetLinesInternal, Private);
    c.Method("GetVerticesArray", &T::GetVerticesArray, Public);
    c.Method("GetCharactersArray", &T::GetCharactersArray, Public);
    c.Method("GetLinesArray", &T::GetLinesArray, Public);
    // These properties have no setter. Reading one of the first three may fetch data from the
    // native side, while each count after them is asked for again on every read.
    c.Property("verts", &T::get_verts, nullptr, Public);
    c.Property("characters", &T::get_characters, nullptr, Public);
    c.Property("lines", &T::get_lines, nullptr, Public);
    c.Property("rectExtents", &T::get_rectExtents, nullptr, Public);
    c.Property("vertexCount", &T::get_vertexCount, nullptr, Public);
    c.Property("characterCount", &T::get_characterCount, nullptr, Public);
    c.Property("characterCountVisible", &T::get_characterCountVisible, nullptr, Public);
    c.Property("lineCount", &T::get_lineCount, nullptr, Public);
    c.Property("fontSizeUsedForBestFit", &T::get_fontSizeUsedForBestFit, nullptr, Public);
}
