#pragma once
// Linked program binaries kept between runs in the caches folder
// ("<caches>/VantaShaderCache/"), one file per vertex/fragment text pair: a 4-byte
// binary-format word in native byte order, then the driver's binary. The driver's
// link status is the only check; a file it rejects is compiled anew and replaced.
#include <GLES2/gl2.h>

#include <string>

// Whether the cache can be used on this driver (renderer string, entry points,
// binary formats); makes the folder. The result becomes `hasBinaryShaders`.
bool InitProgramBinaryCache(const std::string& rendererName);

// The file of a text pair: the folder and 32 hexadecimal characters derived from
// both texts.
std::string ProgramBinaryCacheFile(const std::string& vertexText, const std::string& fragmentText);

// Hands the cached binary in the pair's file (ProgramBinaryCacheFile) to the driver;
// true when the program then links. Attribute locations must be bound before (they
// are part of the link).
bool LoadCachedProgramBinary(GLuint program, const std::string& cacheFile);
// Stores the binary of a freshly linked program in the pair's file; failures are
// ignored (a file that cannot be created is logged).
void StoreProgramBinary(GLuint program, const std::string& cacheFile);
