#pragma once
// Grab passes: the screen contents copied into a temporary render texture that later
// passes sample, and the render textures set as global shader textures. Grab textures
// live until the camera that grabbed finishes (ReleaseGrabTextures).
#include "runtime/gfx/programs/ShaderPropertyName.h"

class RenderTexture;
namespace ShaderLang
{
class TexEnvState;
}

// Sets the texture as the value of the global sheet's texture property and resets
// that property's environment (no matrix property, identity matrix, unit placement).
ShaderLang::TexEnvState* SetGlobalShaderProperty(RenderTexture* texture, FastPropertyName name);

// The grab of a grab pass under a name (-1: the unnamed "_GrabTexture"); nothing when no
// camera is being rendered or there is no pool.
void GrabIntoTexture(FastPropertyName name);
// Returns every grab texture to the temporary pool (after each camera).
void ReleaseGrabTextures();
// Forgets the grab textures without returning them (the pool's textures are gone).
void ForgetGrabTextures();
// The grab texture kept under a name (-1: the unnamed one), or null.
RenderTexture* GetGrabTexture(FastPropertyName name);

// The temporary textures' collection after a level load: every returned texture goes.
void CollectTempRenderTexturesAfterLevelLoad();
