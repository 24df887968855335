// Internal calls of VantaEngine.TextGenerator over the native generator behind the
// script object's `m_Ptr`: made by Init, freed by Dispose_cpp.
// Colours reach the generator as four bytes. The result calls copy the last generation
// (nothing after a generation that failed) into a script list or a new array.
#include "objrt/object.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace
{
// Where m_Ptr sits: after the object header and, in the script class that implements
// the disposable interface, the interface part; so it is read from the class's field.
size_t PtrOffset(ScriptingObject* self)
{
    thread_local ScriptingClass* s_Class = nullptr;
    thread_local size_t s_Offset = 0;
    ScriptingClass* klass = ScriptingObjectGetClass(self);
    if (klass != s_Class)
    {
        const ScriptingField* field = nullptr;
        for (ScriptingClass* current = klass; current && !field; current = ScriptingClassGetParent(current))
            field = ScriptingClassGetField(current, "m_Ptr");
        if (!field || ScriptingClassGetValueSize(ScriptingTypeGetClass(ScriptingFieldGetType(field))) !=
                          static_cast<int>(sizeof(void*)))
            ScriptingRaiseArgumentException("The text generator has no native pointer field");
        s_Offset = static_cast<size_t>(ScriptingFieldGetOffset(field));
        s_Class = klass;
    }
    return s_Offset;
}

TextGenerator*& Slot(ScriptingObject* self)
{
    return *reinterpret_cast<TextGenerator**>(reinterpret_cast<char*>(self) + PtrOffset(self));
}

TextGenerator& Native(ScriptingObject* self)
{
    if (!self || !Slot(self))
        ScriptingRaiseNullReference("GetRef");
    return *Slot(self);
}

// A channel as the generator stores colours: 0 for NaN or not above 0, 255 above 1.
uint8_t ColorByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The records of live script generators. A generator frees its own when it is disposed
// or finalised; the collector finalises what it finds unreachable, and whatever is left
// at exit is freed here.
struct LiveGenerators
{
    std::unordered_set<TextGenerator*> live;
    bool gone = false;
    ~LiveGenerators()
    {
        for (TextGenerator* record : live)
            delete record;
        live.clear();
        gone = true;
    }
    static LiveGenerators& Get()
    {
        static LiveGenerators s_Live;
        return s_Live;
    }
    // After the exit-time sweep the records are gone already: nothing is freed twice.
    void Free(TextGenerator* record)
    {
        if (!record || gone)
            return;
        live.erase(record);
        delete record;
    }
};

void TextGenerator_Init(ScriptingObject* self)
{
    TextGenerator*& slot = Slot(ScriptingNotNull(self));
    LiveGenerators& generators = LiveGenerators::Get();
    generators.Free(slot);
    slot = new TextGenerator();
    if (!generators.gone)
        generators.live.insert(slot);
}

// Frees the generator and clears m_Ptr, so that a second dispose or a later call
// finds no record instead of a freed one.
void TextGenerator_Dispose_cpp(ScriptingObject* self)
{
    TextGenerator*& slot = Slot(ScriptingNotNull(self));
    LiveGenerators::Get().Free(slot);
    slot = nullptr;
}

bool TextGenerator_Populate(ScriptingObject* self, ScriptingString* str, ScriptingObject* font, ColorRGBAf* color,
                            int32_t fontSize, float scaleFactor, float lineSpacing, int32_t style, bool richText,
                            bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                            int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, int32_t anchor,
                            float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    TextGenerator& generator = Native(self);
    const ColorRGBAf& c = *ScriptingNotNull(color);
    TextGenerationSettings settings;
    settings.font = ScriptingObjectToEngineObject<Font>(font);
    settings.color = ColorRGBA32(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.resizeTextForBestFit = resizeTextForBestFit;
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.textAnchor = anchor;
    settings.generationExtents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    generator.Populate(str ? ScriptingStringToUTF8(str) : std::string(), settings);
    return generator.valid;
}

Rectf TextGenerator_get_rectExtents(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return Rectf(0, 0, generator.extentsWidth, generator.extentsHeight);
}

int32_t TextGenerator_get_vertexCount(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return generator.valid ? generator.vertexCount : 0;
}

int32_t TextGenerator_get_characterCount(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return generator.valid ? static_cast<int32_t>(generator.characters.size()) : 0;
}

int32_t TextGenerator_get_lineCount(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return generator.valid ? static_cast<int32_t>(generator.lines.size()) : 0;
}

int32_t TextGenerator_get_fontSizeUsedForBestFit(ScriptingObject* self)
{
    return Native(self).fontSizeUsedForBestFit;
}

using ElementClassOf = ScriptingClass* CommonScriptingClasses::*;

// The script value class of a result record; its size must be the native record's.
ScriptingClass* ElementClass(ElementClassOf member, size_t size)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* klass = manager ? manager->GetCommonClasses().*member : nullptr;
    if (!klass || ScriptingClassGetValueSize(klass) != static_cast<int>(size))
        ScriptingRaiseVantaException("The script result class of the text generator is missing");
    return klass;
}

// The valid part of the last generation: the counts the properties report.
template <class T>
size_t ResultCount(const TextGenerator& generator, const std::vector<T>& records)
{
    if (!generator.valid)
        return 0;
    if constexpr (std::is_same_v<T, UIVertex>)
        return std::min(records.size(), static_cast<size_t>(std::max(generator.vertexCount, 0)));
    return records.size();
}

// Replaces the contents of a script List`1 of the record's class by the records: the
// storage grows when it is too small, the count is set, and the version moves on so
// that running enumerations of the list fail.
template <class T>
void FillList(ScriptingObject* list, ElementClassOf member, const std::vector<T>& records, size_t count)
{
    if (!list)
        ScriptingRaiseArgumentException("The results list cannot be null");
    ScriptingClass* elementClass = ElementClass(member, sizeof(T));
    ScriptingClass* listClass = ScriptingObjectGetClass(list);
    if (ScriptingGetListElementClass(listClass) != elementClass)
        ScriptingRaiseArgumentException("The results list must be a list of %s", ScriptingClassGetName(elementClass));
    const ScriptingField* itemsField = ScriptingGetListItemsField(listClass);
    const ScriptingField* sizeField = ScriptingClassGetField(listClass, "_size");
    const ScriptingField* versionField = ScriptingClassGetField(listClass, "_version");
    if (!itemsField || !sizeField || !versionField)
        ScriptingRaiseArgumentException("The results list must be a list of %s", ScriptingClassGetName(elementClass));
    char* base = reinterpret_cast<char*>(list);
    ScriptingArray** items = reinterpret_cast<ScriptingArray**>(base + ScriptingFieldGetOffset(itemsField));
    const int n = static_cast<int>(count);
    const int size = *reinterpret_cast<int32_t*>(base + ScriptingFieldGetOffset(sizeField));
    if (ScriptingArrayGetLength(*items) < n)
        *items = ScriptingArrayNewFilledByCaller(elementClass, sizeof(T), n);
    else if (size > n)
        // Elements past the new count are cleared, as List.Clear leaves them.
        std::memset(ScriptingArrayElementAddress(*items, n, sizeof(T)), 0, sizeof(T) * static_cast<size_t>(size - n));
    if (n > 0)
        std::memcpy(ScriptingArrayElementAddress(*items, 0, sizeof(T)), records.data(), sizeof(T) * count);
    *reinterpret_cast<int32_t*>(base + ScriptingFieldGetOffset(sizeField)) = n;
    *reinterpret_cast<int32_t*>(base + ScriptingFieldGetOffset(versionField)) += 1;
}

template <class T>
ScriptingArray* NewArray(ElementClassOf member, const std::vector<T>& records, size_t count)
{
    ScriptingArray* array =
        ScriptingArrayNewFilledByCaller(ElementClass(member, sizeof(T)), sizeof(T), static_cast<int>(count));
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), records.data(), sizeof(T) * count);
    return array;
}

// The list calls take every record of the array, whether or not the last population
// succeeded; a null list is refused before the generator is looked at.
void TextGenerator_GetVerticesInternal(ScriptingObject* self, ScriptingObject* list)
{
    if (!list)
        ScriptingRaiseArgumentException("The results list cannot be null");
    const TextGenerator& generator = Native(self);
    FillList(list, &CommonScriptingClasses::uiVertex, generator.vertices, generator.vertices.size());
}

void TextGenerator_GetCharactersInternal(ScriptingObject* self, ScriptingObject* list)
{
    if (!list)
        ScriptingRaiseArgumentException("The results list cannot be null");
    const TextGenerator& generator = Native(self);
    FillList(list, &CommonScriptingClasses::uiCharInfo, generator.characters, generator.characters.size());
}

void TextGenerator_GetLinesInternal(ScriptingObject* self, ScriptingObject* list)
{
    if (!list)
        ScriptingRaiseArgumentException("The results list cannot be null");
    const TextGenerator& generator = Native(self);
    FillList(list, &CommonScriptingClasses::uiLineInfo, generator.lines, generator.lines.size());
}

ScriptingArray* TextGenerator_GetVerticesArray(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return NewArray(&CommonScriptingClasses::uiVertex, generator.vertices, ResultCount(generator, generator.vertices));
}

ScriptingArray* TextGenerator_GetCharactersArray(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return NewArray(&CommonScriptingClasses::uiCharInfo, generator.characters,
                    ResultCount(generator, generator.characters));
}

ScriptingArray* TextGenerator_GetLinesArray(ScriptingObject* self)
{
    const TextGenerator& generator = Native(self);
    return NewArray(&CommonScriptingClasses::uiLineInfo, generator.lines, ResultCount(generator, generator.lines));
}
} // namespace

void RegisterTextGeneratorBindings()
{
    RegisterInternalCall("VantaEngine.TextGenerator::Init", &TextGenerator_Init);
    RegisterInternalCall("VantaEngine.TextGenerator::Dispose_cpp", &TextGenerator_Dispose_cpp);
    RegisterInternalCall("VantaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &TextGenerator_Populate);
    RegisterInternalCall("VantaEngine.TextGenerator::get_rectExtents", &TextGenerator_get_rectExtents);
    RegisterInternalCall("VantaEngine.TextGenerator::get_vertexCount", &TextGenerator_get_vertexCount);
    RegisterInternalCall("VantaEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    RegisterInternalCall("VantaEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
    RegisterInternalCall("VantaEngine.TextGenerator::get_fontSizeUsedForBestFit",
                         &TextGenerator_get_fontSizeUsedForBestFit);
    RegisterInternalCall("VantaEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterInternalCall("VantaEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
    RegisterInternalCall("VantaEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
    RegisterInternalCall("VantaEngine.TextGenerator::GetVerticesArray", &TextGenerator_GetVerticesArray);
    RegisterInternalCall("VantaEngine.TextGenerator::GetCharactersArray", &TextGenerator_GetCharactersArray);
    RegisterInternalCall("VantaEngine.TextGenerator::GetLinesArray", &TextGenerator_GetLinesArray);
}
