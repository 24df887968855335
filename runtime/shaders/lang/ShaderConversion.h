#pragma once
// From a parse tree to a runtime shader: the default property sheet, sub-shaders with
// their passes (passes used by name are shared with the shader that owns them), render
// states with the books of the properties they read, and the programs of each slot with
// the variants the device can run, grouped by keyword set.
//
// Without a graphics device (tests, fuzzing) the conversion works for the null renderer
// (type 4): every program text is accepted and no device call is made.
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/lang/ParseTree.h"

#include <memory>
#include <string>

class Shader;
class ShaderErrors;

namespace ShaderLang
{
class CompiledSubProgram;
class Program;

// The device type the conversion works for: the current device's, 4 without one.
int CurrentRendererForConversion();

// Whether a device of the type can run a program text (by its prefix).
bool IsGpuProgramStringSupported(int renderer, const std::string& text);

// Parses and converts. The tree is handed to `outTree` whenever the parser made one;
// null when the text does not parse, has errors, or keeps no runnable sub-shader (then
// "No subshaders can run on this graphics card" is added unless the text says
// Fallback Off). `find` looks other shaders up by name (fallbacks, UsePass, named
// dependencies).
ShaderLangShader* ParseShader(const char* text, size_t length, const FindShaderFunction& find,
                              std::unique_ptr<ParserShader>& outTree, ShaderErrors& errors, int renderer,
                              Shader* asset);

ShaderLangShader* CreateRuntimeShader(const ParserShader& tree, const FindShaderFunction& find, ShaderErrors& errors,
                                      int renderer, Shader* asset);
// Null when a UsePass of the sub-shader finds nothing.
SubShader* CreateSubShader(const ParserSubShader& tree, const FindShaderFunction& find, ShaderErrors& errors,
                           int renderer);
Pass* CreateNormalPass(const ParserPass& tree, ShaderErrors& errors, DynamicArray<FastPropertyName>& ffNames,
                       int renderer);
Pass* CreateGrabPass(const ParserGrabPass& tree);

// Copies a parsed render state into a pass's state and registers what it reads.
void FillShaderState(const ParserShaderState& parsed, ShaderState& state, DynamicArray<FastPropertyName>& ffNames,
                     UsedPropertySet& used);
void RegisterPropertyUse(int byteSize, DynamicArray<FastPropertyName>& ffNames, UsedPropertySet& used, int32_t id);
void RegisterColorUse(DynamicArray<FastPropertyName>& ffNames, UsedPropertySet& used, const ParserColorValue& color);

// One reference for the caller.
Program* CreateProgram(const ParserProgram& tree, int slot, int gpuProgramID, ShaderErrors& errors,
                       UsedPropertySet& used, int renderer);
// `tooManyTextures` is set when the variant declares more textures than the device has
// units (such a variant cannot run).
CompiledSubProgram* CreateSubProgram(const ParserSubProgram& tree, ShaderErrors& errors, UsedPropertySet& used,
                                     bool& tooManyTextures);
} // namespace ShaderLang
