/*
 * Lays out a text once per distinct key and keeps the resulting mesh, bounds and cursor positions
 * for repeated requests. A request first normalises its key, then searches a hash index beside the
 * owning list; on a miss it runs the text layout and copies the vertices and indices into a mesh.
 * Drawing copies that mesh into the device's dynamic vertex buffer. Hits and draws stamp the entry
 * with the current frame, which the purge measures against. The index holds raw pointers to the
 * list's entries, so both must change together.
 */
#include "runtime/text/TextGeneratorCache.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Mesh.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace
{
// Owns the entries. Each has its own allocation, so the references handed out and the pointers in
// the index stay good while the vector grows or shifts, until that entry itself is purged or
// flushed.
std::vector<std::unique_ptr<CachedTextLayout>> g_Entries;
// The entries by a hash of their text and font, so that a lookup compares only the few
// entries of the same text instead of every entry (a GUI repaint looks up each of its
// labels: a search through all of them costs each frame the square of their count).
std::unordered_multimap<size_t, CachedTextLayout*> g_Index;
// Counts each Generate call, also one that finds no font. A flush does not reset it, so callers
// compare two readings.
uint64_t g_GenerationCount = 0;
InstanceID g_DefaultFont = 0;
} // namespace

// Only the id is remembered, and it is resolved again on each call: a font destroyed meanwhile, or
// an id that now belongs to another class, leads to a new fetch from the built-in store instead of
// a stale pointer.
Font* GetDefaultTextFont()
{
    if (g_DefaultFont != 0)
        if (Object* object = Object::FindByInstanceID(g_DefaultFont); object && object->GetStoredClassID() == Font::kClassID)
            return static_cast<Font*>(object);
    Object* object = GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf");
    if (!object || object->GetStoredClassID() != Font::kClassID)
        return nullptr;
    g_DefaultFont = object->GetInstanceID();
    return static_cast<Font*>(object);
}

namespace
{
// Floats compare exactly, so even the next representable wrap width is another key. The lengths
// are compared before the text, which keeps memcmp inside both buffers.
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

// Covers only text and font. Entries that differ in colour or anchor, for example, share a hash
// and are told apart by SameKey.
size_t KeyHash(const uint16_t* text, size_t length, InstanceID font)
{
    const size_t h = std::hash<std::u16string_view>()(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), text ? length : 0));
    return h ^ (static_cast<size_t>(font) * 0x9E3779B97F4A7C15ull);
}

size_t KeyHash(const CachedTextLayout& entry)
{
    return KeyHash(entry.text.text(), entry.text.length(), entry.font);
}

// Finds the entry's slot by hashing its text and font again, so it must run while the entry is
// alive and with those two fields unchanged since it was indexed. The match is by address, because
// several entries can share one hash.
void Unindex(const CachedTextLayout& entry)
{
    auto [first, last] = g_Index.equal_range(KeyHash(entry));
    for (auto it = first; it != last; ++it)
        if (it->second == &entry)
        {
            g_Index.erase(it);
            return;
        }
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

// The mesh is looked up by id, so one already destroyed elsewhere is not destroyed a second time.
CachedTextLayout::~CachedTextLayout()
{
    if (Object* mesh = Object::FindByInstanceID(m_Mesh))
        DestroyObjectNow(mesh);
}

Mesh* CachedTextLayout::GetMesh() const
{
    Object* object = m_Mesh != 0 ? Object::FindByInstanceID(m_Mesh) : nullptr;
    return object && object->GetStoredClassID() == Mesh::kClassID ? static_cast<Mesh*>(object) : nullptr;
}

void CachedTextLayout::Generate()
{
    ++g_GenerationCount;
    // Four vertices per character and four more for the end of the text: "abc" gives 16. This
    // size, not the number of characters laid out, becomes the mesh's vertex count.
    std::vector<UIVertex> vertices(text.length() * 4 + 4);
    TextLayoutSettings settings;
    settings.text = text;
    settings.font = static_cast<Font*>(ResolveObjectPPtr(font));
    if (settings.font && settings.font->GetStoredClassID() != Font::kClassID)
        settings.font = nullptr;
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
    // Leaves before BuildMesh, so a new entry has no mesh and Draw only stamps it. The single
    // cursor position makes every index answer the plain anchor offset.
    if (!settings.font)
    {
        // The font is gone: nothing to lay out or draw.
        bounds = Rectf(0, 0, 0, 0);
        cursorPositions.assign(1, Vector2f(0.0f, 0.0f));
        return;
    }
    TextLayout layout(settings, vertices);
    layout.Prepare();
    // Two triangles per character quad, so 3 characters reserve 18 indices in the first material's
    // list before Run.
    layout.GetIndices(0).reserve(size_t(layout.GetCharacterCount()) * 6);
    layout.Run();
    // Must be set before BuildMesh, which derives the mesh's box from it.
    bounds = layout.GetBounds();
    BuildMesh(vertices, layout);
}

void CachedTextLayout::BuildMesh(const std::vector<UIVertex>& vertices, const TextLayout& layout)
{
    // A repeated generation refills the mesh it already has; a new one is made only when none is
    // found.
    Mesh* mesh = GetMesh();
    if (!mesh)
    {
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->PostLoad(4);
        mesh->SetHideFlags(kHideAndDontSave);
        mesh->MarkDynamic();
        m_Mesh = mesh->GetInstanceID();
    }
    const uint32_t vertexCount = static_cast<uint32_t>(vertices.size());
    mesh->ResizeVertices(vertexCount, kTextMeshChannels, mesh->GetStreamsLayout(), mesh->GetChannelFormats());
    VertexData& data = mesh->GetVertexDataForWriting();
    if (data.GetData())
    {
        // The arguments are channel numbers. The mask 13 is 1 + 4 + 8, bits 0, 2 and 3: position,
        // colour and uv0.
        auto positions = data.MakeVector3Iterator(0);
        auto colors = data.MakeColor32Iterator();
        auto uvs = data.MakeVector2Iterator(3);
        for (uint32_t i = 0; i < vertexCount; ++i, ++positions, ++colors, ++uvs)
        {
            *positions = vertices[i].position;
            *colors = vertices[i].color;
            *uvs = vertices[i].uv0;
        }
    }

    // One triangle sub-mesh per material; an empty list gives an empty sub-mesh. Each
    // sub-mesh's vertex range and box come from its indices.
    mesh->SetSubMeshCount(0, false);
    mesh->SetSubMeshCount(layout.GetMaterialCount(), false);
    for (int m = 0; m < layout.GetMaterialCount(); ++m)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(m);
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), m, kMeshTriangles,
                         Mesh::kIndices16Bit);
    }

    // The box starts as a point at the origin and grows to both corners of the bounds, so it
    // contains the origin too. Bounds of (0, 0, 30, 16) give centre (15, 8, 0) and half-size (15,
    // 8, 0).
    AABB local(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Encapsulate(local, Vector3f(bounds.x, bounds.y, 0.0f));
    Encapsulate(local, Vector3f(bounds.x + bounds.width, bounds.y + bounds.height, 0.0f));
    mesh->SetLocalAABB(local);
    mesh->MarkDirty(kTextMeshChannels, true);
    cursorPositions = layout.GetCursorPositions();
}

// The anchor is row * 3 + column. The x is the rectangle's left, middle or right line without
// subtracting the text's width, while the y does subtract its height. For the rectangle (10, 20,
// 100, 50) and a height of 16, the middle row gives (20 + 70 - 16) / 2 = 37 and the bottom row 70
// - 16 = 54.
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
        // Halves round up, also below zero: -6.5 becomes -6, where std::round would give -7.
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextLayout::GetCursorPosition(const Rectf& r, int index) const
{
    index = std::max(index, 0);
    index = std::min(index, static_cast<int>(std::min<size_t>(text.length(), 0x7FFFFFFF)));
    // Four vertices per character and the closing four must stay within 65535. Index 16382 needs
    // 65532 and passes; 16383 needs 65536 and is replaced by the layout's limit. The 64-bit
    // product cannot overflow.
    if (int64_t(index) * 4 + 4 > 65535)
        index = kMaxLayoutCharacters;
    const Vector2f offset = GetTextOffset(r);
    if (cursorPositions.empty())
        return offset;
    // Without a font nothing was laid out: every index reads the last position there is.
    const size_t at = std::min(size_t(index), cursorPositions.size() - 1);
    return offset + cursorPositions[at];
}

void CachedTextLayout::Draw(const VertexChannelMap& channels)
{
    // Stamped before the early returns, so an entry that is asked for but cannot be drawn still
    // counts as used.
    lastUsedFrame = GetTextCacheFrame();
    GfxDevice* device = CurrentGfxDevicePtr();
    Mesh* mesh = GetMesh();
    if (!device || !mesh || !mesh->GetVertexData().GetData())
        return;
    const VertexData& data = mesh->GetVertexData();
    // The vertices are copied below as raw bytes, so a mesh whose channels or stride differ from
    // the chunk's format is skipped.
    if (data.GetChannelMask() != kTextMeshChannels || data.GetStream(0).stride != GetDefaultVertexStride(kTextMeshChannels))
        return;
    const uint32_t vertexCount = data.GetVertexCount();
    // Counts the indices of all sub-meshes: the whole index buffer goes into one chunk and one
    // draw.
    const uint32_t indexCount = static_cast<uint32_t>(mesh->GetTotalIndexCount());
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kTextMeshChannels, vertexCount, indexCount, kDynamicTriangles, &vertexMemory, &indexMemory))
        return;
    std::memcpy(vertexMemory, data.GetData(), size_t(vertexCount) * data.GetStream(0).stride);
    if (indexCount != 0)
        std::memcpy(indexMemory, mesh->GetIndexBuffer().data(), size_t(indexCount) * sizeof(uint16_t));
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}

CachedTextLayout& TextGeneratorCache::Get(const UTF16String& text, Font* font, int anchor, int alignment,
                                          float wrapWidth, float tabSize, float lineSpacing, bool richText,
                                          bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
{
    if (!font)
        font = GetDefaultTextFont();
    bool dropped = false;
    if (!font || !font->IsDynamic())
    {
        // Only remembered here, because the warning belongs to a miss. Clearing both values before
        // the lookup makes size 14 and size 0 of a static font the same entry.
        dropped = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    // Resolved before the lookup, so alignment 3 with anchor 5 shares the entry of alignment 2
    // with anchor 5. A negative anchor gives 0.
    if (alignment == 3)
        alignment = anchor >= 0 ? anchor % 3 : 0;
    const InstanceID fontID = font ? font->GetInstanceID() : 0;
    const size_t hash = KeyHash(text.text(), text.length(), fontID);
    auto [first, last] = g_Index.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        CachedTextLayout* entry = it->second;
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
    // Runs while the entry is in neither container: laying out can rebuild a font texture, which
    // flushes the cache, and the entry under construction has to survive that. Its lastUsedFrame
    // stays 0 until a hit or a draw.
    entry->Generate();
    g_Index.emplace(KeyHash(*entry), entry.get());
    g_Entries.push_back(std::move(entry));
    return *g_Entries.back();
}

void TextGeneratorCache::PurgeUnused()
{
    const int frame = GetTextCacheFrame();
    // Walks backwards so that an erase shifts only entries already visited. An entry stamped at
    // frame 100 stays at 105 and goes at 106.
    for (size_t i = g_Entries.size(); i-- > 0;)
        if (int64_t(frame) - g_Entries[i]->lastUsedFrame > 5)
        {
            // Before the erase, since it reads the entry's text and font to find the slot.
            Unindex(*g_Entries[i]);
            g_Entries.erase(g_Entries.begin() + std::ptrdiff_t(i));
        }
}

void TextGeneratorCache::FlushAll()
{
    // Cleared first, so the index never points to a destroyed entry.
    g_Index.clear();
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
