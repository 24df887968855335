// Internal calls of VantaEngine.TextGenerator over the native generator behind the
// script object's `m_Ptr` (its first field): made by Init, freed by Dispose_cpp.
// Colours reach the generator as four bytes.
#include "objrt/object.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"

namespace
{
TextGenerator*& Slot(ScriptingObject* self)
{
    return *reinterpret_cast<TextGenerator**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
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

void TextGenerator_Init(ScriptingObject* self)
{
    TextGenerator*& slot = Slot(ScriptingNotNull(self));
    delete slot;
    slot = new TextGenerator();
}

// Frees the generator and clears m_Ptr, so that a second dispose or a later call
// finds no record instead of a freed one.
void TextGenerator_Dispose_cpp(ScriptingObject* self)
{
    TextGenerator*& slot = Slot(ScriptingNotNull(self));
    delete slot;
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
}
