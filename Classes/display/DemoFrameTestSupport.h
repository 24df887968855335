#pragma once
// What the demo level's frame may hold besides the white clear colour and the red and
// green quads, for the tests that read it back.
#include <algorithm>
#include <array>
#include <cmath>

namespace demo_frame
{
// A pixel of the violet sprites or of the azure arm.
inline bool IsSpriteOrArm(const std::array<int, 4>& p)
{
    const bool violet = p[0] >= 100 && p[0] <= 160 && p[1] < 60 && p[2] > 200;
    const bool azure = p[0] < 60 && p[1] >= 100 && p[1] <= 160 && p[2] > 200;
    return violet || azure;
}

// A pixel of the purple triangle a script builds or of the teal quad a script draws with
// GL (within 2 of their colours).
inline bool IsScriptDrawn(const std::array<int, 4>& p)
{
    auto near = [&](int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    return near(128, 0, 128) || near(0, 128, 128);
}

// A pixel of the overlay canvas's images (within 8 of their colours): the button's
// orange and the panel's magenta and cyan halves.
inline bool IsCanvasImage(const std::array<int, 4>& p)
{
    auto near = [&](int r, int g, int b) {
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
    };
    return near(255, 128, 0) || near(255, 0, 255) || near(0, 255, 255);
}

// A pixel of the canvas's orange button as one of its colour tints shows it (normal,
// highlighted 245/255, pressed 200/255 of the orange), within 8 of each channel.
inline bool IsTintedButton(const std::array<int, 4>& p)
{
    for (double tint : {1.0, 245.0 / 255.0, 200.0 / 255.0})
        if (std::abs(p[0] - 255.0 * tint) <= 8 && std::abs(p[1] - 128.0 * tint) <= 8 && std::abs(p[2]) <= 8)
            return true;
    return false;
}

// The overlay canvas's text rects (top row first): the status line (x 0.35-0.65 of the
// width, y 0.05-0.2 of the height from the bottom) and the button (x 0.7-0.95, y
// 0.05-0.25), with a pixel's margin for rounding.
inline bool InStatusRect(int x, int y, int width, int height)
{
    return x >= width * 0.35 - 1 && x <= width * 0.65 + 1 && y >= height * 0.8 - 1 && y <= height * 0.95 + 1;
}
inline bool InButtonRect(int x, int y, int width, int height)
{
    return x >= width * 0.7 - 1 && x <= width * 0.95 + 1 && y >= height * 0.75 - 1 && y <= height * 0.95 + 1;
}

// A pixel of the canvas's black texts: a glyph blended over the white status line (a
// grey) or over the orange button (orange darkened towards black), inside its rect.
inline bool IsCanvasText(const std::array<int, 4>& p, int x, int y, int width, int height)
{
    const bool grey = std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8;
    const bool darkOrange = p[2] <= 8 && std::abs(p[0] - 2 * p[1]) <= 10;
    return (grey && InStatusRect(x, y, width, height)) || (darkOrange && InButtonRect(x, y, width, height));
}

// The vertex-lit and filter cameras draw into two rects right of the centre (x 0.70-0.98
// of the width, y 0.30-0.50 and 0.52-0.72 of the height from the bottom); their pictures
// have their own checks. True for a pixel (top row first) in either, with a pixel's
// margin for rounding.
inline bool InRenderPathRects(int x, int y, int width, int height)
{
    const double fx = (x + 0.5) / width, fy = 1.0 - (y + 0.5) / height, mx = 1.0 / width, my = 1.0 / height;
    if (fx < 0.70 - mx || fx > 0.98 + mx)
        return false;
    return (fy >= 0.30 - my && fy <= 0.50 + my) || (fy >= 0.52 - my && fy <= 0.72 + my);
}
// The line and the trail in the top right (from 0.80 of the width, above 0.70 of the height
// from the bottom) and the title at the top centre (0.30-0.70 of the width, above 0.78):
// blended edges and the text's anti-aliasing give them many shades, checked by the demo
// shots. True for a pixel (top row first) in either.
inline bool InLinesOrTitle(int x, int y, int width, int height)
{
    const double fx = (x + 0.5) / width, fy = 1.0 - (y + 0.5) / height;
    return (fx >= 0.80 && fy >= 0.70) || (fx >= 0.30 && fx <= 0.70 && fy >= 0.78);
}

// The demo's immediate-mode GUI, checked by its own player test: the box at (10, 10) of
// 140 × 110 GUI pixels (top-left origin) with the label and the button inside. True for
// a pixel (top row first) in it, with a pixel's margin.
inline bool InDemoGUI(int x, int y)
{
    return x >= 9 && x <= 150 && y >= 9 && y <= 120;
}

// The lighting demo's pictures, checked by their own player test: the sky camera's inset
// (x 0.56-0.73 of the width, y 0.82-0.93 of the height from the bottom) and the two lit
// quads below the main camera's view centre (world x -2.4 and 2.4, y -1.2, z 2, half a
// unit wide, seen from (0, 1, -10) with a 60-degree vertical field of view). True for a
// pixel (top row first) in any of them, with a few pixels' margin.
inline bool InLightingPictures(int x, int y, int width, int height)
{
    const double fx = (x + 0.5) / width, fy = 1.0 - (y + 0.5) / height, mx = 2.0 / width, my = 2.0 / height;
    if (fx >= 0.56 - mx && fx <= 0.73 + mx && fy >= 0.82 - my && fy <= 0.93 + my)
        return true;
    const double tanHalf = 0.57735026918962573, aspect = static_cast<double>(width) / height;
    const double depth = 12.0;
    const double centreY = 0.5 + 0.5 * (-2.2 / depth) / tanHalf;    // from the bottom
    const double halfY = 0.5 * (0.5 / depth) / tanHalf + 3.0 / height; // the quad's half height
    const double halfX = halfY / aspect + 3.0 / width;
    for (double worldX : {-2.4, 2.4})
    {
        const double centreX = 0.5 + 0.5 * (worldX / depth) / (tanHalf * aspect);
        if (std::abs(fx - centreX) <= halfX && std::abs(fy - centreY) <= halfY)
            return true;
    }
    return false;
}
// The demo's embers (with their pops) and the legacy smoke, checked by their own player
// test: world boxes around the leaning column above (-7.75, 4.3, 2) and the drifting smoke
// from (2.1, 5.55, 4), seen from (0, 1, -10) with a 60-degree vertical field of view. True
// for a pixel (top row first) in either, with a few pixels' margin.
inline bool InParticleEffects(int x, int y, int width, int height)
{
    const double fx = (x + 0.5) / width, fy = 1.0 - (y + 0.5) / height, mx = 3.0 / width, my = 3.0 / height;
    const double tanHalf = 0.57735026918962573, aspect = static_cast<double>(width) / height;
    struct Box
    {
        double x0, x1, y0, y1, z;
    } boxes[2] = {{-9.0, -4.0, 3.7, 9.0, 2.0}, {1.4, 5.4, 4.9, 6.2, 4.0}};
    for (const Box& b : boxes)
    {
        const double depth = b.z + 10.0;
        const double left = 0.5 + 0.5 * (b.x0 / depth) / (tanHalf * aspect);
        const double right = 0.5 + 0.5 * (b.x1 / depth) / (tanHalf * aspect);
        const double bottom = 0.5 + 0.5 * ((b.y0 - 1.0) / depth) / tanHalf;
        const double top = 0.5 + 0.5 * ((b.y1 - 1.0) / depth) / tanHalf;
        if (fx >= left - mx && fx <= right + mx && fy >= bottom - my && fy <= top + my)
            return true;
    }
    return false;
}

// The shadows demo: the light grey backdrop (world x -8 to 8, y -3 to 5 at z 6) with the
// grey quad in front of it and the quad's shadow on it, seen by the main camera. True for
// a grey pixel (top row first) within the backdrop's rect, with a few pixels' margin.
inline bool InShadowsPicture(const std::array<int, 4>& p, int x, int y, int width, int height)
{
    const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
    if (high - low > 24 || high > 200)
        return false;
    const double fx = (x + 0.5) / width, fy = 1.0 - (y + 0.5) / height, mx = 3.0 / width, my = 3.0 / height;
    const double tanHalf = 0.57735026918962573, aspect = static_cast<double>(width) / height, depth = 16.0;
    const double halfX = 0.5 * (8.0 / depth) / (tanHalf * aspect);
    const double bottom = 0.5 + 0.5 * (-4.0 / depth) / tanHalf, top = 0.5 + 0.5 * (4.0 / depth) / tanHalf;
    return std::abs(fx - 0.5) <= halfX + mx && fy >= bottom - my && fy <= top + my;
}
} // namespace demo_frame
