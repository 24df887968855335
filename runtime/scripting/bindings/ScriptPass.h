#pragma once
// The pass that scripts activated last through Material.SetPass: its shader and the
// channel assignments a mesh drawn now with it needs (Graphics.DrawMeshNow).
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/serialize/PPtr.h"

class Shader;

struct ScriptPass
{
    PPtr<Shader> shader;
    VertexChannelMap channels;
};

ScriptPass& GetScriptPass();
// Forgets the pass (a new run of the engine, tests).
void ResetScriptPass();
