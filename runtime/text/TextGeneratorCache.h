#pragma once
// The per-frame cache of text layouts. The immediate-mode GUI lays out and draws the
// same labels every frame, often more than once; a repeated request with the same key
// answers the same entry, laid out once, with its geometry ready to draw. The player
// loop frees entries unused for more than 5 frames; a font texture rebuild, a level
// load and engine clean-up flush the whole cache. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Object.h"
#include "runtime/text/UTF16String.h"

#include <cstdint>
#include <vector>

class Font;
class Mesh;
class TextLayout;
struct UIVertex;
class VertexChannelMap;

// The channels of a cached layout's mesh: position, colour, uv0 (24-byte vertices).
constexpr uint32_t kTextMeshChannels = 13;

class CachedTextLayout
{
public:
    CachedTextLayout() = default;
    // Destroys the mesh at once.
    ~CachedTextLayout();
    CachedTextLayout(const CachedTextLayout&) = delete;
    CachedTextLayout& operator=(const CachedTextLayout&) = delete;

    // The key.
    float wrapWidth = 0.0f;
    int anchor = 0;
    int alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = true;
    InstanceID font = 0;
    int fontSize = 0;
    int fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    bool pixelCorrect = false;
    UTF16String text;

    // The result.
    Rectf bounds{0, 0, 0, 0};
    std::vector<Vector2f> cursorPositions; // n + 1 pen positions
    int lastUsedFrame = 0;

    // Lays the text out with the key and builds the mesh.
    void Generate();
    // The mesh (4 x (text length) + 4 vertices, one triangle sub-mesh per material),
    // made on the first generation; null when it was destroyed from outside.
    Mesh* GetMesh() const;
    // Where the text goes in the rectangle for the entry's anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The pen before the character, placed in the rectangle; the index is clamped to the text.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // Draws the mesh through the current device's dynamic vertex buffer (nothing when
    // it refuses the room) and marks the entry used this frame.
    void Draw(const VertexChannelMap& channels);

private:
    void BuildMesh(const std::vector<UIVertex>& vertices, const TextLayout& layout);
    InstanceID m_Mesh = 0;
};

namespace TextGeneratorCache
{
// The entry for the key, laid out when new. A null font means the built-in
// "Arial.ttf"; a static font ignores size and style (with one warning per new entry).
// Alignment 3 means the anchor's column.
CachedTextLayout& Get(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                      float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                      int fontSize, int fontStyle);
// Frees the entries not used for more than 5 frames of the time manager's cache frame count.
void PurgeUnused();
// Frees every entry.
void FlushAll();
size_t GetEntryCount();
// How many layouts were generated since start (a measure for tests).
uint64_t GetGenerationCount();
} // namespace TextGeneratorCache

// The built-in font "Arial.ttf" that a null font stands for (fetched once, kept by
// instance id); null when there is none.
Font* GetDefaultTextFont();

// The cache's frame: the time manager's cache frame count (0 without a time manager).
int GetTextCacheFrame();

// At start-up, where the render services are installed: the loop's purge slot, the
// level load's flush and the text classes' clean-up flush.
void InstallTextServices();
