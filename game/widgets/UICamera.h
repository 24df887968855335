#pragma once
// The toolkit's event camera, as far as panels need it: every awake event
// camera is listed, and the first one whose camera draws a layer serves it.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"

namespace game
{
class UICamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICamera, VantaEngine::RiziBehaviour)

public:
    using Cameras = System::Collections::Generic::List<objrt::Ref<UICamera>>;
    struct Statics
    {
        objrt::Ref<Cameras> mList;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UICamera>(); }

    objrt::Ref<VantaEngine::Camera> mCam;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::Camera> get_cachedCamera();
    // The first listed event camera whose camera exists and draws the layer.
    static objrt::Ref<UICamera> FindCameraForLayer(int32_t layer);

    void Awake();
    void OnDestroy();
};
}
