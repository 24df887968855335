#include "runtime/text/TextGeneratorCache.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
std::vector<std::unique_ptr<CachedTextLayout>> g_Entries;
uint64_t g_GenerationCount = 0;
InstanceID g_DefaultFont = 0;

Font* DefaultFont()
{
    if (g_DefaultFont != 0)
        if (Object* object = Object::FindByInstanceID(g_DefaultFont))
            return static_cast<Font*>(object);
    Object* object = GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf");
    if (!object || object->GetStoredClassID() != Font::kClassID)
        return nullptr;
    g_DefaultFont = object->GetInstanceID();
    return static_cast<Font*>(object);
}

bool SameKey(const CachedTextLayout& entry, InstanceID font, int anchor, int alignment, float wrapWidth,
             float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
             int fontStyle, const UTF16String& text)
{
    // The cheap fields first, the text last.
    if (entry.font != font || entry.anchor != anchor || entry.alignment != alignment ||
        entry.wrapWidth != wrapWidth || entry.tabSize != tabSize || entry.lineSpacing != lineSpacing ||
        entry.text.length() != text.length() || entry.fontSize != fontSize || entry.fontStyle != fontStyle ||
        entry.richText != richText || entry.pixelCorrect != pixelCorrect || !(entry.color == color))
        return false;
    return text.length() == 0 || std::memcmp(entry.text.text(), text.text(), text.length() * sizeof(uint16_t)) == 0;
}

int TabSizeAsInt(float tabSize)
{
    if (!(tabSize == tabSize))
        return 0;
    return static_cast<int>(std::clamp(tabSize, -2147483520.0f, 2147483520.0f));
}
} // namespace

int GetTextCacheFrame()
{
    const TimeManager* time = GetTimeManager();
    return time ? time->GetCacheFrameCount() : 0;
}

void CachedTextLayout::Generate()
{
    ++g_GenerationCount;
    Font* resolved = static_cast<Font*>(ResolveObjectPPtr(font));
    std::vector<UIVertex> layoutVertices(text.length() * 4 + 4);
    vertices.clear();
    subMeshes.assign(1, {});
    cursorPositions.assign(1, Vector2f(0.0f, 0.0f));
    bounds = Rectf(0, 0, 0, 0);
    if (!resolved || resolved->GetStoredClassID() != Font::kClassID)
        return;

    TextLayoutSettings settings;
    settings.text = text;
    settings.font = resolved;
    settings.color = color;
    settings.size = fontSize;
    settings.scale = 1.0f;
    settings.wrapWidth = wrapWidth;
    settings.availableHeight = FLT_MAX;
    settings.richText = richText;
    settings.style = fontStyle;
    settings.lineSpacing = lineSpacing;
    settings.alignment = alignment;
    settings.tabSize = TabSizeAsInt(tabSize);
    settings.pixelCorrect = pixelCorrect;
    settings.sizeFactor = 1.0f;
    settings.allowOverflow = false;
    TextLayout layout(settings, layoutVertices);
    layout.Prepare();
    layout.GetIndices(0).reserve(size_t(layout.GetCharacterCount()) * 6);
    layout.Run();
    bounds = layout.GetBounds();

    vertices.resize(layoutVertices.size());
    for (size_t i = 0; i < layoutVertices.size(); ++i)
        vertices[i] = TextMeshVertex{layoutVertices[i].position, layoutVertices[i].color, layoutVertices[i].uv0};
    subMeshes.resize(size_t(layout.GetMaterialCount()));
    for (int m = 0; m < layout.GetMaterialCount(); ++m)
        subMeshes[size_t(m)] = layout.GetIndices(m);
    cursorPositions = layout.GetCursorPositions();
}

Vector2f CachedTextLayout::GetTextOffset(const Rectf& r) const
{
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    float x = r.x;
    switch (anchor % 3)
    {
    case 1: x = r.x + r.width * 0.5f; break;
    case 2: x = r.x + r.width; break;
    default: break;
    }
    float y = r.y;
    switch (anchor / 3)
    {
    case 1: y = (r.y + (r.y + r.height) - bounds.height) * 0.5f; break;
    case 2: y = r.y + r.height - bounds.height; break;
    default: break;
    }
    if (pixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextLayout::GetCursorPosition(const Rectf& r, int index) const
{
    index = std::max(index, 0);
    index = std::min(index, static_cast<int>(std::min<size_t>(text.length(), 0x7FFFFFFF)));
    if (int64_t(index) * 4 + 4 > 65535)
        index = kMaxLayoutCharacters;
    const Vector2f offset = GetTextOffset(r);
    if (cursorPositions.empty())
        return offset;
    // Without a font nothing was laid out: every index reads the last position there is.
    const size_t at = std::min(size_t(index), cursorPositions.size() - 1);
    return offset + cursorPositions[at];
}

uint32_t CachedTextLayout::GetIndexCount() const
{
    size_t count = 0;
    for (const std::vector<uint16_t>& list : subMeshes)
        count += list.size();
    return static_cast<uint32_t>(count);
}

void CachedTextLayout::Draw(const VertexChannelMap& channels)
{
    lastUsedFrame = GetTextCacheFrame();
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || vertices.empty())
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    const uint32_t indexCount = GetIndexCount();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kTextMeshChannels, static_cast<uint32_t>(vertices.size()), indexCount, kDynamicTriangles,
                      &vertexMemory, &indexMemory))
        return;
    std::memcpy(vertexMemory, vertices.data(), vertices.size() * sizeof(TextMeshVertex));
    auto* indices = static_cast<uint16_t*>(indexMemory);
    for (const std::vector<uint16_t>& list : subMeshes)
    {
        if (!list.empty())
            std::memcpy(indices, list.data(), list.size() * sizeof(uint16_t));
        indices += list.size();
    }
    vbo.ReleaseChunk(static_cast<uint32_t>(vertices.size()), indexCount);
    vbo.DrawChunk(channels);
}

CachedTextLayout& TextGeneratorCache::Get(const UTF16String& text, Font* font, int anchor, int alignment,
                                          float wrapWidth, float tabSize, float lineSpacing, bool richText,
                                          bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
{
    if (!font)
        font = DefaultFont();
    bool dropped = false;
    if (!font || !font->IsDynamic())
    {
        dropped = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    if (alignment == 3)
        alignment = anchor >= 0 ? anchor % 3 : 0;
    const InstanceID fontID = font ? font->GetInstanceID() : 0;
    for (const std::unique_ptr<CachedTextLayout>& entry : g_Entries)
    {
        if (SameKey(*entry, fontID, anchor, alignment, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect,
                    color, fontSize, fontStyle, text))
        {
            entry->lastUsedFrame = GetTextCacheFrame();
            return *entry;
        }
    }
    if (dropped)
        LogEngineMessage("Font size and style overrides are only supported for dynamic fonts.", 0, "", __LINE__,
                         kLogScriptingWarning);
    auto entry = std::make_unique<CachedTextLayout>();
    entry->wrapWidth = wrapWidth;
    entry->anchor = anchor;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->font = fontID;
    entry->fontSize = fontSize;
    entry->fontStyle = fontStyle;
    entry->color = color;
    entry->pixelCorrect = pixelCorrect;
    entry->text.CopyFrom(text.text(), text.length());
    entry->Generate();
    g_Entries.push_back(std::move(entry));
    return *g_Entries.back();
}

void TextGeneratorCache::PurgeUnused()
{
    const int frame = GetTextCacheFrame();
    for (size_t i = g_Entries.size(); i-- > 0;)
        if (int64_t(frame) - g_Entries[i]->lastUsedFrame > 5)
            g_Entries.erase(g_Entries.begin() + std::ptrdiff_t(i));
}

void TextGeneratorCache::FlushAll()
{
    while (!g_Entries.empty())
        g_Entries.pop_back();
}

size_t TextGeneratorCache::GetEntryCount()
{
    return g_Entries.size();
}

uint64_t TextGeneratorCache::GetGenerationCount()
{
    return g_GenerationCount;
}

void InstallTextServices()
{
    GetPlayerLoopServices().textGeneratorPurgeUnused = &TextGeneratorCache::PurgeUnused;
    GetLevelLoadServices().flushTextCache = &TextGeneratorCache::FlushAll;
}
