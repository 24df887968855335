#pragma once
// Fog for OpenGL ES programs, which have no fixed-function fog: the vertex and
// fragment texts of a program are rewritten before compiling so that the vertex
// shader computes a fog factor and the fragment shader blends the fog colour in.
// The patched program reads the uniforms "_vanta_FogParams" (highp vec4: linear
// factor = clamp(z * depth + w), exponential = exp2(-(y * depth)), exponential
// squared = exp2(-((x * depth)^2)), depth = gl_Position.z) and "_vanta_FogColor"
// (lowp vec4). Two small GLSL text routines of the program builder live here too.
#include "runtime/core/utility/FogMode.h"

#include <cstddef>
#include <string>

// The graphics device's maximum number of varying vectors (GL_MAX_VARYING_VECTORS),
// read by the GLES device when it starts; the device installs the query at start-up.
// Without one the count is 0, so the per-pixel variant is always chosen.
using MaxVaryingVectorsQuery = int (*)();
void SetMaxVaryingVectorsQuery(MaxVaryingVectorsQuery query);
int GetMaxVaryingVectors();

// Rewrites both texts in place for the fog mode (1 linear, 2 exponential, 3
// exponential squared; other modes insert the declarations but no fog computation).
// `perVertex` selects the variant that computes the premultiplied fog colour per
// vertex (pass HasVaryingsForVertexFog of the vertex text). True when fully patched;
// false when the vertex text has no "gl_Position" or nothing after the statement that
// first mentions it, or the fragment text writes none of the known outputs
// (gl_FragData[0], gl_FragColor, _glesFragData[0], _glesFragColor) or has no
// body after "main". Edits made before a failure stay: callers patch copies.
bool PatchShaderFog(std::string& vertex, std::string& fragment, int fogMode, bool perVertex);

// Whether the vertex shader has room for the two varyings of the per-vertex variant:
// the occurrences of "varying " (comments included) plus 2 are at most the device's
// varying vectors.
bool HasVaryingsForVertexFog(const std::string& vertex);

// The number of a leading "#version" directive (only white space before it), else 0.
int GetGLSLVersion(const std::string& text);
// The first position after leading white space and preprocessor directive lines.
size_t FindDeclarationInsertPoint(const std::string& text);
// Moves the position past the next ";" and any line breaks after it; true when it is
// still inside the text.
bool SkipPastStatement(const std::string& text, size_t& position);
// Replaces every occurrence from `start` on, continuing after each replacement; an
// empty search text does nothing.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement, size_t start = 0);
// Whether a uniform is an array: an array size above 1, or a name (of `length`
// characters, at least 4) ending in "[0]", which is also reported through
// `endsWithIndexZero` when given.
bool IsUniformArray(const char* name, size_t length, int arraySize, bool* endsWithIndexZero);
