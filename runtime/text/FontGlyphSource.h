#pragma once
// Replaces the font engine as the source of glyph images for packing (tests that need
// glyphs of exact sizes); null restores the font engine.
#include "runtime/core/math/Bounds.h"

#include <cstdint>

class Font;
using GlyphSource = const uint8_t* (*)(Font& font, unsigned& width, unsigned& rows, int& pitch, Rectf& vert,
                                       float& advance, unsigned character, int size, unsigned style);
void SetGlyphSourceForTests(GlyphSource source);
