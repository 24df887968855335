#pragma once
// Software decoding of block-compressed textures into RGBA32 (the ETC2 and EAC
// definitions of OpenGL ES 3.0, and S3TC's DXT1, DXT3 and DXT5) and the routines that
// move compressed 4x4 blocks.
//
// The decoders read ceil(width / 4) x ceil(height / 4) blocks, block row by block row;
// block (bx, by) covers texels 4bx..4bx+3 and 4by..4by+3 and only texels with
// x < dstWidth and y < dstHeight are written, into RGBA32 rows of dstWidth x 4 bytes.
#include <cstddef>
#include <cstdint>

// Decodes one ETC2 colour block (individual, differential, T, H and planar modes) into
// 16 RGB texels in the block's order (texel index = x * 4 + y). With punch-through the
// differential bit is the opaque bit; transparent texels get alpha 0 and black, the
// others 255 (outAlpha may be null).
void DecodeETC2Block(const uint8_t block[8], uint8_t outRGB[48], uint8_t* outAlpha, bool punchThrough);
// One EAC block of 8-bit values (the alpha of ETC2_RGBA8), in the same texel order.
void DecodeEACBlock(const uint8_t block[8], uint8_t outValues[16]);

void DecodeETC2RGB(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeETC2RGBA1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeETC2RGBA8(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeDXT1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeDXT3(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);
void DecodeDXT5(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight);

// Decodes a width x height image of a block format into RGBA32 rows of dstWidth pixels
// (dstWidth x dstHeight x 4 bytes at dst). Handles DXT1, DXT3, DXT5, ETC_RGB4 and the
// ETC2 formats 45-47; false for other formats, for a source smaller than the image
// needs, and for sizes that are not positive.
bool DecompressTextureData(int format, int width, int height, const void* source, size_t sourceSize, int dstWidth,
                           int dstHeight, void* dst);

// Bytes of one 4x4 block of a block format: 8 for 10, 34, 35, 41, 42, 45 and 46, else 16.
int GetCompressedBlockBytes(int format);

// Copies ceil(height / 4) rows of ceil(width / 4) blocks into a destination whose rows
// hold ceil(dstWidth / 4) blocks and which has ceil(dstHeight / 4) rows; what does not
// fit in the destination is not copied. With clearRest the rest of each destination
// row and the rows below are zeroed.
void CopyCompressedBlocks(int format, const void* src, int width, int height, void* dst, int dstWidth,
                          int dstHeight, bool clearRest);
// Each DXT1 block becomes a DXT5 block: eight 0xFF alpha bytes, then the DXT1 block.
// Destination rows hold ceil(dstWidth / 4) blocks of 16 bytes; blocks past them are
// not written.
void WidenDXT1ToDXT5(const void* src, int width, int height, void* dst, int dstWidth);
