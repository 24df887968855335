#pragma once
// CPU decoding of PVRTC (version 1, 2 and 4 bits per pixel) and the entry point that
// decodes every compressed format the engine reads on the CPU into RGBA32.
#include <cstddef>
#include <cstdint>

// Decodes a width x height PVRTC level (formats 30-33) into RGBA32 pixels whose rows are
// width * 4 bytes apart. Both sides must be powers of two and the source must hold the
// level's whole block grid (at least 2 x 2 blocks of 8 bytes); otherwise false and the
// destination is untouched.
bool DecodePVRTC(int format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* destination);

// Decodes PVRTC (30-33) and ETC2 (45-47) levels into RGBA32 rows of destinationWidth
// pixels. False, writing nothing, for any other format or a source too short.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                                   int destinationWidth, int destinationHeight, uint8_t* destination);
