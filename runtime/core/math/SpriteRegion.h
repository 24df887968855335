#pragma once
// The quad of one sprite cut from a region of an atlas texture: positions in
// local units (a pixel is `scale` units), texture coordinates, the untrimmed
// image's bounds and the texel size. The content tool writes sprite collections
// with it and the game builds collections at run time with it, so both give a
// region the same geometry.
//
// Pixel rectangles count y down from the texture's top edge. The trim rectangle
// places the visible region inside the untrimmed image (x, y: the offset of the
// region from the image's top-left corner; width, height: the image's size);
// the anchor is the sprite's origin in pixels from the image's top-left corner.
// A rotated region lies clockwise in the atlas.
namespace sprites
{
struct PixelRect
{
    float x = 0, y = 0, width = 0, height = 0;
};

struct RegionQuad
{
    // Lower-left, lower-right, upper-left, upper-right.
    float positions[4][3] = {};
    float uvs[4][2] = {};
    float boundsCenter[3] = {};
    float boundsSize[3] = {};
    float texelSize = 0;
};

inline RegionQuad QuadForRegion(float textureWidth, float textureHeight, float scale, PixelRect region, PixelRect trim,
                                float anchorX, float anchorY, bool rotated)
{
    RegionQuad q;
    const float s = scale;
    const float uL = (region.x + 0.001f) / textureWidth;
    const float uR = (region.x + region.width - 0.001f) / textureWidth;
    const float vB = 1.0f - (region.y + region.height + 0.001f) / textureHeight;
    const float vT = 1.0f - (region.y - 0.001f) / textureHeight;
    const float ox = s * (trim.x - anchorX);
    const float oy = s * (anchorY - trim.y - (rotated ? region.width : 0.0f));
    auto put = [&q](int i, float x, float y, float u, float v)
    {
        q.positions[i][0] = x;
        q.positions[i][1] = y;
        q.positions[i][2] = 0;
        q.uvs[i][0] = u;
        q.uvs[i][1] = v;
    };
    if (!rotated)
    {
        put(0, ox, oy - s * region.height, uL, vB);
        put(1, ox + s * region.width, oy - s * region.height, uR, vB);
        put(2, ox, oy, uL, vT);
        put(3, ox + s * region.width, oy, uR, vT);
    }
    else
    {
        put(0, ox, oy, uL, vT);
        put(1, ox + s * region.height, oy, uL, vB);
        put(2, ox, oy + s * region.width, uR, vT);
        put(3, ox + s * region.height, oy + s * region.width, uR, vB);
    }
    const float minX = -s * anchorX, minY = s * (anchorY - trim.height);
    const float maxX = s * (trim.width - anchorX), maxY = s * anchorY;
    q.boundsCenter[0] = (minX + maxX) * 0.5f;
    q.boundsCenter[1] = (minY + maxY) * 0.5f;
    q.boundsSize[0] = maxX - minX;
    q.boundsSize[1] = maxY - minY;
    q.texelSize = s;
    return q;
}
} // namespace sprites
