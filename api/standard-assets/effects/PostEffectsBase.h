#pragma once
// The base of the camera post effects: the support check run before every frame, the
// effects' materials made from their shader fields on demand, switching an effect off
// with its reason in the log, and a one-pixel border painted into a render texture.
// Beside it the quad-drawing helper and the process-wide caches of degenerate quad and
// triangle grids that splat one sprite per pixel.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/Mesh.h"
#include "api/RenderTexture.h"
#include "objrt/prelude.h"

namespace standard_assets
{
// A size of a work texture a scene's camera may ask for, at least one texel (a request
// of 0 would get no texture from the pool, and a blit into none draws on the screen).
inline int32_t AtLeastOne(int32_t size)
{
    return size < 1 ? 1 : size;
}

// Engine object truth test: none and destroyed objects are false.
inline bool Alive(objrt::Ref<VantaEngine::Object> object)
{
    return VantaEngine::Object::op_Implicit(object);
}

class PostEffectsBase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PostEffectsBase, VantaEngine::RiziBehaviour)

public:
    objrt::Bool supportHDRTextures;
    objrt::Bool supportDX11;
    objrt::Bool isSupported;

    void ctor();

    // The virtual operations, in slot order.
    virtual objrt::Ref<VantaEngine::Material> CheckShaderAndCreateMaterial(objrt::Ref<VantaEngine::Shader> s,
                                                                           objrt::Ref<VantaEngine::Material> m2Create);
    virtual objrt::Ref<VantaEngine::Material> CreateMaterial(objrt::Ref<VantaEngine::Shader> s,
                                                             objrt::Ref<VantaEngine::Material> m2Create);
    virtual void OnEnable();
    virtual bool CheckSupport();
    virtual bool CheckResources();
    virtual void Start();
    virtual bool CheckSupport(bool needDepth);
    virtual bool CheckSupport(bool needDepth, bool needHdr);
    virtual bool Dx11Support();
    virtual void ReportAutoDisable();
    virtual bool CheckShader(objrt::Ref<VantaEngine::Shader> s);
    virtual void NotSupported();
    virtual void DrawBorder(objrt::Ref<VantaEngine::RenderTexture> dest, objrt::Ref<VantaEngine::Material> material);

protected:
    // The frame copied unchanged, for a frame the effect cannot render.
    static void PassThrough(objrt::Ref<VantaEngine::RenderTexture> source,
                            objrt::Ref<VantaEngine::RenderTexture> destination);
};

class PostEffectsHelper : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PostEffectsHelper, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);

    static void DrawLowLevelQuad(float x1, float x2, float y1, float y2, objrt::Ref<VantaEngine::RenderTexture> source,
                                 objrt::Ref<VantaEngine::RenderTexture> dest,
                                 objrt::Ref<VantaEngine::Material> material);
    static void DrawLowLevelPlaneAlignedWithCamera(float dist, objrt::Ref<VantaEngine::RenderTexture> source,
                                                   objrt::Ref<VantaEngine::RenderTexture> dest,
                                                   objrt::Ref<VantaEngine::Material> material,
                                                   objrt::Ref<VantaEngine::Camera> cameraForProjectionMatrix);
    static void DrawBorder(objrt::Ref<VantaEngine::RenderTexture> dest, objrt::Ref<VantaEngine::Material> material);
};

class Quads : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Quads, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kPerMesh = 10833;
    struct Statics
    {
        objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Mesh>>> meshes;
        int32_t currentQuads = 0;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Quads>(); }

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    static bool HasMeshes();
    static void Cleanup();
    static objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Mesh>>> GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static objrt::Ref<VantaEngine::Mesh> GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth,
                                                 int32_t totalHeight);
};

class Triangles : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Triangles, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kPerMesh = 21666;
    struct Statics
    {
        objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Mesh>>> meshes;
        int32_t currentTris = 0;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Triangles>(); }

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    static bool HasMeshes();
    static void Cleanup();
    static objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Mesh>>> GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static objrt::Ref<VantaEngine::Mesh> GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth,
                                                 int32_t totalHeight);
};
} // namespace standard_assets
