#pragma once
// The 32-bit word that describes how one fixed-function texture stage combines the
// colour (or the alpha) channel, and its decoding.
//
// Bits: 0-1 source of argument 1, 2-7 its operand; 8-15 the operation number when
// bit 15 is clear; with bit 15 set (three-argument form) 8-9 source of argument 2,
// 11-12 its operand (1 + 2 x value), 13-14 the three-argument operation index;
// 16-17 source of argument 0, 18-23 its operand; 24-31 the scale.
#include <cstdint>

// Sources of an argument.
enum CombinerSource
{
    kCombinerSourcePrevious = 0, // the previous stage's result
    kCombinerSourceTexture = 1,  // this stage's texture
    kCombinerSourceConstant = 2, // this stage's constant colour
    kCombinerSourcePrimary = 3,  // the vertex colour
};

// Operands; other values take the source unchanged.
enum CombinerOperand
{
    kCombinerOperandColor = 0,
    kCombinerOperandAlpha = 1,
    kCombinerOperandOneMinusColor = 2,
    kCombinerOperandOneMinusAlpha = 3,
};

// Operations, with arguments a0, a1, a2.
enum CombinerOperation
{
    kCombinerReplace = 0,       // a0
    kCombinerModulate = 1,      // a0 * a1
    kCombinerAdd = 2,           // a0 + a1
    kCombinerAddSigned = 3,     // a0 + a1 - 0.5
    kCombinerSubtract = 4,      // a0 - a1
    kCombinerLerp = 5,          // a1 + (a0 - a1) * a2
    kCombinerDot3 = 6,          // 4 dot(a0.rgb - 0.5, a1.rgb - 0.5) into rgb
    kCombinerDot3RGBA = 7,      // the same into all four channels
    kCombinerMultiplyAdd = 8,   // a0 * a2 + a1
    kCombinerMultiplySub = 9,   // a0 * a2 - a1
    kCombinerThreeArgument = 10, // only when the decoder is allowed to produce it
};

struct DecodedCombiner
{
    uint32_t operation = 0;
    uint32_t sources[3] = {};
    uint32_t operands[3] = {};
    uint32_t scale = 0;
};

// Unpacks the word; no failure (an operation number the consumer does not know is
// passed through). Index 2 of the three-argument form gives operation 10 only with
// `allowOperation10`, else 5.
DecodedCombiner DecodeCombinerWord(uint32_t word, bool allowOperation10);
