#pragma once
// The pictures far trees are drawn with: one render texture holding a side view of every
// tree prototype in its own vertical strip, drawn by a hidden orthographic camera from
// the rendering camera's pitch and yaw and drawn again only when those turn by 0.1
// degree or more. Owned by one tree renderer; main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/serialize/PPtr.h"

#include <vector>

class Camera;
class RenderTexture;
class TreeDatabase;

class TreeImposter
{
public:
    static constexpr int kStripHeight = 256;
    static constexpr int kMaximumWidth = 2048;

    explicit TreeImposter(TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // The texture width for prototypes of these aspect ratios (a power of two near the
    // strips' total, at most 2048), and their strips.
    static int ComputeWidth(const std::vector<float>& aspectRatios, std::vector<Rectf>* areas);
    // The pictures drawn again when the camera turned; true when the texture was replaced.
    bool UpdateImposters(Camera& camera);
    // (tilt, top view) of the pitch the pictures were drawn at.
    void GetBillboardParams(float& tilt, float& topView) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const;
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    Camera* GetCamera() const;
    // Times the pictures were drawn (for tests).
    int GetRenderCount() const { return m_RenderCount; }

private:
    RenderTexture* CreateImposterTexture(int width, int height);
    void RenderImposter(const Rectf& area, int prototype);

    TreeDatabase* m_Database;
    std::vector<Rectf> m_Areas;
    InstanceID m_Camera = 0;
    InstanceID m_Texture = 0;
    bool m_Supported = false;
    // The texture was made for the linear colour space.
    bool m_TextureLinear = false;
    float m_CachedPitch;
    float m_CachedYaw;
    Matrix4x4f m_CameraMatrix;
    int m_RenderCount = 0;
};
