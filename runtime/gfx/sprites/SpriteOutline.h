#pragma once
// Outlines of sprites: the polygon a 2D polygon collider keeps (closed paths of points)
// and the generator that turns the opaque pixels of a sprite's texture into paths in the
// sprite's local units. The pixel-level tracing is the image code's outline tracer.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>
#include <vector>

class Sprite;
class Texture2D;
struct Rectf;
struct SpriteOutlineTracer;
struct SpriteVertex;

using Polygon2DPath = DynamicArray<Vector2f>;

class Polygon2D
{
public:
    // One path of the four points (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D() { Reset(); }
    void Reset();
    // Exactly one path holding the points.
    void SetPoints(const Vector2f* points, int count);
    // New paths are empty; surplus paths go.
    void SetPathCount(int count);
    // Index 0 on an empty polygon first adds a path; an index out of range logs
    // "Failed setting path. Index is out of bounds." and changes nothing.
    void SetPath(int index, const Vector2f* points, int count);
    // Every path replaced by the sprite's outline (in the sprite's units), moved by the offset.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance,
                            bool holeDetection);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Polygon2DPath& GetPath(int index) const { return m_Paths[static_cast<size_t>(index)]; }
    std::vector<Polygon2DPath>& GetPathsForWriting() { return m_Paths; }

private:
    std::vector<Polygon2DPath> m_Paths;
};

// What the generator asks of the outline tracer: outlines in pixels of an RGBA32 region
// (rows from the bottom).
struct SpriteOutlineRequest
{
    const uint8_t* rgba; // width x height x 4 bytes
    int width, height;
    float tolerance; // negative: the tracer chooses one from the outlines' areas
    uint8_t alphaTolerance;
    bool holeDetection;
    unsigned extrude;
    float constant; // always 1
    bool simplify;
};
using SpriteOutlineTraceFunction = void (*)(const SpriteOutlineRequest& request, SpriteOutlineTracer& record);
// The image code's tracer (TraceSpriteOutlines) filling the outline record.
void TraceSpriteOutlineRecord(const SpriteOutlineRequest& request, SpriteOutlineTracer& record);
// Replaces the tracer the generator calls (tests watch what it is handed); null
// restores TraceSpriteOutlineRecord.
void SetSpriteOutlineTraceFunction(SpriteOutlineTraceFunction trace);

// The pixel rectangle of a sprite rectangle: floor of the origin, ceiling of the far
// corner, the far corner capped at the texture. True when the rectangle reaches outside
// the texture (a negative origin, or a far corner beyond the size + 1).
bool GetSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);

// The outline of a texture region as the polygon's paths in units: the region of the
// rectangle (clamped to the texture), detail 0..1 as tolerance 1 - detail, extrude 0 as
// 1 and at most 32. Outputs may be null; `uvTransform` receives (pixels per unit,
// rect x + E, pixels per unit, rect y + F). The mesh outputs receive the outlines'
// triangles (placed, z 0, UV 0; indices in reverse order) and keep what they held when
// there are none; `bounds` receives the outlines' rectangle in region pixels, or the
// whole region without an outline.
void GenerateSpriteShape(Texture2D* texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                         float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, bool simplify,
                         Polygon2D* polygon, float uvTransform[4], std::vector<SpriteVertex>* vertices = nullptr,
                         std::vector<uint16_t>* indices = nullptr, Rectf* bounds = nullptr);
// A sprite's outline with its own texture, units, rectangle and offset; a negative
// extrude takes the sprite's.
void GenerateSpriteOutline(const Sprite& sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                           Polygon2D& polygon, int extrude);
