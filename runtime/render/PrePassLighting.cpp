// The light pre-pass lighting step: every visible light drawn as a shape (sphere,
// pyramid or screen quad) into the light buffer with "Hidden/Internal-PrePassLighting",
// limited by the base pass's stencil marks to the pixels of pre-pass objects on the
// light's layers.
#include "runtime/render/PrePassRenderLoop.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/shadows/ShadowBlur.h"
#include "runtime/render/shadows/ShadowCasters.h"
#include "runtime/render/shadows/ShadowCulling.h"
#include "runtime/render/shadows/ShadowMaps.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <cmath>

namespace
{
// The lighting's property names. Looked up on each use: the ids of a fresh shader
// property registry differ.
struct PrePassNames
{
    FastPropertyName lightPos{"_LightPos"};
    FastPropertyName lightDir{"_LightDir"};
    FastPropertyName lightColor{"_LightColor"};
    FastPropertyName lightTexture0{"_LightTexture0"};
    FastPropertyName lightBuffer{"_LightBuffer"};
    // Holds 1 for the screen quad and 0 for a mesh, because only the quad's normals carry
    // near-plane points.
    FastPropertyName lightAsQuad{"_LightAsQuad"};
    FastPropertyName shadowMapTexture{"_ShadowMapTexture"};
};
PrePassNames Names()
{
    return PrePassNames{};
}

// A built-in mesh drawn through the drawing routines.
class MeshShape : public GfxMeshView
{
public:
    // Keeps a reference, so the mesh must outlive the shape. DrawLightShape builds one on the
    // stack for a single draw.
    explicit MeshShape(Mesh& mesh) : m_Mesh(mesh) {}
    int GetSubMeshCount() const override { return m_Mesh.GetSubMeshCount(); }
    // Fills m_Record and returns a reference to it, so the next call on the same shape overwrites
    // what an earlier call returned. A caller that needs two records at once must copy the first.
    const SubMeshRecord& GetSubMesh(int index) const override
    {
        const SubMesh& sub = m_Mesh.GetSubMesh(index);
        m_Record = SubMeshRecord{sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                                 sub.firstVertex, sub.vertexCount};
        return m_Record;
    }
    VBO* GetVBOForChannels(uint32_t sourceMask) override { return m_Mesh.GetSharedVBO(sourceMask); }

private:
    Mesh& m_Mesh;
    mutable SubMeshRecord m_Record;
};

// The shared resources: the light material (made once, again only when its shader went)
// and the three built-in meshes, looked up again whenever a reference no longer resolves.
struct PrePassResources
{
    // Instance ids are kept instead of pointers: an object may be destroyed between two runs, and
    // its id then resolves to null where a pointer would dangle. 0 stands for none.
    InstanceID lightMaterial = 0;
    InstanceID lightShader = 0;
    InstanceID meshes[3] = {};

    // Checks the shader as well as the material, since the material cannot draw without it. The
    // shader is searched by name first, then among the built-in resources. When neither has it the
    // result is null and the next call tries again, because lightMaterial is back at 0.
    Vanta::Material* GetLightMaterial()
    {
        auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(lightMaterial));
        if (material && Object::FindByInstanceID(lightShader))
            return material;
        lightMaterial = 0;
        Shader* shader = nullptr;
        if (ScriptMapper* mapper = GetScriptMapper())
            shader = mapper->FindShader("Hidden/Internal-PrePassLighting");
        if (!shader)
            shader = dynamic_cast<Shader*>(
                GetBuiltinResourceStore().GetResource(Shader::kClassID, "Internal-PrePassLighting.shader"));
        if (!shader)
            return nullptr;
        material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
        lightMaterial = material ? material->GetInstanceID() : 0;
        lightShader = shader->GetInstanceID();
        return material;
    }

    // Has to run before the lights are drawn, as GetMesh only looks ids up and fetches nothing. A
    // mesh that cannot be found gets id 0 and is searched for again on the next run.
    void RefreshMeshes()
    {
        // The order fixes the indices DrawLightShape uses: 0 and 1 for the two point light shapes,
        // 2 for the spot's pyramid.
        static const char* const kNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
        for (int i = 0; i < 3; ++i)
            if (!dynamic_cast<Mesh*>(Object::FindByInstanceID(meshes[i])))
            {
                Object* found = GetBuiltinResourceStore().GetResource(Mesh::kClassID, kNames[i]);
                meshes[i] = found ? found->GetInstanceID() : 0;
            }
    }
    Mesh* GetMesh(int i) const { return dynamic_cast<Mesh*>(Object::FindByInstanceID(meshes[i])); }
};
PrePassResources& Resources()
{
    static PrePassResources resources;
    return resources;
}

// A name that FindBuiltinVector does not know is skipped without an error, so a misspelt name
// shows only in the picture.
void SetBuiltinVector(GfxDevice& device, const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& matrix)
{
    int index = -1;
    if (FindBuiltinMatrixParam(name, index))
        device.GetBuiltinParamValues().SetMatrix(index, matrix.GetPtr());
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What one lighting run shares between its lights.
struct LightingRun
{
    // A reference, so the inputs must outlive the run, which itself lives inside one
    // RenderPrePassLighting call.
    const PrePassLightingInputs& inputs;
    Vanta::Material* material;
    const DeviceStencilState* stencilOff;
    // The view and projection from before the first light. RenderLightShadows changes both and
    // puts these back, so that the light's shape is drawn with the camera's matrices.
    Matrix4x4f savedView;
    Matrix4x4f savedProjection;
    // The receivers' bounds, grown by 0.01.
    PrePassReceiverBounds receivers;
    // Null until the first light with usable data makes it in RenderLight; the later lights add to
    // the same one. When it is still null after the last light, RenderPrePassLighting falls back
    // to a small cleared texture.
    RenderTexture* lightBuffer = nullptr;
};

// The collect material of "Hidden/Internal-PrePassCollectShadows", made on first use and
// again when its shader went.
Vanta::Material* GetCollectMaterial()
{
    // Same scheme as GetLightMaterial: the ids live across calls, and the material is rebuilt when
    // it or its shader has gone. A null result makes a directional light draw unshadowed.
    static InstanceID materialID = 0, shaderID = 0;
    auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(materialID));
    if (material && Object::FindByInstanceID(shaderID))
        return material;
    materialID = 0;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader("Hidden/Internal-PrePassCollectShadows");
    if (!shader)
        shader = dynamic_cast<Shader*>(
            GetBuiltinResourceStore().GetResource(Shader::kClassID, "Internal-PrePassCollectShadows.shader"));
    if (!shader)
        return nullptr;
    material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
    materialID = material ? material->GetInstanceID() : 0;
    shaderID = shader->GetInstanceID();
    return material;
}

// A point on the camera's near plane (in front of it by `depth`) at a viewport point, in
// the device's camera space (visible points have negative z).
Vector3f ViewportToCameraPoint(const Camera& camera, float u, float v, float depth)
{
    // Solves the projection for x and y. With clip.x = p00 * x + p02 * z, z = -depth and w =
    // depth, x is (ndcX + p02) * depth / p00. For p00 = 1, p02 = 0, u = 1 and depth = 0.3 this
    // gives 0.3. The p02 and p12 terms matter for an off-centre projection, where they are not
    // zero.
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    const float ndcX = 2.0f * u - 1.0f, ndcY = 2.0f * v - 1.0f;
    // A zero scale would divide by zero, so that axis collapses to 0 instead.
    const float x = p.Get(0, 0) != 0.0f ? (ndcX * depth + p.Get(0, 2) * depth) / p.Get(0, 0) : 0.0f;
    const float y = p.Get(1, 1) != 0.0f ? (ndcY * depth + p.Get(1, 2) * depth) / p.Get(1, 1) : 0.0f;
    return Vector3f(x, y, -depth);
}

// Draws the geometry alone. Stencil, depth, cull and blend state belong to RenderLight, which may
// call this once to mark pixels and then again to light them. A mesh needs the camera's view and
// projection on the device.
void DrawLightShape(const LightingRun& run, const VisibleLight& active, const Vector3f& position,
                    const Matrix4x4f& lightMatrix, bool asQuad, const VertexChannelMap* channels)
{
    const Light& light = *active.light;
    Camera& camera = run.inputs.loop->GetCamera();
    GfxDevice& device = CurrentGfxDevice();
    const int type = light.GetType();
    if (!asQuad && (type == kLightPoint || type == kLightSpot))
    {
        // A missing built-in mesh skips the light's shape.
        Mesh* mesh = nullptr;
        Matrix4x4f world;
        if (type == kLightPoint)
        {
            // A light no taller than a quarter of the viewport gets the icosahedron with its few
            // vertices, a taller one the icosphere.
            mesh = Resources().GetMesh(active.screenRect.height <= 0.25f ? 0 : 1);
            world.SetTranslate(position);
            world.Scale(Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
        }
        else
        {
            mesh = Resources().GetMesh(2);
            // Dividing by the cotangent turns the range into the half-width at the far end. A 60
            // degree spot with range 10 has c = 1.732, so the pyramid is scaled by 5.77 sideways
            // and by 10 along its axis. At 90 degrees c is 1 and all three scales are 10.
            const float c = light.GetCotanHalfSpotAngle();
            world = lightMatrix;
            world.Scale(Vector3f(light.GetRange() / c, light.GetRange() / c, light.GetRange()));
        }
        if (!mesh || !channels)
            return;
        MeshShape shape(*mesh);
        DrawMeshNow(*channels, shape, world.GetPtr(), -1);
        return;
    }
    // This depth goes into the normals only; the vertices lie at z 0 in the unit ortho space.
    const float z = camera.GetProjectionNear() * 1.001f;
    const Rectf& r = active.screenRect;
    const float corners[4][2] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    // Copied before LoadUnitOrthoMatrix replaces them and put back after the quad, since the next
    // light may be a mesh that needs the camera's matrices.
    const Matrix4x4f view(device.GetViewMatrix()), projection(device.GetProjectionMatrix());
    LoadUnitOrthoMatrix(0.0f, camera.GetProjectionFar(), false, device);
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        const Vector3f p = ViewportToCameraPoint(camera, corner[0], corner[1], z);
        // The normal carries the camera-space point behind the corner. Interpolated over the quad,
        // it gives the shader a view ray for each pixel.
        device.ImmediateNormal(p.x, p.y, p.z);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
}

// The light's shadows before it is drawn: its shadow map, or for a directional light
// its shadows collected in screen space (blurred when soft), set on the light material.
// Null when the light draws unshadowed (shadow keywords off).
Texture* RenderLightShadows(LightingRun& run, const VisibleLight& active)
{
    // Must run after RenderLight has made the light buffer and before it marks or lights pixels,
    // because drawing a shadow map changes render targets, matrices and stencil state. The targets
    // and matrices are put back at the end; the stencil state is left for RenderLight to set.
    const PrePassLightingInputs& inputs = run.inputs;
    CameraRenderLoop& loop = *inputs.loop;
    const Light& light = *active.light;
    const int qualityShadows = GetQualityShadows();
    const bool castsShadows = light.GetShadowType() != 0 && active.inShadowRange;
    // Any one of these leaves nothing to shadow: no shadow type or out of range, no receivers,
    // shadows off in the quality settings, or no cull output. Leaving here keeps targets and
    // matrices untouched.
    if (!castsShadows || run.receivers.IsEmpty() || qualityShadows == 0 || !loop.GetCullOutput())
    {
        SetNoShadowKeywords();
        return nullptr;
    }
    GfxDevice& device = CurrentGfxDevice();
    const int type = light.GetType();
    // Quality level 1 forces type 1 on the light. Only type 2 is blurred below, so level 1 also
    // rules out the blur.
    const int shadowType = qualityShadows == 1 ? 1 : light.GetShadowType();
    SetShadowKeywords(type, shadowType, false, true);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    // Without this, the stencil test of the previous light's draw would filter the shadow map and
    // the collect quad.
    device.SetStencilState(run.stencilOff, 0);
    // The shadow map is drawn elsewhere; what the light buffer holds stays.
    device.MarkRestoreExpectedOnActiveTargets();

    ShadowCullingInput shadowCull = loop.GetCullOutput()->shadowCulling;
    MinMaxBox receivers{run.receivers.min, run.receivers.max};
    Matrix4x4f worldToShadow[4];
    RenderTexture* map = RenderShadowMap(shadowCull, active, receivers, worldToShadow);
    if (!map)
    {
        SetNoShadowKeywords();
        return nullptr;
    }
    const float strength = light.GetShadowSettings().m_Strength;
    // While collecting, only the strength counts: x is the light left in full shadow, 0.25 for a
    // strength of 0.75. RenderLight sets the vector again, with the fade terms, before it draws
    // the light.
    SetBuiltinVector(device, "_LightShadowData", 1.0f - strength, 0.0f, 0.0f, 0.0f);
    Texture* shadowTexture = map;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (type == kLightSpot)
        SetBuiltinMatrix(device, "_World2Shadow", worldToShadow[0]);
    else if (type == kLightDirectional)
    {
        SetBuiltinMatrix(device, "_World2Shadow", worldToShadow[0]);
        SetCascadeShaderParams(worldToShadow, shadowCull.splitDistances, shadowCull.splitSpheres);
        Vanta::Material* collect = GetCollectMaterial();
        Camera& camera = loop.GetCamera();
        RenderTexture* collected =
            collect && pool ? pool->GetTemporary(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteDefault, 1)
                            : nullptr;
        // A target that cannot be created goes back to the pool at once and counts as none, so the
        // branch below handles both cases.
        if (collected && !collected->IsCreated() && !collected->Create())
        {
            pool->Release(collected);
            collected = nullptr;
        }
        if (!collected)
        {
            // Nothing to collect into: the light draws unshadowed.
            if (pool)
                pool->Release(map);
            SetNoShadowKeywords();
            shadowTexture = nullptr;
        }
        else
        {
            // Collecting and lighting need different keyword sets: this one is for the collect
            // quad, and the one set after the quad is for the light's own draws.
            SetShadowKeywords(kLightDirectional, shadowType, false, false);
            RenderTexture::SetActive(collected);
            static const float kClear[4] = {1, 0, 1, 0};
            ClearRenderTarget(kClearColor, kClear, 1.0f, 0);
            LoadUnitOrthoMatrix(-1.0f, 100.0f, false, device);
            collect->SetTexture(Names().shadowMapTexture, map);
            const VertexChannelMap* channels = collect->SetPass(0);
            const float far = camera.GetProjectionFar();
            Transform* transform = camera.GetGameObject().GetTransformComponent();
            // The transform's scale is left out, so that a scaled camera object does not change
            // the length of the rays.
            const Matrix4x4f view = transform ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::Identity();
            if (channels)
            {
                device.ImmediateBegin(kPrimitiveQuads);
                static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (const auto& corner : kCorners)
                {
                    device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
                    const Vector3f ray =
                        view.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], far)));
                    device.ImmediateNormal(ray.x, ray.y, ray.z);
                    device.ImmediateVertex(corner[0], corner[1], 0.1f);
                }
                device.ImmediateEnd();
            }
            // The quad has read the map, so it can go back to the pool. From here on the light
            // uses the collected texture; a spot or point light keeps its map instead, and
            // RenderLight deals with either.
            pool->Release(map);
            SetShadowKeywords(kLightDirectional, shadowType, true, true);
            shadowTexture = collected;
            if (shadowType == 2 && SoftShadowsEnabled())
                shadowTexture = BlurScreenSpaceShadows(collected, far, light.GetShadowSettings().m_Softness,
                                                       light.GetShadowSettings().m_SoftnessFade);
        }
    }
    if (shadowTexture)
    {
        // Half a texel to each side of the sample point: a width of 1024 gives offsets of about
        // 0.00049. A size of 0 counts as 1, which keeps the division finite.
        const float w = shadowTexture->GetDataWidth() > 0 ? float(shadowTexture->GetDataWidth()) : 1.0f;
        const float h = shadowTexture->GetDataHeight() > 0 ? float(shadowTexture->GetDataHeight()) : 1.0f;
        SetBuiltinVector(device, "_ShadowOffsets0", -0.5f / w, -0.5f / h, 0, 0);
        SetBuiltinVector(device, "_ShadowOffsets1", 0.5f / w, -0.5f / h, 0, 0);
        SetBuiltinVector(device, "_ShadowOffsets2", -0.5f / w, 0.5f / h, 0, 0);
        SetBuiltinVector(device, "_ShadowOffsets3", 0.5f / w, 0.5f / h, 0, 0);
        run.material->SetTexture(Names().shadowMapTexture, shadowTexture);
    }

    // Back to the light buffer over the camera's depth, with the camera's matrices.
    if (run.lightBuffer)
    {
        // The same pairing of colour and depth surface as when the buffer was made, since the
        // light's draws test the depth and stencil left by the base pass.
        RenderSurfaceHandle color = run.lightBuffer->GetColorSurface();
        SetActiveRenderTargets(1, &color, inputs.cameraTarget ? inputs.cameraTarget->GetDepthSurface()
                                                              : RenderSurfaceHandle(),
                               run.lightBuffer, 0, -1, 0);
    }
    device.SetProjectionMatrix(run.savedProjection.GetPtr());
    device.SetViewMatrix(run.savedView.GetPtr());
    SetupCameraClipPlanes(device);
    device.SetWorldMatrix(Matrix4x4f::Identity().GetPtr());
    device.SetNormalizationBackface(0, false);
    return shadowTexture;
}

// Works in a fixed order: light buffer on first use, light values, shadows, an optional stencil
// mark, then one or two lighting draws. The shadow texture is returned for the main light only,
// and the caller must then see to its release. The result is null for other lights and for a
// skipped one.
RenderTexture* RenderLight(LightingRun& run, const VisibleLight& active, bool isMain)
{
    const PrePassLightingInputs& inputs = run.inputs;
    CameraRenderLoop& loop = *inputs.loop;
    GfxDevice& device = CurrentGfxDevice();
    const Light& light = *active.light;
    const PrePassNames names = Names();
    ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties();
    const int type = light.GetType();

    // Light data that would make every value of the light nonsense is skipped.
    const Vector3f position = light.GetWorldPosition();
    // A range of 0 would make 1 / range² infinite in PrePassLightPosition. The test comes before
    // the light buffer is made, so a run with only such lights leaves run.lightBuffer null.
    if (!IsFinite(position) || !std::isfinite(light.GetRange()) || !(light.GetRange() > 0.0f) ||
        !std::isfinite(light.GetIntensity()))
        return nullptr;
    const int lightmapping = active.lightmappingMode;
    const Matrix4x4f lightMatrix = light.GetLocalToWorldMatrixNoScale();
    const Vector3f forward = lightMatrix.GetAxis(2);

    if (!run.lightBuffer)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        const int format = inputs.hdr ? static_cast<int>(device.GetDefaultHDRRenderTextureFormat()) : static_cast<int>(kRTFormatARGB32);
        RenderTexture* buffer =
            pool ? pool->GetTemporary(-1, -1, kDepthFormatNone, format, 0, kRTReadWriteLinear, 1) : nullptr;
        if (!buffer)
            return nullptr;
        if (!buffer->IsCreated())
            buffer->Create();
        buffer->SetFilterMode(0);
        // Recorded with the loop and not released here, because RenderFinalPass still reads the
        // buffer after the lighting.
        loop.AddTemporaryTexture(buffer);
        run.lightBuffer = buffer;
        RenderSurfaceHandle color = buffer->GetColorSurface();
        // The camera target's depth surface holds the scene's depth and the base pass's stencil
        // marks, and the lighting draws test against both.
        SetActiveRenderTargets(1, &color, inputs.cameraTarget->GetDepthSurface(), buffer, 0, -1, 4);
        float clear[4];
        PrePassLightBufferClearColor(inputs.hdr, clear);
        ClearRenderTarget(1, clear, 1.0f, 0);
    }

    // Keywords choose the shader variant, so this has to come before the SetPass calls below.
    light.SetLightKeyword();
    float color[4];
    PrePassLightColor(light, inputs.linear, color);
    Matrix4x4f lightTextureMatrix = light.GetWorldToLightMatrix();
    if (type == kLightDirectional)
    {
        // Takes a world point to light space, then divides x and y by the cookie size and centres
        // them. With size 10, a point 5 units to the right of the light's axis lands on u = 1 and
        // one 5 units to the left on u = 0. The z scale of 0 drops the depth.
        Matrix4x4f translate, scale;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(1.0f / light.GetCookieSize(), 1.0f / light.GetCookieSize(), 0.0f));
        lightTextureMatrix = translate * scale * light.GetWorldToLightMatrix();
    }
    else if (type == kLightSpot)
    {
        // For a light-space point (x, y, z) the product gives w = -z and, after the divide, u =
        // 0.5 + c * x / (2 * z). At 90 degrees c is 1, so x = z lands on u = 1 and x = 0 on u =
        // 0.5. w is negative in front of the light and positive behind it.
        const float c = light.GetCotanHalfSpotAngle();
        Matrix4x4f translate, perspective, scale;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        perspective.SetZero();
        perspective.Get(0, 0) = c;
        perspective.Get(1, 1) = c;
        perspective.Get(2, 2) = -1.0f;
        perspective.Get(3, 2) = -1.0f;
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        lightTextureMatrix = translate * perspective * scale * light.GetWorldToLightMatrix();
    }
    SetBuiltinMatrix(device, "_LightMatrix0", lightTextureMatrix);

    Texture* cookie = light.GetCookie();
    if (!cookie && type == kLightSpot && GetLightSettingsHooks().spotCookie)
        cookie = GetLightSettingsHooks().spotCookie();
    if (cookie)
        run.material->SetTexture(names.lightTexture0, cookie);
    // A volume that crosses both the near and the far plane has neither its front nor its back
    // complete on screen, so its screen rectangle is drawn instead. A directional light has no
    // volume at all.
    const bool asQuad = (active.intersectsNear && active.intersectsFar) || type == kLightDirectional;
    float lightPos[4];
    PrePassLightPosition(light, lightPos);
    if (global)
    {
        global->SetVectorComponents(names.lightColor, color[0], color[1], color[2], color[3]);
        global->SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
        global->SetVectorComponents(names.lightPos, lightPos[0], lightPos[1], lightPos[2], lightPos[3]);
        global->SetVectorComponents(names.lightDir, forward.x, forward.y, forward.z, 0.0f);
    }
    const FastPropertyName kAttenuation("_LightTextureB0");
    if (Texture* ramp = GetBuiltinLightTextureB0())
        run.material->SetTexture(kAttenuation, ramp);

    Texture* shadowTexture = RenderLightShadows(run, active);

    // The stencil values a pixel must hold to be lit. With lightmapping 0, one draw takes the
    // pre-pass pixels whether lightmapped or not. Otherwise the first draw takes those marked as
    // not lightmapped and the second those without that mark.
    int refs[2] = {kPrePassStencilDrawn, 0};
    int passCount = 1;
    if (lightmapping != 0)
    {
        refs[0] = kPrePassStencilDrawn | kPrePassStencilNotLightmapped;
        refs[1] = kPrePassStencilDrawn;
        // Outside dual mode a light that only reaches lightmapped pixels once draws once.
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const bool dual = lightmaps && lightmaps->GetLightmapsMode() == kLightmapsModeDual;
        passCount = lightmapping == 1 && !dual ? 1 : 2;
    }

    // Collects the stencil bits of the layers this light leaves out: if layer 8 is missing from
    // the culling mask and bitOfLayer[8] is 3, excluded becomes 0x08. The lighting draw puts these
    // bits into its read mask but not into its reference, so a pixel that holds one of them fails
    // the equality test.
    int excluded = 0;
    if (light.GetCullingMask() != 0xFFFFFFFFu && inputs.layerBits)
        for (int layer = 0; layer < 32; ++layer)
            if (!(light.GetCullingMask() & (1u << layer)) && inputs.layerBits->bitOfLayer[layer] >= 0)
                excluded |= 1 << inputs.layerBits->bitOfLayer[layer];

    const bool pointOrSpot = type == kLightPoint || type == kLightSpot;
    // Marking counts the faces of a closed volume, which works only while neither the near nor the
    // far plane cuts it open.
    const bool marked = !active.intersectsNear && !active.intersectsFar && lightmapping == 0 && pointOrSpot;
    if (marked)
        if (Vanta::Material* plain = Vanta::Material::GetDefaultMaterial())
        {
            const VertexChannelMap* channels = plain->SetPass(0);
            BlendStateDesc noColor;
            noColor.renderTargetWriteMask = 0;
            device.SetBlendState(device.CreateBlendState(noColor), 0.0f);
            RasterStateDesc raster;
            raster.cullMode = kCullOff;
            device.SetRasterState(device.CreateRasterState(raster));
            DepthStateDesc depth;
            depth.depthWrite = 0;
            depth.depthFunc = kFuncLEqual;
            device.SetDepthState(device.CreateDepthState(depth));
            StencilStateDesc stencil;
            stencil.stencilEnable = 1;
            stencil.readMask = 0xFF;
            stencil.writeMask = kPrePassStencilLightVolume;
            // This test only spares some excluded pixels the marking. What keeps the light off
            // excluded layers is the read mask of the lighting draw.
            stencil.stencilFuncFront = stencil.stencilFuncBack = excluded != 0 ? kFuncNotEqual : kFuncAlways;
            // Each face that fails the depth test flips the mark, and culling is off so both faces
            // count. A surface inside the volume hides just the back face: one flip, mark set. A
            // surface in front of the volume hides both: two flips, mark clear. A surface behind
            // it hides neither.
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
            device.SetStencilState(device.CreateStencilState(stencil), excluded | 0xC0);
            DrawLightShape(run, active, position, lightMatrix, asQuad, channels);
            // Colour writes were masked for the marking and must come back before the light is
            // drawn. Raster, depth and stencil state are set afresh in the loop below.
            device.SetBlendState(device.CreateBlendState(BlendStateDesc{}), 0.0f);
        }

    const float* fade = inputs.fade;
    const float strength = light.GetShadowSettings().m_Strength;
    ShaderLangShader* runtime = run.material->GetShader() ? run.material->GetShader()->GetRuntime() : nullptr;
    // HDR takes pass 1 only where the shader has a second pass; otherwise the index stays 0.
    const int materialPass = inputs.hdr && runtime && runtime->GetActiveSubShader().GetPassCount() >= 2 ? 1 : 0;
    for (int i = 0; i < passCount; ++i)
    {
        const bool first = lightmapping == 0 || i == 0;
        // The last two fade values go to one of two vectors: to _LightShadowData in the first draw
        // and to vanta_LightmapFade in the second, with zeros in the other. With lightmapping 0
        // the single draw counts as the first.
        SetBuiltinVector(device, "vanta_LightmapFade", fade[0], fade[1], first ? 0.0f : fade[2], first ? 0.0f : fade[3]);
        SetBuiltinVector(device, "_LightShadowData", 1.0f - strength, fade[1], first ? fade[2] : 0.0f,
                         first ? fade[3] : 0.0f);
        // A bias of -8 pulls sampling towards the sharpest mips. The test avoids setting a value
        // the texture already has.
        if (cookie && cookie->GetMipMapBias() != -8.0f)
            cookie->SetMipMapBias(-8.0f);
        const VertexChannelMap* channels = run.material->SetPass(materialPass);

        StencilStateDesc stencil;
        stencil.stencilEnable = 1;
        // The mask grows with what has to be compared: 0x80 without lightmapping, 0xC0 with it,
        // 0xE0 for the second of two draws, plus the excluded layers' bits. An excluded value of
        // 0x08 without lightmapping gives 0x88.
        int readMask = (lightmapping != 0 ? 0xC0 : 0x80) | (lightmapping != 0 && i == 1 ? 0x20 : 0) | excluded;
        int writeMask = 0xFF;
        int ref = refs[i];
        int op = kStencilOpKeep;
        if (marked)
        {
            ref |= kPrePassStencilLightVolume;
            readMask |= kPrePassStencilLightVolume;
            writeMask = kPrePassStencilLightVolume;
            // Zero on pass, fail and depth fail alike, so the mark is wiped wherever the shape is
            // drawn and the next light starts without it. The write mask protects the base pass's
            // marks from this.
            op = kStencilOpZero;
        }
        stencil.readMask = static_cast<uint8_t>(readMask);
        stencil.writeMask = static_cast<uint8_t>(writeMask);
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = op;
        stencil.stencilFailOpFront = stencil.stencilFailOpBack = op;
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = op;
        device.SetStencilState(device.CreateStencilState(stencil), ref);

        const PrePassLightShapeState shapeState =
            ChoosePrePassLightShapeState(type, active.intersectsNear, active.intersectsFar);
        RasterStateDesc raster;
        raster.cullMode = shapeState.cullMode;
        device.SetRasterState(device.CreateRasterState(raster));
        DepthStateDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = shapeState.depthCompare;
        device.SetDepthState(device.CreateDepthState(depth));
        DrawLightShape(run, active, position, lightMatrix, asQuad, channels);
    }
    // The light's shadow texture: handed back for the main light, else given back now.
    auto* shadowRT = dynamic_cast<RenderTexture*>(shadowTexture);
    if (isMain)
        return shadowRT;
    if (shadowRT)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(shadowRT);
    return nullptr;
}
} // namespace

// A volume that reaches the near plane may have its front faces cut away, so its back faces are
// drawn where they lie behind the scene's surface. In the other cases front faces are drawn where
// they lie before the surface. A light that reaches both planes also gets the second state, for
// its screen quad.
PrePassLightShapeState ChoosePrePassLightShapeState(int lightType, bool reachesNear, bool reachesFar)
{
    if (reachesNear && !reachesFar && (lightType == kLightSpot || lightType == kLightPoint))
        return {kCullFront, kFuncGreater};
    return {kCullBack, kFuncLEqual};
}

// The value for no light: 0 in HDR, 1 otherwise. RenderFinalPass binds a black or a white texture
// by the same rule when it gets no light buffer, so the two must change together.
void PrePassLightBufferClearColor(bool hdr, float out[4])
{
    const float value = hdr ? 0.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        out[i] = value;
}

// With the inverse squared range in w, squared distance times w runs from 0 at the light to 1 at
// its range. Range 10 gives 0.01, and at distance 5 the product is 0.25. The range must not be 0,
// which RenderLight checks first.
void PrePassLightPosition(const Light& light, float out[4])
{
    const Vector3f p = light.GetWorldPosition();
    const float range = light.GetRange();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = 1.0f / (range * range);
}

void PrePassLightColor(const Light& light, bool linear, float out[4])
{
    ColorRGBAf color = light.GetColor();
    if (linear)
        color = GammaToLinearSpace(color);
    const float factor = light.GetIntensity() * 2.0f;
    out[0] = color.r * factor;
    out[1] = color.g * factor;
    out[2] = color.b * factor;
    out[3] = color.a * factor;
}

// The returned light buffer and collectedShadows are both recorded with the loop, so the caller
// must not release them. The buffer is null only when the pool gave no texture, and
// collectedShadows stays null unless the main light produced a shadow texture.
RenderTexture* RenderPrePassLighting(const PrePassLightingInputs& inputs, const VisibleLightList& activeLights,
                                     RenderTexture*& collectedShadows)
{
    collectedShadows = nullptr;
    GfxDevice& device = CurrentGfxDevice();
    // Works on a copy, so the caller's bounds stay as they were. The margin gives flat receivers
    // some thickness: a floor at y = 0 gets a box from -0.01 to 0.01. Empty bounds stay empty, and
    // RenderLightShadows then draws no shadows.
    PrePassReceiverBounds receivers = inputs.receiverBounds;
    if (!receivers.IsEmpty())
    {
        receivers.min = receivers.min - Vector3f(0.01f, 0.01f, 0.01f);
        receivers.max = receivers.max + Vector3f(0.01f, 0.01f, 0.01f);
    }
    PrePassResources& resources = Resources();
    Vanta::Material* material = resources.GetLightMaterial();
    resources.RefreshMeshes();

    ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties();
    if (global && inputs.normals)
    {
        const FastPropertyName kDepth("_CameraDepthTexture"), kNormals("_CameraNormalsTexture");
        if (GetGraphicsCaps().hasNativeDepthTexture && inputs.depthTextureID != 0)
        {
            RenderTexture* target = inputs.cameraTarget;
            global->SetTextureFromId(kDepth, inputs.depthTextureID, inputs.normals->GetWidth(),
                                     inputs.normals->GetHeight(), target->GetTexelSizeX(), target->GetTexelSizeY(),
                                     1.0f, 1.0f);
        }
        global->SetTexture(kNormals, inputs.normals);
    }

    // Wireframe is off for the lights and comes back however this ends (after the matrices).
    struct WireframeScope
    {
        GfxDevice& device;
        const bool wireframe;
        explicit WireframeScope(GfxDevice& d) : device(d), wireframe(d.GetWireframe()) { device.SetWireframe(false); }
        ~WireframeScope() { device.SetWireframe(wireframe); }
        WireframeScope(const WireframeScope&) = delete;
        WireframeScope& operator=(const WireframeScope&) = delete;
    } wireframe(device);
    device.SetNormalizationBackface(0, false);
    const DeviceStencilState* stencilOff = device.CreateStencilState(StencilStateDesc{});
    RenderTexture* lightBuffer = nullptr;
    {
        DeviceMatrixScope matrices(device);
        const Matrix4x4f identity = Matrix4x4f::Identity();
        device.SetWorldMatrix(identity.GetPtr());
        // Without the material no light is drawn, and the fallback further down supplies a cleared
        // light buffer.
        if (material)
        {
            LightingRun run{inputs, material, stencilOff, Matrix4x4f(device.GetViewMatrix()),
                            Matrix4x4f(device.GetProjectionMatrix()), receivers};
            // The main light is drawn last, and even when its onScreen is false. If none is
            // flagged, light 0 takes its turn in the loop like the others.
            const VisibleLight* main =
                activeLights.hasMainLight && activeLights.Size() > 0 ? &activeLights[0] : nullptr;
            for (int i = 0; i < activeLights.Size(); ++i)
            {
                const VisibleLight& active = activeLights[i];
                if (&active != main && active.onScreen && active.light)
                    RenderLight(run, active, false);
            }
            if (main && main->light)
                if (RenderTexture* collected = RenderLight(run, *main, true))
                {
                    inputs.loop->AddTemporaryTexture(collected);
                    collectedShadows = collected;
                }
            lightBuffer = run.lightBuffer;
        }
        SetNoShadowKeywords();
        const float* fade = inputs.fade;
        // Dual lightmaps fade between their two sets by the last two values.
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const bool dual = lightmaps && lightmaps->GetLightmapsMode() == kLightmapsModeDual;
        // Replaces what the lights' draws left in this vector, before the final pass draws the
        // lightmapped objects.
        SetBuiltinVector(device, "vanta_LightmapFade", fade[0], fade[1], dual ? fade[2] : 1.0f, dual ? fade[3] : 1.0f);
        device.SetStencilState(stencilOff, 0);

        if (!lightBuffer)
        {
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            // The size does not matter, as each texel holds the same clear value.
            lightBuffer = pool ? pool->GetTemporary(16, 16, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1)
                               : nullptr;
            if (lightBuffer)
            {
                inputs.loop->AddTemporaryTexture(lightBuffer);
                RenderTexture::SetActive(lightBuffer, 0, -1);
                float clear[4];
                PrePassLightBufferClearColor(inputs.hdr, clear);
                ClearRenderTarget(1, clear, 1.0f, 0);
                // The target is switched away from the camera's here, and its depth is still
                // needed afterwards.
                if (inputs.cameraTarget)
                    device.MarkRestoreExpectedOnSurface(inputs.cameraTarget->GetDepthSurface());
            }
        }
    }
    return lightBuffer;
}
