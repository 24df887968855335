/*
 * Turns the opaque pixels of a sprite's texture region into polygon paths and, on request, a
 * triangle mesh in the sprite's local units. Polygon2D::GenerateFromSprite calls
 * GenerateSpriteOutline, which unpacks the sprite for GenerateSpriteShape; that copies the region,
 * has it traced through s_Trace and converts the pixel outlines. The trace function is shared by
 * the whole process, so replacing it affects every later generation.
 */
#include "runtime/gfx/sprites/SpriteOutline.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/gfx/image/SpriteOutline.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Never null, since the setter puts the default back for a null argument; the generator calls it
// without a check.
SpriteOutlineTraceFunction s_Trace = &TraceSpriteOutlineRecord;
} // namespace

void TraceSpriteOutlineRecord(const SpriteOutlineRequest& request, SpriteOutlineTracer& record)
{
    // The cap keeps the narrowing cast from wrapping: 300 would otherwise become 44.
    // GenerateSpriteShape passes at most 32, so this matters to direct callers.
    TraceSpriteOutlines(&record, request.rgba, request.width, request.height, request.tolerance,
                        request.alphaTolerance, request.holeDetection,
                        static_cast<uint8_t>(std::min(request.extrude, 255u)), request.constant,
                        request.simplify ? 1 : 0);
}

void SetSpriteOutlineTraceFunction(SpriteOutlineTraceFunction trace)
{
    s_Trace = trace ? trace : &TraceSpriteOutlineRecord;
}

void Polygon2D::Reset()
{
    const Vector2f corners[4] = {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)};
    SetPoints(corners, 4);
}

// A count of 0 still leaves one path, an empty one.
void Polygon2D::SetPoints(const Vector2f* points, int count)
{
    m_Paths.clear();
    m_Paths.emplace_back(kMemDynamicArray);
    if (count > 0)
        m_Paths.back().Assign(points, points + count);
}

void Polygon2D::SetPathCount(int count)
{
    // Paths that remain keep their points, so a caller that refills them has to clear them first.
    m_Paths.resize(static_cast<size_t>(std::max(count, 0)), Polygon2DPath(kMemDynamicArray));
}

void Polygon2D::SetPath(int index, const Vector2f* points, int count)
{
    // Only index 0 may create a path; index 1 on an empty polygon is still out of bounds.
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back(kMemDynamicArray);
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    Polygon2DPath& path = m_Paths[static_cast<size_t>(index)];
    path.Clear();
    if (count > 0)
        path.Assign(points, points + count);
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail,
                                   uint8_t alphaTolerance, bool holeDetection)
{
    // Generation can return early without writing, so clearing first leaves no paths instead of
    // stale ones.
    m_Paths.clear();
    GenerateSpriteOutline(sprite, detail, alphaTolerance, holeDetection, *this, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    // The points are already in local units here, so the offset is in units too, not in pixels.
    for (Polygon2DPath& path : m_Paths)
        for (Vector2f& point : path)
        {
            point.x += offset.x;
            point.y += offset.y;
        }
}

bool GetSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    x0 = static_cast<int>(std::floor(rect.x));
    y0 = static_cast<int>(std::floor(rect.y));
    x1 = static_cast<int>(std::ceil(rect.x + rect.width));
    y1 = static_cast<int>(std::ceil(rect.y + rect.height));
    // Tested before the far corner is capped, or an overshoot could not be seen. On a 64 pixel
    // wide texture a far corner of 65 still counts as inside and 66 does not; both are capped to
    // 64. The origin is returned unclamped.
    const bool outside = x0 < 0 || y0 < 0 || x1 > textureWidth + 1 || y1 > textureHeight + 1;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    return outside;
}

// Each early return leaves all outputs as they were, so callers that reuse a polygon or mesh must
// clear it themselves if they need to notice a failure.
void GenerateSpriteShape(Texture2D* texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                         float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, bool simplify,
                         Polygon2D* polygon, float uvTransform[4], std::vector<SpriteVertex>* vertices,
                         std::vector<uint16_t>* indices, Rectf* bounds)
{
    if (!texture)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    // Rectangles from files are not trusted: NaN or huge values give no outline.
    if (!(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height)) ||
        std::fabs(rect.x) > 1e8f || std::fabs(rect.y) > 1e8f || std::fabs(rect.width) > 1e8f ||
        std::fabs(rect.height) > 1e8f || width <= 0 || height <= 0)
        return;
    int x0, y0, x1, y1;
    // The limits checked above keep the corners within about 200 million, so the casts to int
    // cannot overflow. The result is ignored because the region is clamped next.
    GetSpritePixelRect(width, height, rect, x0, y0, x1, y1);
    // A rectangle starting left of or below the texture is clamped to it: the region is
    // never read outside the texture.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    const int regionWidth = x1 - x0;
    const int regionHeight = y1 - y0;
    // A rectangle wholly beyond the texture ends here: an origin of 100 on a width of 64 gives a
    // region width of -36.
    if (regionWidth <= 0 || regionHeight <= 0)
        return;

    std::vector<uint8_t> whole(static_cast<size_t>(width) * height * 4);
    if (!texture->ExtractMipLevelRGBA32(0, whole.data()))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                    "the texture readable?");
        return;
    }
    // The tracer takes tightly packed rows, so the region is copied out row by row; a source row
    // starts at pixel (y0 + row) * width + x0.
    std::vector<uint8_t> region(static_cast<size_t>(regionWidth) * regionHeight * 4);
    for (int row = 0; row < regionHeight; ++row)
        std::memcpy(region.data() + size_t(row) * regionWidth * 4,
                    whole.data() + (size_t(y0 + row) * width + x0) * 4, size_t(regionWidth) * 4);
    whole.clear();
    // Clearing alone would keep the capacity; this asks for the full-size copy to be given back
    // before tracing starts.
    whole.shrink_to_fit();

    SpriteOutlineRequest request;
    request.rgba = region.data();
    request.width = regionWidth;
    request.height = regionHeight;
    // Detail 0.75 becomes tolerance 0.25, and detail above 1 becomes 0. A negative value passes
    // through as the tracer's signal to choose its own.
    request.tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    request.alphaTolerance = alphaTolerance;
    request.holeDetection = holeDetection;
    request.extrude = extrude == 0 ? 1u : std::min(extrude, 32u);
    request.constant = 1.0f;
    request.simplify = simplify;
    SpriteOutlineTracer record;
    s_Trace(request, record);

    // (e, f) is the region pixel that becomes the local origin. With rect x 10, width 20 and
    // offset 3, e is 13, so at 100 pixels per unit the region's left edge lands at -0.13, the same
    // edge Sprite::GetBounds gives.
    const float e = offset.x + static_cast<float>(regionWidth) / 2 - (rect.x - static_cast<float>(x0));
    const float f = offset.y + static_cast<float>(regionHeight) / 2 - (rect.y - static_cast<float>(y0));
    if (uvTransform)
    {
        // The way back from local units to texture pixels, in the order Sprite::RefreshUVs reads.
        // In the example above local x 0 maps to pixel 10 + 13 = 23.
        uvTransform[0] = pixelsPerUnit;
        uvTransform[1] = rect.x + e;
        uvTransform[2] = pixelsPerUnit;
        uvTransform[3] = rect.y + f;
    }
    auto place = [&](float x, float y) { return Vector2f((x - e) / pixelsPerUnit, (y - f) / pixelsPerUnit); };
    if (polygon)
    {
        // Path points are snapped to whole pixels.
        polygon->SetPathCount(static_cast<int>(record.outlines.size()));
        for (size_t i = 0; i < record.outlines.size(); ++i)
        {
            Polygon2DPath& path = polygon->GetPathsForWriting()[i];
            // SetPathCount keeps the points of surviving paths, so each is emptied before the new
            // ones are added.
            path.Clear();
            for (const OutlinePoint& point : record.outlines[i].points)
                path.PushBack(place(std::round(point.x), std::round(point.y)));
        }
    }
    if (vertices || indices)
    {
        std::vector<Vector2f> points;
        std::vector<int> triangles;
        // Works on the unrounded outline points, so mesh vertices can differ from the snapped path
        // points by up to half a pixel on each axis.
        TessellateOutlines(record.outlines, &points, &triangles);
        // A 16-bit index list cannot name more vertices: such a mesh is not made.
        if (!triangles.empty() && points.size() <= 65536)
        {
            if (indices)
            {
                indices->clear();
                // Reading the list backwards flips the winding of each triangle: 0 1 2, 2 1 3
                // becomes 3 1 2, 2 1 0. The largest possible index is 65535, so the cast loses
                // nothing.
                for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
                    indices->push_back(static_cast<uint16_t>(*it));
            }
            if (vertices)
            {
                vertices->clear();
                for (const Vector2f& point : points)
                {
                    SpriteVertex vertex;
                    const Vector2f placed = place(point.x, point.y);
                    vertex.pos = Vector3f(placed.x, placed.y, 0.0f);
                    // Placeholder UVs; the real ones come from applying the uv transform to the
                    // positions.
                    vertex.uv = Vector2f(0.0f, 0.0f);
                    vertices->push_back(vertex);
                }
            }
        }
    }
    if (bounds && !GetOutlinesBounds(&record, bounds))
        *bounds = Rectf(0.0f, 0.0f, static_cast<float>(regionWidth), static_cast<float>(regionHeight));
}

void GenerateSpriteOutline(const Sprite& sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                           Polygon2D& polygon, int extrude)
{
    // The sprite's own extrude goes through the same limits as an explicit one, so 0 still traces
    // with 1.
    const unsigned usedExtrude = extrude < 0 ? sprite.GetExtrude() : static_cast<unsigned>(extrude);
    GenerateSpriteShape(sprite.GetTexture(), sprite.GetPixelsToUnits(), sprite.GetRect(), sprite.GetOffset(), detail,
                        alphaTolerance, holeDetection, usedExtrude, true, &polygon, nullptr);
}
