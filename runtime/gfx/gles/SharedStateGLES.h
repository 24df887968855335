#pragma once
// What both OpenGL ES devices share of their state handling: the GL enums of the
// engine's state codes and the record CreateTextureCombiners hands out.
#include <GLES2/gl2.h>

namespace ShaderLang
{
struct TextureStage;
}

// A combiner set made by CreateTextureCombiners: the pass's stages (which outlive it).
struct TextureCombinersGLES
{
    int count = 0;
    const ShaderLang::TextureStage* stages = nullptr;
};

// The GL enums of the engine's codes (out-of-range codes give the first entry). The
// compare table answers GL_ALWAYS for code 0 (disabled).
GLenum GLESCompareFunction(int code);
GLenum GLESStencilOperation(int code);
GLenum GLESBlendFactor(int code);
GLenum GLESBlendEquation(int code);
