#pragma once
// The internal calls built into the bridge, grouped by engine area; each area's
// registration function registers its calls by name.

#include "runtime/scripting/ScriptingTypes.h"

// Registers every area of this folder.
void RegisterBuiltInBindings();

// Objects: identity, copies, destruction, search by type, names and text.
void RegisterObjectBindings();
// Behaviours: the enabled state, invokes by name and coroutines of script components,
// coroutine handles.
void RegisterBehaviourBindings();
// Components: their game object and transform, component shortcuts, lookup and messages.
void RegisterComponentBindings();
// Game objects: creation, components, layer, activation, messages, lookup by name.
void RegisterGameObjectBindings();
// Transforms: placement, hierarchy, space conversions, path lookup, the changed flag.
void RegisterTransformBindings();
// GUI styles: the native style, its looks and offsets behind the script objects, its
// drawing and measuring, the label, button and toggle, the default font and skin.
void RegisterGUIStyleBindings();
// The script text generator: populating it, its extents, counts and best-fit size.
void RegisterTextGeneratorBindings();
// The immediate-mode GUI core: events (the native event behind the script object, the
// queue), the clip stack, the GUI state's colours, enabled flag and control ids.
void RegisterGUIBindings();
// GUIUtility's copy buffer.
void RegisterGUIUtilityBindings();
// Resources and scriptable objects: the editor-only asset lookup, creation from a type.
void RegisterResourceBindings();
// Resources.FindObjectsOfTypeAll and the creation of scriptable objects by class name
// and for objects made with `new`.
void RegisterScriptAssetBindings();
// Application and Debug: player facts, quitting, the script log callback, the
// user-authorization reply, logging from scripts.
void RegisterApplicationBindings();
// Input and Gyroscope: keys, mouse buttons, axes, typed text and composition, the
// accelerometer and the gyroscope (touches are the shell's own calls).
void RegisterInputBindings();
// LayerMask (names and numbers of layers) and Profiler.
void RegisterLayerMaskBindings();
// Gizmos (no drawing in the player).
void RegisterGizmoBindings();
// Cameras: settings, conversions, the main camera, the camera list and copying.
void RegisterCameraBindings();
// Lights: colour and intensity.
void RegisterLightBindings();
// Canvases, canvas groups and canvas renderers.
void RegisterCanvasBindings();
// Rect transforms: the derived rectangle and the five stored vectors; the hit test and
// pixel snapping of RectTransformUtility.
void RegisterRectTransformBindings();
// Audio sources, clips and the listener volume.
void RegisterAudioBindings();
// Particle systems: playback, the alive test, loop, duration, emission and start size.
void RegisterParticleSystemBindings();
// Renderers: the bounds of their game object.
void RegisterRendererBindings();
// WWW (web requests over the engine's download object) and the coroutine wait on one.
void RegisterWWWBindings();
// Shaders, materials and compute buffers; added through AddInternalCallRegistration by
// the script API library, whose classes they serve.
void RegisterMaterialBindings();
// Render textures: creation from scripts, the temporary pool, the description, the
// active target; added like the material calls.
void RegisterRenderTextureBindings();
// Graphics: the blits (Graphics.Blit, Graphics.BlitMultiTap); added like the material
// calls.
void RegisterGraphicsBindings();
// Textures: sizes, sampler settings, script creation, pixel access and read-back of
// 2D textures, 3D textures.
void RegisterTextureBindings();
// Whether script code may read the screen back into a texture: set at start, cleared
// for good once a download without a valid cross-domain policy reached a texture.
bool IsScriptScreenReadAllowed();
void SetScriptScreenReadAllowed(bool allowed);
// Sprites: their rectangles, texture, border and texture coordinates; the sprite
// renderer's colour.
void RegisterSpriteBindings();
// Asset bundles: the main asset, assets by name and type, unloading.
void RegisterAssetBundleBindings();
// Bundle-creation requests: the bundle made and skipping its compatibility checks.
void RegisterAssetBundleCreateRequestBindings();
// Text assets: their contents as text and as bytes.
void RegisterTextAssetBindings();
// Meshes made and edited by scripts, and mesh filters.
void RegisterMeshBindings();
// Renderers: enabled state, material slots and owned copies, sorting.
void RegisterRendererMaterialBindings();
// GL, Graphics' drawing and targets, QualitySettings.
void RegisterGLBindings();
// The legacy GUI elements: GUIElement, GUITexture, GUIText, GUILayer.
void RegisterGUIElementBindings();
// Gradients: the engine gradient behind the script object, made and freed.
void RegisterGradientBindings();
// 3D physics: the ray queries of Physics, colliders' enabled and trigger flags and bounds,
// box colliders' centre and size.
void RegisterPhysicsBindings();
// 2D physics: the ray queries of Physics2D, colliders' rigid body and material, box
// centre and size, edge and polygon points.
void RegisterPhysics2DBindings();
// The script Collision2D of a 2D contact message's record (as seen by the receiving side);
// null without the script classes.
System::Object* MakeCollision2DScriptObject(const void* record);
// The script Collision of a 3D contact record as its receiving side sees it; null
// without the script classes.
System::Object* MakeCollisionScriptObject(const void* record);
// Animation curves: the engine curve behind the script object, made, read and freed.
void RegisterAnimationCurveBindings();
// Makes the script curve's engine curve one that many holders may keep at once (a
// default that every new component starts with): nothing may write into it in place
// from then on; whoever would write into a held curve asks ScriptingCurveIsShared first
// and gives the holder a curve of its own instead. Freed when the script curve is.
// A curve whose engine curve these bindings did not make (none, or a native field's)
// is left as it is.
void ScriptingCurveShare(ScriptingObject* curve);
// Whether the engine curve is one that ScriptingCurveShare made shared.
bool ScriptingCurveIsShared(const void* engineCurve);
// Network: a server's start, connecting, disconnecting, the peer's role, view ids.
void RegisterNetworkBindings();
// Navigation: an agent's destination and remaining distance.
void RegisterNavigationBindings();
// The legacy Animation, its states, clips and events; installs the animation's hooks.
void RegisterLegacyAnimationBindings();
// The Animator: parameters, state requests, state info, speed and controller.
void RegisterAnimatorBindings();

#include "runtime/core/math/Vector.h"

// What the application and input calls read of the application shell, installed by
// the shell at start-up (the shell sits above this layer). Unset entries answer
// language Unknown (40), reachability NotReachable (0), zero vectors, and starting or
// stopping the gyroscope does nothing.
struct ShellQueryHooks
{
    int (*systemLanguage)() = nullptr;
    int (*internetReachability)() = nullptr;
    Vector3f (*acceleration)() = nullptr;
    Vector3f (*gravity)() = nullptr;
    void (*setGyroscopeEnabled)(bool enabled) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetShellQueryHooks(const ShellQueryHooks* hooks);
const ShellQueryHooks& GetShellQueryHooks();
// Terrains: the native instance of a script terrain, its settings, queries and tree
// edits, the active terrains; a terrain asset's users.
void RegisterTerrainBindings();

class ComputeBuffer;
// The native buffer slot (m_Ptr) of a script compute buffer, which must not be null.
ComputeBuffer*& ScriptComputeBufferSlot(ScriptingObject* buffer);
