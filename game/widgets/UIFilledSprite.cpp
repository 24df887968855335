/*
 * Writes the visible part of a sprite as quads of four corners, with matching texture coordinates
 * and colours, into the lists passed to OnFill. The setters only store a value and raise mChanged
 * when it differs; the geometry is worked out anew in each OnFill. Straight fills move one edge
 * before the corners are built, and Radial90 cuts the whole quad with AdjustRadial. The wider
 * sweeps build two or four pieces in a 0 to 1 square, turn them with Rotate, cut each with
 * AdjustRadial and then map them onto the sprite.
 */
#include "game/widgets/UIFilledSprite.h"

#include "api/values/Mathf.h"

#include <cmath>

namespace game
{
namespace VE = VantaEngine;
using VE::Mathf;

namespace
{
// The quadrants of the full sweep: x from, x to, y from, y to.
constexpr float kQuadrants[4][4] = {
    {0.5f, 1.0f, 0.0f, 0.5f},
    {0.5f, 1.0f, 0.5f, 1.0f},
    {0.0f, 0.5f, 0.5f, 1.0f},
    {0.0f, 0.5f, 0.0f, 0.5f},
};

// The corner order matters: AdjustRadial treats 0 and 2 as opposite corners and uses 2 as the
// pivot of the cut.
void UnitQuad(VE::Vector2* o)
{
    o[0] = VE::Vector2(0, 0);
    o[1] = VE::Vector2(0, 1);
    o[2] = VE::Vector2(1, 1);
    o[3] = VE::Vector2(1, 0);
}
}

void UIFilledSprite::ctor()
{
    UISprite::ctor();
    mFillDirection = FillDirection::Radial360;
    mFillAmount = 1.0f;
}

void UIFilledSprite::set_fillDirection(FillDirection value)
{
    if (mFillDirection != value)
    {
        mFillDirection = value;
        mChanged = true;
    }
}

void UIFilledSprite::set_fillAmount(float value)
{
    // NaN clamps to 0 (it compares neither below 0 nor above 1).
    const float val = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
    // Compared after clamping, so setting 1.5 on a full sprite triggers no refill.
    if (mFillAmount != val)
    {
        mFillAmount = val;
        mChanged = true;
    }
}

void UIFilledSprite::set_invert(bool value)
{
    if (static_cast<bool>(mInvert) != value)
    {
        mInvert = value;
        mChanged = true;
    }
}

bool UIFilledSprite::AdjustRadial(Vector2* xy, Vector2* uv, float fill, bool invert)
{
    // Pieces the sweep has not reached arrive with an amount of 0 or less and are refused here.
    if (fill < 0.001f)
        return false;
    if (!invert && fill > 0.999f)
        return true;
    // Clamping matters for pieces the sweep has already passed, whose amount can be as high as 4.
    float angle = Mathf::Clamp01(fill);
    if (!invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    float sx = std::sin(angle);
    float cy = std::cos(angle);
    // Dividing by the larger of the two carries the ray from the pivot out to the quad's edge.
    // Uninverted, a fill of 0.25 gives 67.5 degrees: cy becomes 0.414, so corners 0 and 3 move to
    // 0.414 of the height from the pivot and a thin triangle remains.
    if (sx > cy)
    {
        cy /= sx;
        sx = 1.0f;
        if (!invert)
        {
            xy[0].y = Mathf::Lerp(xy[2].y, xy[0].y, cy);
            xy[3].y = xy[0].y;
            uv[0].y = Mathf::Lerp(uv[2].y, uv[0].y, cy);
            uv[3].y = uv[0].y;
        }
    }
    else if (cy > sx)
    {
        sx /= cy;
        cy = 1.0f;
        if (invert)
        {
            xy[0].x = Mathf::Lerp(xy[2].x, xy[0].x, sx);
            xy[1].x = xy[0].x;
            uv[0].x = Mathf::Lerp(uv[2].x, uv[0].x, sx);
            uv[1].x = uv[0].x;
        }
    }
    else
    {
        sx = 1.0f;
        cy = 1.0f;
    }
    if (invert)
    {
        xy[1].y = Mathf::Lerp(xy[2].y, xy[0].y, cy);
        uv[1].y = Mathf::Lerp(uv[2].y, uv[0].y, cy);
    }
    else
    {
        xy[3].x = Mathf::Lerp(xy[2].x, xy[0].x, sx);
        uv[3].x = Mathf::Lerp(uv[2].x, uv[0].x, sx);
    }
    return true;
}

void UIFilledSprite::Rotate(Vector2* v, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Saved first because index 3 is overwritten before index 0 needs its old value. One turn
        // makes (0,0), (0,1), (1,1), (1,0) into (0,1), (0,0), (1,0), (1,1).
        const Vector2 last = v[3];
        v[3] = Vector2(v[2].y, v[2].x);
        v[2] = Vector2(v[1].y, v[1].x);
        v[1] = Vector2(v[0].y, v[0].x);
        v[0] = Vector2(last.y, last.x);
    }
}

void UIFilledSprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    const float f = mFillAmount;
    // Prefab data can hold a NaN fill: it draws nothing rather than NaN corners.
    if (std::isnan(f))
        return;
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = -1.0f;
    float uMin = mOuterUV.get_xMin(), vMin = mOuterUV.get_yMin();
    float uMax = mOuterUV.get_xMax(), vMax = mOuterUV.get_yMax();
    const bool invert = mInvert;
    if (mFillDirection == FillDirection::Horizontal || mFillDirection == FillDirection::Vertical)
    {
        // The texture is cut by the same fraction as the shape, so it is cropped and not squeezed:
        // u from 0.1 to 0.5 at an uninverted fill of 0.25 ends at 0.2.
        const float du = (uMax - uMin) * f;
        const float dv = (vMax - vMin) * f;
        if (mFillDirection == FillDirection::Horizontal)
        {
            if (invert)
            {
                x0 = 1.0f - f;
                uMin = uMax - du;
            }
            else
            {
                x1 = f;
                uMax = uMin + du;
            }
        }
        else if (invert)
        {
            y1 = -f;
            vMin = vMax - dv;
        }
        else
        {
            y0 = -(1.0f - f);
            vMax = vMin + dv;
        }
    }
    Vector2 xy[4] = {Vector2(x1, y0), Vector2(x1, y1), Vector2(x0, y1), Vector2(x0, y0)};
    Vector2 uv[4] = {Vector2(uMax, vMax), Vector2(uMax, vMin), Vector2(uMin, vMin), Vector2(uMin, vMax)};
    const Color32 c = FillColor();

    if (mFillDirection == FillDirection::Radial180 || mFillDirection == FillDirection::Radial360)
    {
        const bool full = mFillDirection == FillDirection::Radial360;
        const int32_t pieces = full ? 4 : 2;
        for (int32_t i = 0; i < pieces; ++i)
        {
            Vector2 o[4];
            Vector2 ou[4];
            UnitQuad(o);
            UnitQuad(ou);
            if (invert)
            {
                if (i > 0)
                {
                    Rotate(o, i);
                    Rotate(ou, i);
                }
            }
            else if (i < pieces - 1)
            {
                Rotate(o, pieces - 1 - i);
                Rotate(ou, pieces - 1 - i);
            }
            if (full)
            {
                // A coordinate of 0 maps to xy[0], the top right corner, so the quadrants run top
                // left, bottom left, bottom right, top right, and the other way round with invert.
                const float* q = kQuadrants[invert ? 3 - i : i];
                for (int32_t k = 0; k < 4; ++k)
                {
                    o[k] = Vector2(Mathf::Lerp(q[0], q[1], o[k].x), Mathf::Lerp(q[2], q[3], o[k].y));
                    ou[k] = Vector2(Mathf::Lerp(q[0], q[1], ou[k].x), Mathf::Lerp(q[2], q[3], ou[k].y));
                }
            }
            else
            {
                float p, q;
                if (i == 0)
                {
                    p = invert ? 1.0f : 0.5f;
                    q = invert ? 0.5f : 1.0f;
                }
                else
                {
                    p = invert ? 0.5f : 1.0f;
                    q = invert ? 1.0f : 0.5f;
                }
                // In all four cases corners 1 and 2 land on the middle line at 0.5, while 0 and 3
                // stay on the outer edge.
                o[1].y = Mathf::Lerp(p, q, o[1].y);
                o[2].y = Mathf::Lerp(p, q, o[2].y);
                ou[1].y = Mathf::Lerp(p, q, ou[1].y);
                ou[2].y = Mathf::Lerp(p, q, ou[2].y);
            }
            // A fill of 0.3 in four pieces gives 1.2, 0.2, -0.8 and -1.8: one whole piece, one cut
            // and two skipped.
            const float amount = f * static_cast<float>(pieces) - static_cast<float>(i);
            const bool odd = (i % 2) == 1;
            if (!AdjustRadial(o, ou, amount, !odd))
                continue;
            const bool forward = odd != invert;
            for (int32_t n = 0; n < 4; ++n)
            {
                const int32_t k = forward ? n : 3 - n;
                verts->Add(Vector3(Mathf::Lerp(xy[0].x, xy[2].x, o[k].x), Mathf::Lerp(xy[0].y, xy[2].y, o[k].y), 0));
                uvs->Add(Vector2(Mathf::Lerp(uv[0].x, uv[2].x, ou[k].x), Mathf::Lerp(uv[0].y, uv[2].y, ou[k].y)));
                cols->Add(c);
            }
        }
        return;
    }
    // Radial90 writes nothing near 0, while a straight fill of 0 still writes four corners,
    // collapsed onto a line.
    if (mFillDirection == FillDirection::Radial90 && !AdjustRadial(xy, uv, f, invert))
        return;
    for (int32_t k = 0; k < 4; ++k)
    {
        verts->Add(Vector3(xy[k].x, xy[k].y, 0));
        uvs->Add(uv[k]);
        cols->Add(c);
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIFilledSprite::FillDirection, "", "FillDirection")
{
    c.Nested<game::UIFilledSprite>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
}

OBJRT_REGISTER(game::UIFilledSprite, "", "UIFilledSprite")
{
    using T = game::UIFilledSprite;
    // Saved values are loaded without passing through the setters, so OnFill can meet ones that
    // set_fillAmount would never store.
    c.Field("mFillDirection", &T::mFillDirection, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mFillAmount", &T::mFillAmount, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mInvert", &T::mInvert, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("fillDirection", &T::get_fillDirection, &T::set_fillDirection, Public);
    c.Property("fillAmount", &T::get_fillAmount, &T::set_fillAmount, Public);
    c.Property("invert", &T::get_invert, &T::set_invert, Public);
}
