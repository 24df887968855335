#pragma once
// Index-buffer utilities: triangle strips (16-bit indices) to triangle lists and
// back. Strip triangle i is (s[i], s[i+1], s[i+2]), with the first two corners
// swapped when i is odd; triangles with two equal indices are skipped.
#include <cstdint>
#include <vector>

int CountStripTriangles(const uint16_t* strip, int count);
// The caller provides room for 3 * CountStripTriangles(strip, count) indices.
void StripToTriangleList(const uint16_t* strip, int count, uint16_t* out);
void StripToTriangleList32(const uint16_t* strip, int count, uint32_t* out);
// Grows the vector by the strip's triangles.
void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out);
// Turns a triangle list into one strip (the stripifier of runtime/core joins all
// strips with degenerate triangles); false (with an empty output) when the list is
// empty or not manifold (three or more triangles on one edge).
bool StripifyTriangleList(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& out);
