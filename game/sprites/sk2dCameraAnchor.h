#pragma once
// Camera anchors pin their object to a corner, an edge midpoint or the centre
// of what a camera shows, plus an offset in pixels, every LateUpdate: in the
// local world units of an orthographic 2D camera's extents, or in screen pixels
// converted through any other camera. The pixel-perfect helper computes the two
// scale factors of a camera for a collection's design height.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Transform.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dCamera.h"

namespace game
{
class sk2dCameraAnchor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dCameraAnchor, VantaEngine::RiziBehaviour)

public:
    using Anchor = sk2dBaseSprite::Anchor;

    int32_t anchor;
    Anchor _anchorPoint;
    objrt::Bool anchorToNativeBounds;
    VantaEngine::Vector2 offset;
    objrt::Ref<game::sk2dCamera> tk2dCamera; // the legacy reference, serialized as "sk2dCamera"
    objrt::Ref<VantaEngine::Camera> _anchorCamera;
    objrt::Ref<VantaEngine::Camera> _anchorCameraCached;
    objrt::Ref<game::sk2dCamera> _anchorTk2dCamera;
    objrt::Ref<VantaEngine::Transform> _myTransform;

    void ctor();

    Anchor get_AnchorPoint();
    void set_AnchorPoint(Anchor value) { _anchorPoint = value; }
    VantaEngine::Vector2 get_AnchorOffsetPixels() { return offset; }
    void set_AnchorOffsetPixels(VantaEngine::Vector2 value) { offset = value; }
    bool get_AnchorToNativeBounds() { return anchorToNativeBounds; }
    void set_AnchorToNativeBounds(bool value) { anchorToNativeBounds = value; }
    objrt::Ref<VantaEngine::Camera> get_AnchorCamera();
    void set_AnchorCamera(objrt::Ref<VantaEngine::Camera> value);
    objrt::Ref<game::sk2dCamera> get_AnchorTk2dCamera();
    objrt::Ref<VantaEngine::Transform> get_myTransform();

    void Start() { UpdateTransform(); }
    void LateUpdate() { UpdateTransform(); }
    void ForceUpdateTransform() { UpdateTransform(); }

private:
    void ConvertLegacyAnchor();
    void UpdateTransform();
};

class sk2dPixelPerfectHelper : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dPixelPerfectHelper, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<sk2dPixelPerfectHelper> _inst;
    };
    static Statics& S() { return objrt::StaticsOf<sk2dPixelPerfectHelper>(); }

    objrt::Ref<VantaEngine::Camera> cam;
    int32_t collectionTargetHeight;
    float collectionOrthoSize;
    float targetResolutionHeight;
    float scaleD;
    float scaleK;

    void ctor();
    static objrt::Ref<sk2dPixelPerfectHelper> get_inst();
    void Awake();
    virtual void Setup();
    bool get_CameraIsOrtho();
    static float CalculateScaleForPerspectiveCamera(float fov, float zdist);
};
} // namespace game
