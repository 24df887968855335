#pragma once
// Decoding of any compressed texture level the CPU can decode into RGBA32.
#include <cstddef>
#include <cstdint>

// Decodes one width x height level of a compressed format into width x height RGBA32
// pixels (rows bottom-up, width * 4 bytes each). Block formats are decoded through a
// buffer of whole blocks and cropped. False for formats without a CPU decoder, sizes
// that are not positive and sources shorter than the level needs; the destination is
// then untouched.
bool DecompressLevelToRGBA32(int format, int width, int height, const void* source, size_t sourceSize,
                             uint8_t* destination);
