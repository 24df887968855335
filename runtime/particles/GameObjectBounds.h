#pragma once
// The box a game object occupies, from its visible content: a renderer, else a mesh
// filter's mesh, else (world bounds only) a sprite renderer's sprite.
#include "runtime/core/math/Bounds.h"

class GameObject;

// World space; false (and a zero box) when nothing gives bounds.
bool GetGameObjectWorldAABB(GameObject& gameObject, AABB& out);
// In the game object's own transform space; sprites are not consulted.
bool GetGameObjectLocalAABB(GameObject& gameObject, AABB& out);
// The script getter of a renderer's bounds: the renderer's world box while it is in
// the scene, else the filter mesh's box, else the sprite's box, both as stored (not moved
// into world space), else a zero box.
void GetRendererBoundsForScript(AABB& out, GameObject& gameObject);
