#pragma once
// Polygon outlines of a sprite's opaque pixels: traced on a bit-packed bitmap of pixel
// corners (outer outlines around opaque regions, optionally holes), straightened,
// simplified to a point budget, and triangulated into one mesh. Coordinates: x along a
// row, y the row index (row 0 first in the pixel data); points lie on pixel corners.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>
#include <vector>

// A bit per cell, least significant bit first; cells outside read clear and ignore writes.
class OutlineBitmap
{
public:
    void Reset(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitCount() const { return m_BitCount; }
    bool Get(int x, int y) const;
    void Set(int x, int y);
    void Clear(int x, int y);
    // Flips the cells [x0, x1) of row y (clipped to the row).
    void ToggleRow(int y, int x0, int x1);
    // The index of the first set cell at or after `from`; -1 when none.
    int FindFirstSet(int from) const;
    bool GetIndex(int index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }

private:
    int m_Width = 0, m_Height = 0, m_BitCount = 0, m_WordCount = 0;
    std::vector<uint32_t> m_Words;
};

struct OutlinePoint
{
    float x = 0, y = 0;
    float nx = 0, ny = 0; // the vertex normal
    int convexity = 0;    // +1 or -1
    float accumulatedCost = 0;
    float collapseCost = 0; // -1: may not be removed
    float collapseOffset = 0;
};
static_assert(sizeof(OutlinePoint) == 32, "the tessellator reads points with a 32-byte stride");

struct Outline
{
    static constexpr int kOuter = '+';
    static constexpr int kHole = '-';

    std::vector<OutlinePoint> points; // a closed loop
    int width = 0, height = 0;        // the traced image's size
    int sign = kOuter;
    float area = 0;                   // absolute, in square pixels
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<OutlinePoint> sourcePoints; // the straightened loop, before simplification
    std::vector<int> dirtyIndices;
};

struct SpriteOutlineTracer
{
    std::vector<Outline> outlines; // in the order found
    OutlineBitmap reference;
    OutlineBitmap work;
};

// Traces, keeps and simplifies the outlines of the pixels whose alpha exceeds the
// tolerance (RGBA32, width x height). reduction < 0 asks for the automatic amount;
// extrude grows the opaque area by that city-block distance first; offset pushes the
// straightened loops outward; simplifyMode 1 keeps the opaque pixels enclosed.
void TraceSpriteOutlines(SpriteOutlineTracer* tracer, const uint8_t* rgba, int width, int height, float reduction,
                         uint8_t alphaTolerance, bool detectHoles, uint8_t extrude, float offset, int simplifyMode);
// The rectangle the outlines cover; false when there is none.
bool GetOutlinesBounds(const SpriteOutlineTracer* tracer, Rectf* out);

// The steps, for tests.
void BuildCornerBitmap(OutlineBitmap& out, const uint8_t* rgba, int width, int height, uint8_t alphaTolerance,
                       uint8_t extrude);
void DilateBitmap(OutlineBitmap& bitmap, int extrude);
// The step direction code 0-7 (clockwise from up-right in row order), -1 for no move.
int StepDirection(const OutlinePoint& from, const OutlinePoint& to);
// Finds, traces and flips out the next outline of the work bitmap; false when none is left.
bool FindNextOutline(SpriteOutlineTracer& tracer, std::vector<OutlinePoint>& points, int& sign, float& area,
                     int& scanFrom);
void XorOutlineInterior(OutlineBitmap& work, const std::vector<OutlinePoint>& points);
void MakeOutline(Outline& outline, const std::vector<OutlinePoint>& points, int width, int height, int sign,
                 float area, float offset);
void StraightenOutline(Outline& outline, float offset);
void ComputeOutlineBounds(Outline& outline);
void ComputeVertexNormal(std::vector<OutlinePoint>& points, int i);

// Simplification and tessellation.
float ComputeAutomaticReduction(const SpriteOutlineTracer* tracer, float k, float signedAreaSum);
// Mode 1: the enclosing collapse (outer outlines only grow), else the farthest-point selection.
void SimplifyOutline(Outline* outline, float reduction, int mode);
void RemoveCollinearPoints(std::vector<OutlinePoint>* points);
void CopyOutlineCleaned(Outline* out, const std::vector<Outline>& outlines, int index);
// Triangles of all outlines (non-zero winding), vertices welded within 1e-5 and snapped
// to integers. Leaves both outputs untouched when there is no outline.
void TessellateOutlines(const std::vector<Outline>& outlines, std::vector<Vector2f>* vertices,
                        std::vector<int>* indices);
bool SegmentCrossesOutline(const std::vector<OutlinePoint>& points, const OutlinePoint& a, const OutlinePoint& b);
void ClipOutlineToBounds(Outline& outline);
