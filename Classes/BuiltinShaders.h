#pragma once
// The player's source of the built-in error and clear shaders until the built-in
// resource store provides them: each is made from the project's text on first request,
// hidden and never saved.

// Installs the lookup the shader assets ask; the process entry calls it before start-up.
void InstallBuiltinShaderSource();
