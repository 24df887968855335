/*
 * Builds the vertex quads for two canvas graphics, Image (a sprite) and RawImage (a texture), and
 * registers their types, fields and members with the object runtime. Setters store a value only
 * when it changes and then mark the graphic dirty; OnFillVBO later reads the fields and, for
 * Image, hands over to one generator per image type. The sliced and filled generators work in
 * static scratch arrays shared by all Image instances, so two such fills must not overlap. For
 * pointer tests, IsRaycastLocationValid goes the other way, mapping a screen point back through
 * the same borders to a texel and comparing its alpha with a threshold.
 */
#include "api/ui/Image.h"
#include "api/ui/SetPropertyUtility.h"

#include "api/CommonClasses.h"
#include "api/StackTraceUtility.h"
#include "api/values/Mathf.h"
#include "objrt/fmt.h"
#include "objrt/string.h"

#include <algorithm>
#include <cmath>

namespace VantaEngine::UI
{
namespace
{
// Two references that both test false count as the same, whatever their raw pointers are; live
// ones are compared by pointer.
bool SameRef(objrt::Ref<Object> a, objrt::Ref<Object> b)
{
    const bool liveA = static_cast<bool>(a), liveB = static_cast<bool>(b);
    return liveA == liveB && (!liveA || a.Raw() == b.Raw());
}

// Halves away from zero.
float RoundHalfAway(float value) { return std::round(value); }

// The texels a UV extent shows of a texture side, rounded; held to +-2^30 (none for
// NaN), so that a stored UV rectangle of any size converts and its parity stays
// defined.
int32_t TexelCount(int32_t size, float fraction)
{
    // A 256 texel side with a fraction of 0.5 gives 128; a negative fraction gives a negative
    // count.
    const float count = RoundHalfAway(static_cast<float>(size) * fraction);
    // NaN is the one value that differs from itself. It has to be caught before the clamp, which
    // would pass it on to an undefined integer conversion.
    if (!(count == count))
        return 0;
    constexpr float kLimit = 1073741824.0f;
    return static_cast<int32_t>(std::clamp(count, -kLimit, kLimit));
}

// An origin outside 0..3 wrapped into it.
int32_t WrapOrigin(int32_t origin) { return ((origin % 4) + 4) % 4; }

// Appends one axis-aligned quad that takes its colour from v.
void AddQuad(objrt::Ref<VertexList> vbo, const UIVertex& v, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax)
{
    WriteQuad(AppendVertices(vbo, 4), v, posMin, posMax, uvMin, uvMax);
}

// Appends four vertices with free corner positions, as a radial cut needs. v is a copy, so
// overwriting its position and uv0 leaves the caller's vertex alone while the colour carries over.
void AddCorners(objrt::Ref<VertexList> vbo, UIVertex v, const Vector2* xy, const Vector2* uv)
{
    for (int i = 0; i < 4; ++i)
    {
        v.position = Vector3{xy[i].x, xy[i].y, 0.0f};
        v.uv0 = uv[i];
        vbo->Add(v);
    }
}

// Corner order is bottom left, top left, top right, bottom right, so index + 1 is the next corner
// clockwise. RadialCut and the radial branches of GenerateFilledSprite use these indices as corner
// numbers; changing the order here breaks both.
void SetCorners(Vector2* out, float x0, float y0, float x1, float y1)
{
    out[0] = Vector2{x0, y0};
    out[1] = Vector2{x0, y1};
    out[2] = Vector2{x1, y1};
    out[3] = Vector2{x1, y0};
}
} // namespace

// The defaults describe a completely filled image. The threshold of 1 makes IsRaycastLocationValid
// accept a point without reading the texture.
void Image::ctor()
{
    m_Type = Type::Simple;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_EventAlphaThreshold = 1.0f;
    MaskableGraphic::ctor();
}

void Image::set_sprite(objrt::Ref<Sprite> value)
{
    // A new sprite can change the texture and the preferred size as well as the vertices, so
    // everything is marked dirty, not just the mesh.
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        SetAllDirty();
}

void Image::set_overrideSprite(objrt::Ref<Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (static_cast<bool>(m_PreserveAspect) == value)
        return;
    m_PreserveAspect = value;
    SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (static_cast<bool>(m_FillCenter) == value)
        return;
    m_FillCenter = value;
    SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (SetPropertyUtility::SetStruct(m_FillMethod, value))
    {
        SetVerticesDirty();
        // The same origin number means another side or corner under another method, and the linear
        // methods know only 0 and 1, so the old origin is dropped. Callers that set both must set
        // the method first, or their origin is lost.
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    // The value is clamped before the comparison, so setting 1.5 on a full image changes nothing
    // and causes no rebuild.
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (static_cast<bool>(m_FillClockwise) == value)
        return;
    m_FillClockwise = value;
    SetVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    // Stored without a range check. GenerateFilledSprite wraps the number for radial fills, and
    // for linear fills treats anything but 1 as the left or bottom origin.
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

bool Image::get_hasBorder()
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    // The squared length of the four border sides is above zero as soon as one side is nonzero.
    return sprite && sprite->get_border().get_sqrMagnitude() > 0.0f;
}

// The divisor that turns sprite pixels into canvas units. A sprite of 200 pixels per unit on a
// canvas with a reference of 100 gives 2, so 50 pixels become 25 units. The scale comes from
// m_Sprite, even while an override sprite is drawn; 100 stands in for a missing sprite or canvas.
float Image::get_pixelsPerUnit()
{
    const float spritePixelsPerUnit = m_Sprite ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    objrt::Ref<Canvas> c = get_canvas();
    const float referencePixelsPerUnit = c ? c->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

objrt::Ref<Texture> Image::get_mainTexture()
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    // Without a sprite the graphic still needs a texture; the shared white one lets it draw as a
    // plain coloured rectangle.
    if (!sprite)
        return Graphic::S().s_WhiteTexture;
    return sprite->get_texture();
}

void Image::Statics::Init(Statics& s)
{
    // Four entries each: the first two hold the grid lines of a sliced sprite, the last two the
    // corners of the quad being filled. Their contents matter only within one generator call.
    s.s_VertScratch = objrt::Array<Vector2>::New(4);
    s.s_UVScratch = objrt::Array<Vector2>::New(4);
    s.s_Xy = objrt::Array<Vector2>::New(4);
    s.s_Uv = objrt::Array<Vector2>::New(4);
}

// Deserialized fields have not passed through the setters, so their ranges are restored here.
// Linear methods accept origins 0 and 1, radial ones 0 to 3; anything else becomes 0.
void Image::OnAfterDeserialize()
{
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    if (m_FillOrigin < 0 || (linear && m_FillOrigin > 1) || m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp(m_FillAmount, 0.0f, 1.0f);
}

void Image::OnFillVBO(objrt::Ref<VertexList> vbo)
{
    // The generators use the sprite without testing it, so this check must stay ahead of the
    // switch. The base class draws the rectangle when there is no sprite.
    if (!get_overrideSprite())
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple: GenerateSimpleSprite(vbo, m_PreserveAspect); break;
    case Type::Sliced: GenerateSlicedSprite(vbo); break;
    case Type::Tiled: GenerateTiledSprite(vbo); break;
    case Type::Filled: GenerateFilledSprite(vbo, m_PreserveAspect); break;
    default: break;
    }
}

// Returns the drawn area as left, bottom, right, top in local units, leaving out the sprite's
// transparent padding. Needs a sprite.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Rect spriteRect = sprite->get_rect();
    const Vector2 size{spriteRect.get_width(), spriteRect.get_height()};
    Rect r = GetPixelAdjustedRect();
    const float w = RoundHalfAway(size.x), h = RoundHalfAway(size.y);
    // The padding as fractions of the sprite's size. With a width of 100, left padding 10 and
    // right padding 20, the drawn part runs from 0.1 to 0.8; on a 200 wide rectangle starting at 0
    // that is 20 to 160.
    const Vector4 v{padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h};
    if (shouldPreserveAspect && size.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.get_width() / r.get_height();
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // The sprite is relatively wider than the rectangle, so the width stays and the height
        // shrinks. The pivot decides where the freed space goes: a 2:1 sprite in a 100 by 100
        // rectangle gets height 50, and a pivot.y of 0.5 moves it up by 25.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.get_height();
            r.set_height(r.get_width() * (1.0f / spriteRatio));
            r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.get_width();
            r.set_width(r.get_height() * spriteRatio);
            r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
        }
    }
    return Vector4{r.get_x() + r.get_width() * v.x, r.get_y() + r.get_height() * v.y,
                   r.get_x() + r.get_width() * v.z, r.get_y() + r.get_height() * v.w};
}

// Shrinks opposite borders in proportion when they don't fit side by side, each axis on its own.
// Left 30 and right 10 on a width of 20 give a ratio of 0.5, hence 15 and 5. Without this the
// inner grid lines would cross over.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect rect)
{
    const float sumX = border.x + border.z;
    // The test against zero prevents a division by zero when the rectangle has a negative width
    // and there are no borders.
    if (rect.get_width() < sumX && sumX != 0.0f)
    {
        const float ratio = rect.get_width() / sumX;
        border.x *= ratio;
        border.z *= ratio;
    }
    const float sumY = border.y + border.w;
    if (rect.get_height() < sumY && sumY != 0.0f)
    {
        const float ratio = rect.get_height() / sumY;
        border.y *= ratio;
        border.w *= ratio;
    }
    return border;
}

void Image::GenerateSimpleSprite(objrt::Ref<VertexList> vbo, bool preserveAspect)
{
    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    const Vector4 d = GetDrawingDimensions(preserveAspect);
    const Vector4 uv = Sprites::DataUtility::GetOuterUV(get_overrideSprite());
    AddQuad(vbo, vert, Vector2{d.x, d.y}, Vector2{d.z, d.w}, Vector2{uv.x, uv.y}, Vector2{uv.z, uv.w});
}

void Image::GenerateSlicedSprite(objrt::Ref<VertexList> vbo)
{
    // With no border there is nothing to slice: one stretched quad does. The aspect ratio is
    // deliberately passed as false, since m_PreserveAspect is not applied to sliced images.
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(vbo, false);
        return;
    }
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect r = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 a = GetAdjustedBorders(
        Vector4{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, r);
    const Vector4 q{padding.x / ppu, padding.y / ppu, padding.z / ppu, padding.w / ppu};

    // Four grid lines per axis: entry i holds the i-th vertical line in x and the i-th horizontal
    // line in y. With a scale of 1, no padding, borders of 10 and a width of 100, the x values are
    // 0, 10, 90 and 100 before the rectangle's origin is added.
    Vector2* vertLines = S().s_VertScratch->Data();
    vertLines[0] = Vector2{q.x, q.y};
    vertLines[1] = Vector2{a.x, a.y};
    vertLines[2] = Vector2{r.get_width() - a.z, r.get_height() - a.w};
    vertLines[3] = Vector2{r.get_width() - q.z, r.get_height() - q.w};
    for (int i = 0; i < 4; ++i)
        vertLines[i] = Vector2{vertLines[i].x + r.get_x(), vertLines[i].y + r.get_y()};
    // The UV lines pair up with the position lines by index, so a border cell shows exactly the
    // border texels however the middle is stretched.
    Vector2* uvLines = S().s_UVScratch->Data();
    uvLines[0] = Vector2{outer.x, outer.y};
    uvLines[1] = Vector2{inner.x, inner.y};
    uvLines[2] = Vector2{inner.z, inner.w};
    uvLines[3] = Vector2{outer.z, outer.w};

    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    const bool fillCenter = m_FillCenter;
    // Nine quads of four vertices, or eight without the centre. The count must match the number of
    // cells the loop writes.
    UIVertex* out = AppendVertices(vbo, fillCenter ? 36 : 32);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!fillCenter && x == 1 && y == 1)
                continue;
            WriteQuad(out, vert, Vector2{vertLines[x].x, vertLines[y].y}, Vector2{vertLines[x + 1].x, vertLines[y + 1].y},
                      Vector2{uvLines[x].x, uvLines[y].y}, Vector2{uvLines[x + 1].x, uvLines[y + 1].y});
            // Advances only after a written cell. The skipped centre takes no room, so the
            // remaining quads stay packed.
            out += 4;
        }
}

// Repeats the part inside the borders over the centre, repeats the edge strips along their sides
// and draws each corner once. Coordinates are relative to the rectangle's lower left until the
// quad lambda adds the offset.
void Image::GenerateTiledSprite(objrt::Ref<VertexList> vbo)
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 border = sprite->get_border();
    const Rect spriteRect = sprite->get_rect();
    const Rect r = GetPixelAdjustedRect();
    const float k = get_pixelsPerUnit();

    // One tile is the sprite without its borders, in canvas units.
    float tileWidth = (spriteRect.get_width() - border.x - border.z) / k;
    float tileHeight = (spriteRect.get_height() - border.y - border.w) / k;
    const Vector4 a = GetAdjustedBorders(Vector4{border.x / k, border.y / k, border.z / k, border.w / k}, r);
    const Vector2 m{inner.x, inner.y};
    const Vector2 M{inner.z, inner.w};
    const float xMin = a.x, xMax = r.get_width() - a.z, yMin = a.y, yMax = r.get_height() - a.w;
    // Limits the number of vertices. If either axis would need more than kTileLimit tiles, both
    // tile sizes are replaced by the centre's extent divided by the limit, so the tiles are
    // stretched. A tile size of zero also ends up here while the centre has a positive extent.
    if (xMax - xMin > tileWidth * kTileLimit || yMax - yMin > tileHeight * kTileLimit)
    {
        tileWidth = (xMax - xMin) / kTileLimit;
        tileHeight = (yMax - yMin) / kTileLimit;
    }
    // Tiles are placed at multiples of the tile size rather than by adding it up, so
    // that rounding adds no sliver tile at the end of a row or column. A zero or
    // non-finite tile size would never advance: nothing is tiled then.
    const bool canTileX = tileWidth > 0.0f && std::isfinite(tileWidth);
    const bool canTileY = tileHeight > 0.0f && std::isfinite(tileHeight);
    const Vector2 offset{r.get_x(), r.get_y()};
    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    auto quad = [&](float x0, float y0, float x1, float y1, Vector2 uvMin, Vector2 uvMax) {
        AddQuad(vbo, vert, Vector2{x0 + offset.x, y0 + offset.y}, Vector2{x1 + offset.x, y1 + offset.y}, uvMin, uvMax);
    };

    if (m_FillCenter && canTileX && canTileY)
    {
        float cy = M.y;
        for (int32_t row = 0; yMin + row * tileHeight < yMax; ++row)
        {
            const float y1 = yMin + row * tileHeight;
            float y2 = y1 + tileHeight;
            float top = y2;
            // The last row sticks out past the centre, so position and UV are cut by the same
            // share. With a tile height of 40 and a centre from 0 to 100, the rows start at 0, 40
            // and 80; the last one keeps 20 of 40 units and so half of the UV height.
            if (y2 > yMax)
            {
                cy = m.y + (M.y - m.y) * (yMax - y1) / (y2 - y1);
                top = yMax;
            }
            // Has to start afresh in each row, because a cut last column leaves cx shortened.
            float cx = M.x;
            for (int32_t column = 0; xMin + column * tileWidth < xMax; ++column)
            {
                const float x1 = xMin + column * tileWidth;
                float x2 = x1 + tileWidth;
                float right = x2;
                if (x2 > xMax)
                {
                    cx = m.x + (M.x - m.x) * (xMax - x1) / (x2 - x1);
                    right = xMax;
                }
                quad(x1, y1, right, top, m, Vector2{cx, cy});
            }
        }
    }
    if (!get_hasBorder())
        return;
    // Left and right edge strips, repeated upwards in step with the centre rows. They depend only
    // on the tile height, so they are drawn even when the centre is not filled or cannot be tiled
    // across.
    if (canTileY)
    {
        float cy = M.y;
        for (int32_t row = 0; yMin + row * tileHeight < yMax; ++row)
        {
            const float y1 = yMin + row * tileHeight;
            float y2 = y1 + tileHeight;
            float top = y2;
            if (y2 > yMax)
            {
                cy = m.y + (M.y - m.y) * (yMax - y1) / (y2 - y1);
                top = yMax;
            }
            quad(0.0f, y1, xMin, top, Vector2{outer.x, m.y}, Vector2{m.x, cy});
            quad(xMax, y1, r.get_width(), top, Vector2{M.x, m.y}, Vector2{outer.z, cy});
        }
    }
    // Bottom and top edge strips, repeated sideways and cut in the last column just as the centre
    // tiles are.
    if (canTileX)
    {
        float cx = M.x;
        for (int32_t column = 0; xMin + column * tileWidth < xMax; ++column)
        {
            const float x1 = xMin + column * tileWidth;
            float x2 = x1 + tileWidth;
            float right = x2;
            if (x2 > xMax)
            {
                cx = m.x + (M.x - m.x) * (xMax - x1) / (x2 - x1);
                right = xMax;
            }
            quad(x1, 0.0f, right, yMin, Vector2{m.x, outer.y}, Vector2{cx, m.y});
            quad(x1, yMax, right, r.get_height(), Vector2{m.x, M.y}, Vector2{cx, outer.w});
        }
    }
    // The four corners keep their adjusted border size and are never repeated.
    quad(0.0f, 0.0f, xMin, yMin, Vector2{outer.x, outer.y}, Vector2{m.x, m.y});
    quad(xMax, 0.0f, r.get_width(), yMin, Vector2{M.x, outer.y}, Vector2{outer.z, m.y});
    quad(0.0f, yMax, xMin, r.get_height(), Vector2{outer.x, M.y}, Vector2{m.x, outer.w});
    quad(xMax, yMax, r.get_width(), r.get_height(), Vector2{M.x, M.y}, Vector2{outer.z, outer.w});
}

// Draws the share m_FillAmount of the sprite. Linear fills shorten a single quad; radial fills
// split the sprite into one, two or four quads and cut each around a shared pivot. Amounts below
// 0.001 add no vertices.
void Image::GenerateFilledSprite(objrt::Ref<VertexList> vbo, bool preserveAspect)
{
    if (m_FillAmount < 0.001f)
        return;
    const Vector4 d = GetDrawingDimensions(preserveAspect);
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(get_overrideSprite());
    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    float x0 = d.x, y0 = d.y, x1 = d.z, y1 = d.w;
    const float amount = m_FillAmount;
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
        {
            // Position and UV are shortened by the same share, so the sprite is uncovered rather
            // than squeezed. With x from 0 to 200 and an amount of 0.25, origin 1 keeps 150 to 200
            // and any other origin keeps 0 to 50.
            const float f = (tx1 - tx0) * amount;
            if (m_FillOrigin == 1)
            {
                x0 = x1 - (x1 - x0) * amount;
                tx0 = tx1 - f;
            }
            else
            {
                x1 = x0 + (x1 - x0) * amount;
                tx1 = tx0 + f;
            }
        }
        else
        {
            const float f = (ty1 - ty0) * amount;
            if (m_FillOrigin == 1)
            {
                y0 = y1 - (y1 - y0) * amount;
                ty0 = ty1 - f;
            }
            else
            {
                y1 = y0 + (y1 - y0) * amount;
                ty1 = ty0 + f;
            }
        }
    }
    Vector2* xy = S().s_Xy->Data();
    Vector2* uv = S().s_Uv->Data();
    SetCorners(xy, x0, y0, x1, y1);
    SetCorners(uv, tx0, ty0, tx1, ty1);
    const bool radial = m_FillMethod == FillMethod::Radial90 || m_FillMethod == FillMethod::Radial180 ||
                        m_FillMethod == FillMethod::Radial360;
    // Linear fills are finished by now, and a full radial fill needs no cutting: both are a single
    // quad.
    if (amount >= 1.0f || !radial)
    {
        AddCorners(vbo, vert, xy, uv);
        return;
    }
    const int32_t origin = WrapOrigin(m_FillOrigin);
    const bool clockwise = m_FillClockwise;
    // The corners of the part (fx0..fx1, fy0..fy1) of the whole quad.
    auto part = [&](float fx0, float fx1, float fy0, float fy1) {
        // Overwrites the scratch corners. RadialCut changes them in place, so each piece has to be
        // set up again before its own cut.
        SetCorners(xy, Mathf::Lerp(x0, x1, fx0), Mathf::Lerp(y0, y1, fy0), Mathf::Lerp(x0, x1, fx1),
                   Mathf::Lerp(y0, y1, fy1));
        SetCorners(uv, Mathf::Lerp(tx0, tx1, fx0), Mathf::Lerp(ty0, ty1, fy0), Mathf::Lerp(tx0, tx1, fx1),
                   Mathf::Lerp(ty0, ty1, fy1));
    };
    if (m_FillMethod == FillMethod::Radial90)
    {
        // The origin is itself the corner number around which the whole quad is cut.
        if (RadialCut(xy, uv, amount, clockwise, origin))
            AddCorners(vbo, vert, xy, uv);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        // Two halves that meet at the middle of the origin's side: left and right for origins 0
        // and 2, lower and upper for 1 and 3. Side 0 is the half that a clockwise sweep reaches
        // first.
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t h = origin > 1 ? 1 : 0;
            if (origin == 0 || origin == 2)
                side == h ? part(0.0f, 0.5f, 0.0f, 1.0f) : part(0.5f, 1.0f, 0.0f, 1.0f);
            else
                side == h ? part(0.0f, 1.0f, 0.5f, 1.0f) : part(0.0f, 1.0f, 0.0f, 0.5f);
            // Each half covers half of the amount. At 0.75 clockwise, side 0 gets 1.5 clamped to 1
            // and side 1 gets 0.5; counterclockwise the two swap.
            const float value =
                Mathf::Clamp01(clockwise ? amount * 2.0f - side : amount * 2.0f - (1 - side));
            // Picks the corner of this half that lies on the pivot. For origin 0, the left half
            // turns around its bottom right corner (3) and the right half around its bottom left
            // (0), which are the same point.
            if (RadialCut(xy, uv, value, clockwise, (side + origin + 3) % 4))
                AddCorners(vbo, vert, xy, uv);
        }
        return;
    }
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        // The quarters are numbered like the corners: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right.
        const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
        const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f, fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
        part(fx0, fx1, fy0, fy1);
        // k is the quarter's place in the clockwise sweep from the origin. At an amount of 0.6
        // clockwise, 2.4 quarters are due: k = 0 and 1 are full, k = 2 gets 0.4, and k = 3 clamps
        // to 0. Counterclockwise counts the places from the other end.
        const int32_t k = (corner + origin) % 4;
        const float value = Mathf::Clamp01(clockwise ? amount * 4.0f - k : amount * 4.0f - (3 - k));
        // The pivot is the corner diagonally opposite the quarter's own, which is the centre of
        // the whole quad.
        if (RadialCut(xy, uv, value, clockwise, (corner + 2) % 4))
            AddCorners(vbo, vert, xy, uv);
    }
}

// Cuts one quad to the share fill of a quarter turn around the given corner, changing positions
// and UVs alike. Returns false if nothing is left to draw; the caller must then skip the quad.
bool Image::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // The cut angle is measured from the horizontal edge at the pivot. A clockwise sweep starts at
    // the vertical edge for even corners but at the horizontal one for odd corners, hence the
    // flip. From here on, invert means that the kept part lies against the vertical edge.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full quad needs no cut. The inverted case may go on: its angle is then near zero, and the
    // cut leaves the corners practically where they are.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float cos = std::cos(angle), sin = std::sin(angle);
    // Positions and UVs take the same cosine and sine, so the texture stays aligned with the cut
    // shape even though the two rectangles differ in size.
    RadialCut(xy, cos, sin, invert, corner);
    RadialCut(uv, cos, sin, invert, corner);
    return true;
}

// Moves the corners of p to the line that leaves corner i0 at the given angle. Dividing by the
// larger of cos and sin gives the point where that line leaves a unit square, as fractions of the
// way from i0 to the opposite corner i2. If the kept part is less than half, two corners coincide
// and the quad becomes a triangle.
void Image::RadialCut(Vector2* p, float cos, float sin, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    // For odd corners i1 is the horizontal neighbour of the pivot and i3 the vertical one; for
    // even corners it is the other way round. The two branches are mirror images for that reason.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i2].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
            cos = sin = 1.0f;
        // The block above may have moved p[i2] on one axis; this step reads the other axis, so it
        // still sees the original extent.
        if (invert)
            p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i3].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
    }
    else
    {
        // Corner 0 of a unit square, not inverted, with a fill of 0.25: the angle is 22.5 degrees
        // and sin / cos about 0.414. Corners 1 and 2 drop to y = 0.414, and the last step moves
        // corner 1 to x = 1, leaving the triangle (0, 0), (1, 0.414), (1, 0).
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i2].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
            cos = sin = 1.0f;
        if (invert)
            p[i3].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
    }
}

void Image::SetNativeSize()
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return;
    const Rect spriteRect = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    objrt::Ref<RectTransform> rect = get_rectTransform();
    // The anchors are brought together first, so that sizeDelta is the full size and not an
    // addition to a stretched anchor span.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{spriteRect.get_width() / ppu, spriteRect.get_height() / ppu});
    SetAllDirty();
}

float Image::get_preferredWidth()
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return 0.0f;
    // Sliced and tiled sprites can grow to any size, so they ask only for the sprite's minimum
    // size; the other types ask for its full width.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().get_width() / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().get_height() / get_pixelsPerUnit();
}

// Decides whether a point hits the image by the alpha of the texel under it. Without a sprite, or
// with a threshold of 1 or more, every point counts.
bool Image::IsRaycastLocationValid(Vector2 screenPoint, objrt::Ref<Camera> eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    objrt::Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return true;
    Vector2 local{0.0f, 0.0f};
    objrt::Ref<RectTransform> rect = get_rectTransform();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = rect->get_pivot();
    // The local point is relative to the pivot; this moves its zero to the lower left corner,
    // which MapCoordinate expects.
    local.x += pivot.x * r.get_width();
    local.y += pivot.y * r.get_height();
    local = MapCoordinate(local, r);
    const Rect t = sprite->get_textureRect();
    const Vector2 n{local.x / t.get_width(), local.y / t.get_height()};
    try
    {
        objrt::Ref<Texture2D> texture = sprite->get_texture();
        // The sprite may be only a part of its texture, so the fraction within textureRect is
        // turned into a coordinate of the whole texture.
        const float u = Mathf::Lerp(t.get_x(), t.get_x() + t.get_width(), n.x) / static_cast<float>(texture->get_width());
        const float v =
            Mathf::Lerp(t.get_y(), t.get_y() + t.get_height(), n.y) / static_cast<float>(texture->get_height());
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const objrt::ManagedException& e)
    {
        objrt::Ref<System::Exception> exception(e.Object());
        // Engine exceptions, such as one for a texture that cannot be read, are logged and the
        // point counts as a hit, so the image stays clickable. Any other exception is passed on.
        if (!objrt::Ref<System::Object>(exception).Is<VantaException>())
            throw;
        Debug::LogError(objrt::fmt::Format("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot "
                                           "be read. {0} Also make sure to disable sprite packing for this sprite.",
                                           exception->get_Message()),
                        this);
        return true;
    }
}

// Turns a point in the drawn rectangle into sprite pixels, undoing what the generator for the
// current type did. Simple and filled images scale evenly; sliced and tiled ones are mapped per
// axis in three zones.
Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    // The own sprite's rectangle and border, as the mapping is defined; without one
    // there is nothing to map onto, and the point stays where it is.
    if (!m_Sprite)
        return local;
    const Rect spriteRect = m_Sprite->get_rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2{local.x * spriteRect.get_width() / rect.get_width(),
                       local.y * spriteRect.get_height() / rect.get_height()};
    const Vector4 border = m_Sprite->get_border();
    const float ppu = get_pixelsPerUnit();
    const Vector4 a = GetAdjustedBorders(Vector4{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);
    const float low[2] = {border.x, border.y}, high[2] = {border.z, border.w};
    const float adjustedLow[2] = {a.x, a.y}, adjustedHigh[2] = {a.z, a.w};
    const float extent[2] = {rect.get_width(), rect.get_height()};
    const float size[2] = {spriteRect.get_width(), spriteRect.get_height()};
    float point[2] = {local.x, local.y};
    for (int axis = 0; axis < 2; ++axis)
    {
        float& p = point[axis];
        // In the left or bottom border the coordinate is kept as it is.
        if (p <= adjustedLow[axis])
            continue;
        if (extent[axis] - p <= adjustedHigh[axis])
        {
            // In the right or top border the distance to the far edge is kept: at an extent of 300
            // and a sprite size of 100, point 295 becomes 95.
            p -= extent[axis] - size[axis];
            continue;
        }
        // The middle is stretched for sliced images and repeated for tiled ones. With borders of
        // 10, a size of 100, an extent of 300 and a scale of 1, point 150 maps to 50 when sliced,
        // and when tiled to 140 modulo 80 plus 10, which is 70.
        if (m_Type == Type::Sliced)
            p = Mathf::Lerp(low[axis], size[axis] - high[axis],
                            Mathf::InverseLerp(adjustedLow[axis], extent[axis] - adjustedHigh[axis], p));
        else
            p = Mathf::Repeat(p - adjustedLow[axis], size[axis] - low[axis] - high[axis]) + low[axis];
    }
    return Vector2{point[0], point[1]};
}

void RawImage::ctor()
{
    // The default UV rectangle shows the whole texture once.
    m_UVRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    MaskableGraphic::ctor();
}

void RawImage::set_texture(objrt::Ref<Texture> value)
{
    if (SameRef(m_Texture, value))
        return;
    m_Texture = value;
    // The vertices depend on the texture too, because OnFillVBO derives the quad's size from the
    // texel count.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.get_x() == value.get_x() && m_UVRect.get_y() == value.get_y() &&
        m_UVRect.get_width() == value.get_width() && m_UVRect.get_height() == value.get_height())
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

objrt::Ref<Texture> RawImage::get_mainTexture()
{
    if (!m_Texture)
        return S().s_WhiteTexture;
    return m_Texture;
}

void RawImage::OnFillVBO(objrt::Ref<VertexList> vbo)
{
    objrt::Ref<Texture> tex = get_mainTexture();
    if (!tex)
        return;
    const int32_t w = TexelCount(tex->get_width(), m_UVRect.get_width());
    const int32_t h = TexelCount(tex->get_height(), m_UVRect.get_height());
    // Clearing comes before the zero test, so an image that shows no texels ends up with an empty
    // list and not with earlier vertices.
    vbo->Clear();
    // No texel shown on an axis: nothing to draw (the quad's far edge would be 0 / 0).
    if (w == 0 || h == 0)
        return;
    // An odd texel count is rounded up to an even one and the quad covers only the real share.
    // With 101 texels, a 204 wide rectangle and a pivot of 0.5, x runs from -102 to (101 / 102 -
    // 0.5) * 204 = 100.
    const int32_t paddedW = (w & 1) == 0 ? w : w + 1;
    const int32_t paddedH = (h & 1) == 0 ? h : h + 1;
    objrt::Ref<RectTransform> rect = get_rectTransform();
    const Rect r = rect->get_rect();
    const Vector2 p = rect->get_pivot();
    const float x0 = -p.x * r.get_width(), y0 = -p.y * r.get_height();
    const float x1 = (static_cast<float>(w) / static_cast<float>(paddedW) - p.x) * r.get_width();
    const float y1 = (static_cast<float>(h) / static_cast<float>(paddedH) - p.y) * r.get_height();
    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    AddQuad(vbo, vert, Vector2{x0, y0}, Vector2{x1, y1}, Vector2{m_UVRect.get_xMin(), m_UVRect.get_yMin()},
            Vector2{m_UVRect.get_xMax(), m_UVRect.get_yMax()});
}

void RawImage::SetNativeSize()
{
    objrt::Ref<Texture> tex = get_mainTexture();
    if (!tex)
        return;
    // The size follows the texels shown: a 256 wide texture with a UV width of 0.5 gives 128.
    // Unlike Image, no pixels-per-unit scale is applied.
    const float w = RoundHalfAway(static_cast<float>(tex->get_width()) * m_UVRect.get_width());
    const float h = RoundHalfAway(static_cast<float>(tex->get_height()) * m_UVRect.get_height());
    objrt::Ref<RectTransform> rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The numbers in these enum tables are written out by hand and have to agree with the C++
// enumerators.
OBJRT_REGISTER(VantaEngine::UI::Image::Type, "VantaEngine.UI", "Type")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Image::FillMethod, "VantaEngine.UI", "FillMethod")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
}
// GenerateFilledSprite compares m_FillOrigin with the bare number 1 for right or top, so the
// values here and in OriginVertical are part of its logic.
OBJRT_REGISTER(VantaEngine::UI::Image::OriginHorizontal, "VantaEngine.UI", "OriginHorizontal")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Left", 0}, {"Right", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::Image::OriginVertical, "VantaEngine.UI", "OriginVertical")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Bottom", 0}, {"Top", 1}});
}
// The values equal the corner indices of SetCorners, which lets a Radial90 origin serve directly
// as the pivot corner.
OBJRT_REGISTER(VantaEngine::UI::Image::Origin90, "VantaEngine.UI", "Origin90")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::Image::Origin180, "VantaEngine.UI", "Origin180")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}});
}
// Left and Right have swapped numbers compared with Origin180. The quarter order in
// GenerateFilledSprite relies on this: origin 1 makes the bottom right quarter the first one
// clockwise, which fits a start at the right.
OBJRT_REGISTER(VantaEngine::UI::Image::Origin360, "VantaEngine.UI", "Origin360")
{
    c.Nested<VantaEngine::UI::Image>();
    c.Enum({{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
}
// Attr names no member, so each one belongs to the field registered just before it and must stay
// directly behind it. m_OverrideSprite is marked as not serialized and carries no SerializeField.
OBJRT_REGISTER(VantaEngine::UI::Image, "VantaEngine.UI", "Image")
{
    using T = VantaEngine::UI::Image;
    c.Implements<VantaEngine::ISerializationCallbackReceiver>();
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.Implements<VantaEngine::ICanvasRaycastFilter>();
    c.StaticField("s_VertScratch", &T::Statics::s_VertScratch, Private | InitOnly);
    c.StaticField("s_UVScratch", &T::Statics::s_UVScratch, Private | InitOnly);
    c.StaticField("s_Xy", &T::Statics::s_Xy, Private | InitOnly);
    c.StaticField("s_Uv", &T::Statics::s_Uv, Private | InitOnly);
    c.Field("m_Sprite", &T::m_Sprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_OverrideSprite", &T::m_OverrideSprite, Private | NotSerialized);
    c.Field("m_Type", &T::m_Type, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_PreserveAspect", &T::m_PreserveAspect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FillCenter", &T::m_FillCenter, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FillMethod", &T::m_FillMethod, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FillAmount", &T::m_FillAmount, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FillClockwise", &T::m_FillClockwise, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FillOrigin", &T::m_FillOrigin, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_EventAlphaThreshold", &T::m_EventAlphaThreshold, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("sprite", &T::get_sprite, &T::set_sprite, Public);
    c.Property("overrideSprite", &T::get_overrideSprite, &T::set_overrideSprite, Public);
    c.Property("type", &T::get_type, &T::set_type, Public);
    c.Property("preserveAspect", &T::get_preserveAspect, &T::set_preserveAspect, Public);
    c.Property("fillCenter", &T::get_fillCenter, &T::set_fillCenter, Public);
    c.Property("fillMethod", &T::get_fillMethod, &T::set_fillMethod, Public);
    c.Property("fillAmount", &T::get_fillAmount, &T::set_fillAmount, Public);
    c.Property("fillClockwise", &T::get_fillClockwise, &T::set_fillClockwise, Public);
    c.Property("fillOrigin", &T::get_fillOrigin, &T::set_fillOrigin, Public);
    c.Property("eventAlphaThreshold", &T::get_eventAlphaThreshold, &T::set_eventAlphaThreshold, Public);
    c.Property("hasBorder", &T::get_hasBorder, nullptr, Public);
    c.Property("pixelsPerUnit", &T::get_pixelsPerUnit, nullptr, Public);
    c.Property("mainTexture", &T::get_mainTexture, nullptr, Public | Virtual);
    c.Method("OnFillVBO", &T::OnFillVBO, Family | Virtual);
    c.Method("SetNativeSize", &T::SetNativeSize, Public | Virtual);
    c.Method("OnBeforeSerialize", &T::OnBeforeSerialize, Public | Virtual);
    c.Method("OnAfterDeserialize", &T::OnAfterDeserialize, Public | Virtual);
    c.Method("IsRaycastLocationValid", &T::IsRaycastLocationValid, Public | Virtual);
}
// Both fields are serialized; the members registered as virtual are those through which the base
// graphic classes reach this type.
OBJRT_REGISTER(VantaEngine::UI::RawImage, "VantaEngine.UI", "RawImage")
{
    using T = VantaEngine::UI::RawImage;
    c.Field("m_Texture", &T::m_Texture, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_UVRect", &T::m_UVRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("texture", &T::get_texture, &T::set_texture, Public);
    c.Property("uvRect", &T::get_uvRect, &T::set_uvRect, Public);
    c.Property("mainTexture", &T::get_mainTexture, nullptr, Public | Virtual);
    c.Method("OnFillVBO", &T::OnFillVBO, Family | Virtual);
    c.Method("SetNativeSize", &T::SetNativeSize, Public | Virtual);
}
