/*
 * Builds the game's UI layers from prefabs, gives each its render layer and camera depth, and
 * destroys them again. PlaceInstance is the common path: stacked popups take their layer and depth
 * from shared counters and go onto m_popupStack, while placed layers get a fixed layer and are
 * kept by name in m_layerMap. The closing methods lower the counters that PlaceInstance raised, so
 * a stacked popup has to leave through them. Overlays such as the tooltips and the blocking screen
 * skip both and live in slots filled on first use. Errors also leave a record that outlives a
 * missing popup, and the registrations at the end expose the types by name.
 */
#include "game/ui/PopupService.h"

#include "api/services/Time.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/AnimationScale.h"
#include "game/content/AssetService.h"
#include "game/online/AnalyticsManager.h"
#include "game/content/SqlText.h"
#include "game/debug/CodeProfiler.h"
#include "game/debug/DebugButtonHanlder.h"
#include "game/data/meta/GameConstant.h"
#include "game/online/GameStatus.h"
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"
#include "game/ui/BlockingHandler.h"
#include "game/ui/Blur.h"
#include "game/ui/Extensions.h"
#include "game/ui/FadePopup.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/ScreenReport.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "api/Physics.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <string>
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Camera;
using VantaEngine::GameObject;

namespace
{

void LogError(const std::string& line)
{
    VantaEngine::Debug::LogError(String::NewUtf8(line));
}

// The first component of the type on the object or under it, inactive ones included.
template <class T> Ref<T> Handler(const Ref<GameObject>& object)
{
    // A null or destroyed object gives null, so callers can pass in the result of a creation that
    // may have failed and test just the handler.
    if (!Alive(object))
        return nullptr;
    auto found = object->GetComponentsInChildren<T>(true);
    return found && found->Length() > 0 ? (*found)[0] : nullptr;
}

// Every transform under the root (the root included) on the layer.
void PutOnLayer(const Ref<GameObject>& root, int32_t layer, bool includeInactive)
{
    auto transforms = root->GetComponentsInChildren<VantaEngine::Transform>(includeInactive);
    for (int32_t i = 0; transforms && i < transforms->Length(); ++i)
        (*transforms)[i]->get_gameObject()->set_layer(layer);
}

// A stacked popup takes every touch over what it draws: behind each of its shown surfaces
// (a sprite or texture of at least kBlockedArea square points: its panels and, where it has
// one, its dimmed backdrop) a collider of the surface's rectangle, farther from the camera
// than any of the popup's widgets, so a tap there that hits none of its buttons stops at the
// popup's event camera instead of reaching the screen beneath. Each is a child of its
// surface (it moves and scales with it) and carries no script: such a tap does nothing.
// Where the popup draws nothing (a gap its screen leaves open, such as the home's
// navigation bar beside the friends' list) taps still reach what is beneath.
void AddTouchBlocker(const Ref<GameObject>& instance)
{
    // Works on the finished instance. With no panel, or no widget that is switched on, the popup
    // gets no blocker.
    Ref<UIPanel> panel = instance->GetComponentInChildren<UIPanel>();
    if (!Alive(panel))
        return;
    // Measuring from the panel's parent also takes in panels that stand beside the first one. A
    // panel without a parent is its own root.
    Ref<VantaEngine::Transform> root = panel->get_transform()->get_parent();
    if (!Alive(root))
        root = panel->get_transform();
    auto widgets = root->GetComponentsInChildren<UIWidget>(false);
    const int32_t count = widgets ? widgets->Length() : 0;
    if (count == 0)
        return;
    // The farthest widget's depth in the root's space.
    const float back = WidgetMath::CalculateRelativeWidgetBounds(root, widgets).get_max().z + 1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<UIWidget> widget = (*widgets)[i];
        // Labels and surfaces that are practically transparent block nothing. The negated
        // comparison also skips an alpha that is not a number, which a plain "less than" test
        // would let through.
        if (!Alive(widget) || widget.As<UILabel>() || !(widget->get_alpha() > 0.001f))
            continue;
        Ref<VantaEngine::Transform> own = widget->get_transform();
        const VantaEngine::Bounds inRoot = WidgetMath::CalculateRelativeBoundsOfWidget(root, widget);
        const VantaEngine::Vector3 rootSize = inRoot.get_size();
        // The area is measured in the root's space, so the surface's scale counts: a 100 by 100
        // surface scaled by 2 measures 200 by 200 and is compared as 40000.
        if (!(rootSize.x * rootSize.y >= PopupService::kBlockedArea))
            continue;
        // The bounds are taken a second time in the surface's own space, because the collider
        // becomes a child of the surface and its size is read there. Using the root-space size
        // would apply the surface's scale twice.
        const VantaEngine::Bounds local = WidgetMath::CalculateRelativeBoundsOfWidget(own, widget);
        const VantaEngine::Vector3 center = local.get_center(), size = local.get_size();
        // The root's back plane in the surface's own space.
        const VantaEngine::Vector3 behind = own->InverseTransformPoint(
            root->TransformPoint(VantaEngine::Vector3{inRoot.get_center().x, inRoot.get_center().y, back}));
        Ref<GameObject> blocker = objrt::New<GameObject>(String::NewUtf8(PopupService::kTouchBlockerName));
        Ref<VantaEngine::Transform> t = blocker->get_transform();
        // The parent comes first, then the local position, rotation and scale are reset relative
        // to it. The collider's coordinates are then the surface's own, which is the space that
        // center, size and behind are given in.
        t->set_parent(own);
        t->set_localPosition(VantaEngine::Vector3{0.0f, 0.0f, 0.0f});
        t->set_localRotation(VantaEngine::Quaternion::get_identity());
        t->set_localScale(VantaEngine::Vector3{1.0f, 1.0f, 1.0f});
        Ref<VantaEngine::BoxCollider> box = blocker->AddComponent<VantaEngine::BoxCollider>();
        // Centre and size come from the surface, but the z is that of the common back plane. If
        // the farthest widget reaches z = 3 in the root's space, the plane lies at z = 4, and
        // behind.z is that plane expressed in this surface's space. The blocker is therefore
        // behind the popup's buttons, not just behind its own surface.
        box->set_center(VantaEngine::Vector3{center.x, center.y, behind.z});
        box->set_size(VantaEngine::Vector3{size.x, size.y, 0.0f});
    }
}
}

void PopupService::ctor()
{
    // The base is set up first, then the containers that the other methods use without a null
    // test.
    CSingleton::ctor();
    m_popupStack = objrt::New<PopupStack>();
    m_layerMap = objrt::New<LayerMap>();
    m_tutorialArrowList = objrt::New<GameObjects>();
    // The counters hold the last value given out and are raised before use. The first stacked
    // popup thus gets layer 11 (Navigation is 10) and depth 3, and the first one above everything
    // gets camera depth 92.
    m_currentAboveEverythingDepth = 91;
    m_currentLayer = static_cast<int32_t>(MorvaLayer::Navigation);
    m_currentDepth = 2;
    m_headerLayerPanelStartPos = VantaEngine::Vector3(0, 0, 0);
}

// Loads the prefab, makes an instance, and sets its layer, event mask and camera. With stacked
// set, the layer and depth arguments are ignored and replaced by the next counter values. A null
// result means that nothing was counted, since the counters move after the last check that can
// fail. The caller has to file the instance: on the stack, in the layer map or in the arrow list.
PopupService::GameObjectRef PopupService::PlaceInstance(const char* folder, Ref<String> name, int32_t layer,
                                                        int32_t depth, VantaEngine::CameraClearFlags clear,
                                                        bool stacked, bool aboveEverthing)
{
    Ref<VantaEngine::Object> prefab =
        UlviBase::Service::Get<AssetService>()->LoadFromResource(String::NewUtf8(folder), name);
    if (!Alive(prefab))
    {
        LogError("The layer prefab " + std::string(folder) + "/" + Utf8(name) + " does not exist.");
        return nullptr;
    }
    // The cast gives null for a prefab that is some other kind of engine object, and the check
    // below reports that apart from a missing prefab.
    Ref<GameObject> instance = VantaEngine::Object::Instantiate(prefab).As<GameObject>();
    if (!Alive(instance))
    {
        LogError("The layer prefab " + std::string(folder) + "/" + Utf8(name) + " is no game object.");
        return nullptr;
    }
    // A prefab may be saved switched off. It is switched on before the component searches below,
    // which do not ask for inactive objects.
    if (!instance->get_activeSelf())
        instance->SetActive(true);
    Ref<Camera> camera = instance->GetComponentInChildren<Camera>();
    Ref<UICamera> eventCamera = instance->GetComponentInChildren<UICamera>();
    // Beyond this check a live camera implies a live event camera, and the camera block at the end
    // relies on that. The opposite case, an event camera without a camera, is accepted and just
    // gets its mask.
    if (Alive(camera) && !Alive(eventCamera))
    {
        // Content error: a layer that draws must also take its touches.
        LogError("The layer " + Utf8(name) + " has a camera without an event camera.");
        VantaEngine::Object::DestroyImmediate(instance);
        return nullptr;
    }
    if (stacked)
    {
        // Layer and depth rise together, also for a popup above everything, so that closing can
        // lower both without asking which kind it was. For example, with one ordinary popup open
        // (layer 11, depth 3), one above everything moves the counters to 12 and 4, yet its camera
        // uses 92.
        ++m_currentLayer;
        ++m_currentDepth;
        if (aboveEverthing)
            ++m_currentAboveEverythingDepth;
        layer = m_currentLayer;
        depth = aboveEverthing ? m_currentAboveEverythingDepth : m_currentDepth;
    }
    ScreenReport::Schedule(instance, Utf8(name));
    // The blockers have to exist before the layer is handed out below. They are new objects, and
    // the event camera's mask covers the popup's own layer alone, so a blocker left on another
    // layer would not stop a tap.
    if (stacked)
        AddTouchBlocker(instance);
    instance->set_layer(layer);
    // Without a camera, the children that are switched on follow the root's layer, and inactive
    // ones keep the layer from the prefab. The camera block below repeats this with the inactive
    // ones included.
    if (instance->get_transform()->get_childCount() > 0)
        PutOnLayer(instance, layer, false);
    // The mask has one bit per layer: layer 11 gives 1 << 11 = 2048, so this event camera reacts
    // to objects of that layer and to no others.
    if (Alive(eventCamera))
        eventCamera->eventReceiverMask = 1 << layer;
    if (Alive(camera))
    {
        // Inactive children are moved too, because the culling mask set next shows this one layer:
        // a child switched on later would otherwise stay invisible.
        PutOnLayer(instance, layer, true);
        camera->set_cullingMask(1 << layer);
        camera->set_depth(static_cast<float>(depth));
        camera->set_clearFlags(clear);
        // Comes after the mask and depth are set, and the event camera found above is then
        // destroyed. Code that needs the popup's event camera has to look it up again after this
        // point instead of keeping an earlier reference.
        MorvaUtility::CopyComponent(eventCamera, eventCamera->get_gameObject());
        VantaEngine::Object::Destroy(eventCamera);
    }
    return instance;
}

namespace
{
// While debug mode is on, every layer made is timed by the code profiler.
struct ProfiledLayer
{
    // Read once and kept, so that Begin and End stay paired even when debug mode is switched while
    // a layer is being made.
    const bool on = DebugButtonHanlder::get_IsDebugMode();
    ProfiledLayer()
    {
        if (on)
            CodeProfiler::Begin(String::NewUtf8("CreateUiLayer"));
    }
    // Ending in the destructor covers the early returns of the creating methods as well.
    ~ProfiledLayer()
    {
        if (on)
            CodeProfiler::End(String::NewUtf8("CreateUiLayer"));
    }
    // A copy would call End a second time for the same Begin.
    ProfiledLayer(const ProfiledLayer&) = delete;
    ProfiledLayer& operator=(const ProfiledLayer&) = delete;
};
}

// Makes a popup on the next free layer and puts it on top of the stack. Returns null, with stack
// and counters unchanged, when the layers are used up or the prefab cannot be placed.
PopupService::GameObjectRef PopupService::CreateUiLayer(Ref<String> uilayerName, bool aboveEverthing)
{
    ProfiledLayer timed;
    // Tested before PlaceInstance, which raises the counter without a limit of its own. The
    // counter can stand higher than the stack suggests: a popup playing its closing animation has
    // left the stack but still holds its layer.
    if (m_currentLayer >= kLastRenderLayer)
    {
        // Past the last render layer the engine has no layer to give.
        LogError("No render layer is left for the popup " + Utf8(uilayerName) + ": " +
                 std::to_string(m_popupStack->get_Count()) + " popups are open.");
        return nullptr;
    }
    // The two zeros are placeholders that PlaceInstance replaces from the counters. Clearing depth
    // lets the popup draw over the cameras before it without wiping their picture.
    Ref<GameObject> instance = PlaceInstance("UiLayers", uilayerName, 0, 0, VantaEngine::CameraClearFlags::Depth,
                                             true, aboveEverthing);
    if (instance)
        m_popupStack->Push(instance);
    return instance;
}

// Makes a layer at a fixed place, known by its name and not part of the stack, so CloseTopestPopup
// does not reach it and CloseLayer does. A second call with the same name replaces the first
// layer.
PopupService::GameObjectRef PopupService::CreateUiLayer(Ref<String> uilayerName, MorvaLayer targetLayer,
                                                        bool aboveEverthing)
{
    ProfiledLayer timed;
    const int32_t layer = static_cast<int32_t>(targetLayer);
    // The depth follows the layer: Navigation (10) gets 2 and Popup9 (19) gets 11. Ordinary
    // stacked popups keep the same distance of 8, so both kinds sort alike. Above everything, the
    // current counter value is used without raising it.
    Ref<GameObject> instance = PlaceInstance("UiLayers", uilayerName, layer,
                                             aboveEverthing ? m_currentAboveEverythingDepth : layer - 8,
                                             VantaEngine::CameraClearFlags::Nothing, false, false);
    if (instance)
        RegisterPlaced(uilayerName, instance);
    return instance;
}

// Keeps one layer per name. By the time this runs the new instance is already complete, so a
// creation that failed leaves the old layer in place.
void PopupService::RegisterPlaced(Ref<String> name, GameObjectRef instance)
{
    GameObjectRef old;
    if (m_layerMap->TryGetValue(name, old))
    {
        // The old entry leaves the map before the new one takes over its name, so the map does not
        // lead to an object that is being destroyed.
        m_layerMap->Remove(name);
        VantaEngine::Object::DestroyObject(old);
    }
    m_layerMap->Add(name, instance);
}

// Takes back what PlaceInstance counted for a stacked popup and destroys it. The caller must
// already have popped the entry, because the test at the end reads the stack's size as what
// remains.
void PopupService::Unstack(GameObjectRef entry, bool unloadResource)
{
    if (Alive(entry))
    {
        Ref<Camera> camera = entry->GetComponentInChildren<Camera>();
        // Nothing records which kind a popup was, so its camera depth tells: with the counter at
        // 93, a popup at 93 lowers it to 92, while an ordinary one at depth 5 leaves it alone. The
        // camera must be read before the entry is destroyed.
        if (Alive(camera) && !(camera->get_depth() < static_cast<float>(m_currentAboveEverythingDepth)))
            --m_currentAboveEverythingDepth;
        --m_currentDepth;
        --m_currentLayer;
        VantaEngine::Object::Destroy(entry);
        if (unloadResource)
            UlviBase::Service::Get<AssetService>()->UnloadUnusedAssetsFromResource();
    }
    // The status is cleared when the last popup has gone. If a new popup opened while this one was
    // still animating out, the stack is not empty and the status stays.
    if (m_popupStack->get_Count() == 0)
        GameStatus::set_ShowingPopup(false);
}

// Closes the top popup at once, without its closing animation. An empty stack is left alone, so
// callers need not ask first.
void PopupService::CloseTopestPopup(bool unloadResource)
{
    if (m_popupStack->get_Count() == 0)
        return;
    Unstack(m_popupStack->Pop(), unloadResource);
}

// Returns at once while the popup plays its closing animation and is destroyed later by the
// coroutine. The popup leaves the stack before the animation, so a second close during that time
// takes the next popup and not the same one again.
void PopupService::CloseTopestAnimatedPopup(bool unloadResource, bool doGUISliding)
{
    StartCoroutine(CloseTopestPopupCoroutine(unloadResource, doGUISliding));
}

objrt::Coro PopupService::CloseTopestPopupCoroutine(bool unloadResource, bool doGUISliding)
{
    if (m_popupStack->get_Count() == 0)
        co_return;
    // The entry leaves the stack at once; the counters count it until it is gone.
    GameObjectRef entry = m_popupStack->Pop();
    // The fade is started but not waited for, so it runs beside the scale animation below. It runs
    // on this service, not on the popup, and ends by itself when the widget is destroyed. A popup
    // with neither a scale animation nor slides goes straight on to Unstack.
    if (Ref<TweenAlpha> tween = Handler<TweenAlpha>(entry))
    {
        Ref<UIWidget> widget = tween->get_gameObject()->GetComponent<UIWidget>();
        if (Alive(widget))
            VantaExtensions::CoroutineExtensions::StartTask(this, FadeFlow(widget, 0.7f, 0.0f, tween->duration));
    }
    // Here the coroutine does wait: the popup must not be destroyed before its closing animation
    // has finished.
    if (Ref<AnimationScale> scale = Handler<AnimationScale>(entry))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, scale->PlayCloseAnimation())->get_UntilDone();
    // Checked again because the popup may have been destroyed by other code during the wait above.
    if (doGUISliding && Alive(entry))
    {
        auto slides = entry->GetComponentsInChildren<GUIMenuSlide>(true);
        for (int32_t i = 0; slides && i < slides->Length(); ++i)
            (*slides)[i]->DoSlideOut(0.0f);
        // The slides are given a quarter of a second to move out. Without any slide there is
        // nothing to wait for.
        if (slides && slides->Length() > 0)
            co_yield objrt::New<VantaEngine::WaitForSeconds>(0.25f);
    }
    Unstack(entry, unloadResource);
}

// Moves the widget's alpha in a straight line from one value to the other, one step per frame.
// Fading from 0.7 to 0 over 0.2 seconds gives 0.7 - 0.7 * 0.25 = 0.525 after 0.05 seconds. A
// duration of 0 skips the loop, and with it the division, and sets the end value directly.
objrt::Coro PopupService::FadeFlow(Ref<UIWidget> widget, float from, float to, float duration)
{
    // The widget is tested again on each round, since its popup may be destroyed between two
    // frames. The frame time is added after the yield resumes, so it is that of the new frame.
    for (float elapsed = 0.0f; elapsed < duration && Alive(widget); elapsed += VantaEngine::Time::get_deltaTime())
    {
        widget->set_alpha(from + (to - from) * (elapsed / duration));
        co_yield nullptr;
    }
    // The loop stops before elapsed / duration reaches 1, so the exact end value has to be set
    // here.
    if (Alive(widget))
        widget->set_alpha(to);
}

// Closes the top popup with its animation, but just when it is the achievement or the daily login
// popup. With something else on top, nothing happens, even if one of those two lies further down
// the stack.
void PopupService::CloseSideMenuPopup()
{
    if (m_popupStack->get_Count() == 0)
        return;
    GameObjectRef top = m_popupStack->Peek();
    if (!Alive(top))
        return;
    // Both sides compare the object itself, not its name. The Alive tests keep an unset field from
    // matching.
    if ((Alive(m_achivementPopup) && top.Get() == m_achivementPopup.Get()) ||
        (Alive(m_dailyLoginPopup) && top.Get() == m_dailyLoginPopup.Get()))
        StartCoroutine(CloseTopestPopupCoroutine(true, false));
}

// Closes a placed layer by the name it was created with. Stacked popups are not found here, and an
// unknown or null name does nothing.
void PopupService::CloseLayer(Ref<String> layerName)
{
    GameObjectRef layer;
    if (!layerName || m_layerMap->get_Count() == 0 || !m_layerMap->TryGetValue(layerName, layer))
        return;
    // The layer is out of the map before it is destroyed, so a later lookup of the name cannot
    // return it. The sweep that follows then deals with the other entries, dropping those whose
    // objects were destroyed elsewhere.
    m_layerMap->Remove(layerName);
    CleanLayerMap();
    VantaEngine::Object::DestroyObject(layer);
}

void PopupService::CleanLayerMap()
{
    if (m_layerMap->get_Count() == 0)
        return;
    auto names = m_layerMap->get_Keys();
    for (int32_t i = 0; i < names->get_Count(); ++i)
        if (!Alive(m_layerMap->get_Item(names->get_Item(i))))
            m_layerMap->Remove(names->get_Item(i));
}

// Empties the stack from the top down without closing animations. Placed layers and the persistent
// overlays stay.
void PopupService::CloseAllPopups()
{
    while (m_popupStack->get_Count() > 0)
    {
        GameObjectRef entry = m_popupStack->Pop();
        --m_currentDepth;
        --m_currentLayer;
        if (Alive(entry))
            VantaEngine::Object::DestroyObject(entry);
    }
    // Unused assets are unloaded once at the end instead of after each popup, as assets shared by
    // several popups are free when the last of them has gone.
    UlviBase::Service::Get<AssetService>()->UnloadUnusedAssetsFromResource();
}

// Accepts any object inside a popup, not just the popup itself: it climbs to the root of the
// hierarchy and compares that with the top of the stack. This works because popups are created
// without a parent, so the stacked instance is itself the root. A button deep inside the top popup
// gives true.
bool PopupService::IsTopMost(GameObjectRef popup)
{
    if (m_popupStack->get_Count() == 0 || !Alive(popup))
        return false;
    GameObjectRef top = m_popupStack->Peek();
    Ref<VantaEngine::Transform> root = popup->get_transform()->get_root();
    if (!Alive(top) || !Alive(root))
        return false;
    return top.Get() == root->get_gameObject().Get();
}

// Looks in both places a layer can be: by exact name among the placed layers, then among the
// stacked popups.
bool PopupService::IsExist(Ref<String> popupName)
{
    if (!popupName)
        return false;
    if (m_layerMap->ContainsKey(popupName))
        return true;
    const std::string wanted = Utf8(popupName);
    auto entries = m_popupStack->ToArray();
    for (int32_t i = 0; i < entries->Length(); ++i)
    {
        GameObjectRef entry = (*entries)[i];
        // Stacked popups keep just their object's name, which need not equal the prefab's, so part
        // of it is enough. "InfoPopup" therefore also finds "General_InfoPopup", and a caller that
        // means one certain popup should pass its full name.
        if (Alive(entry) && Utf8(entry->get_name()).find(wanted) != std::string::npos)
            return true;
    }
    return false;
}

// Switches a placed layer on or off without taking it out of the map, so a hidden layer can be
// shown again or closed by the same name.
void PopupService::SetLayerVisible(Ref<String> layerName, bool isVisible)
{
    GameObjectRef layer;
    if (layerName && m_layerMap->TryGetValue(layerName, layer) && Alive(layer))
        layer->SetActive(isVisible);
}

// The layer last given to a stacked popup, or 10 (Navigation) while none is counted. Each read
// writes a log line, so it is not meant for a call per frame.
int32_t PopupService::get_currentLayer()
{
    ::D::Log(String::NewUtf8("+++++++++++++++++current popup layer is " + std::to_string(m_currentLayer) +
                             "+++++++++++++++++"),
             false);
    return m_currentLayer;
}

// Moves a popup's camera by hand and leaves the counters untouched. Unstack compares this same
// depth with m_currentAboveEverythingDepth, so a depth at or over that counter makes a stacked
// popup count as one above everything when it closes.
void PopupService::SetCameraDepth(GameObjectRef popup, int32_t depth)
{
    if (!Alive(popup))
        return;
    Ref<Camera> camera = popup->GetComponentInChildren<Camera>();
    Ref<UICamera> eventCamera = popup->GetComponentInChildren<UICamera>();
    if (!Alive(camera) || !Alive(eventCamera))
        return;
    camera->set_depth(static_cast<float>(depth));
    // The same replacement of the event camera as in PlaceInstance, done after the new depth is
    // set. References to the old event camera end here.
    MorvaUtility::CopyComponent(eventCamera, eventCamera->get_gameObject());
    VantaEngine::Object::Destroy(eventCamera);
}

// Blurs through the camera of the top popup. Does nothing when the stack is empty or the top popup
// has no camera.
void PopupService::ApplyBlurEffect()
{
    if (m_popupStack->get_Count() == 0)
        return;
    GameObjectRef top = m_popupStack->Peek();
    Ref<Camera> camera = Alive(top) ? top->GetComponentInChildren<Camera>() : nullptr;
    if (!Alive(camera))
        return;
    Ref<GameObject> host = camera->get_gameObject();
    // A Blur left behind by removeBlurEffect is used again, so repeated calls do not pile up
    // components. The settings are written each time and replace earlier changes.
    Ref<Blur> blur = host->GetComponent<Blur>();
    if (!Alive(blur))
        blur = host->AddComponent<Blur>();
    blur->set_enabled(true);
    blur->downsample = 1;
    blur->blurSize = 2.0f;
    blur->blurIterations = 1;
}

// Works on whichever popup is on top now, so it has to be called before another popup opens or the
// blurred one closes. The effect is switched off and not destroyed, ready for the next
// ApplyBlurEffect.
void PopupService::removeBlurEffect()
{
    if (m_popupStack->get_Count() == 0)
        return;
    GameObjectRef top = m_popupStack->Peek();
    Ref<Camera> camera = Alive(top) ? top->GetComponentInChildren<Camera>() : nullptr;
    if (!Alive(camera))
        return;
    Ref<Blur> blur = camera->get_gameObject()->GetComponent<Blur>();
    if (Alive(blur))
        blur->set_enabled(false);
}

// The tutorial's overlays name what they show, for scripted input to wait on.
static void LogTutorialInput(const char* layer, const Ref<GameObject>& target)
{
    std::string name = VantaEngine::Object::op_Implicit(target) ? Utf8(target->get_name()) : std::string("(none)");
    VantaEngine::Debug::Log(String::NewUtf8(layer + name));
}

// Arrows go into a list and not into the layer map, so several can be on screen together although
// they share one prefab. They are removed through DestroyTutorialArrowLayer.
PopupService::GameObjectRef PopupService::CreateTutorialArrow(MorvaLayer targetLayer)
{
    const int32_t layer = static_cast<int32_t>(targetLayer);
    // On TutorialUI (22) with the counter at 91 the depth is 22 + 91 - 21 = 92, the same as
    // CreateTutorialUILayer gives. On Tutorial (21) it would be 91.
    Ref<GameObject> arrow = PlaceInstance("UiLayers", String::NewUtf8("TutorialArrowLayer"), layer,
                                          layer + m_currentAboveEverythingDepth - 21,
                                          VantaEngine::CameraClearFlags::Nothing, false, false);
    if (arrow)
        m_tutorialArrowList->Add(arrow);
    return arrow;
}

// Places a tutorial layer one step over the current depth above everything, without raising that
// counter. It is filed by name, so a new layer of the same name replaces the old one and
// CloseLayer removes it.
PopupService::GameObjectRef PopupService::CreateTutorialUILayer(Ref<String> name, MorvaLayer targetLayer)
{
    Ref<GameObject> layer = PlaceInstance("UiLayers", name, static_cast<int32_t>(targetLayer),
                                          m_currentAboveEverythingDepth + 1, VantaEngine::CameraClearFlags::Nothing,
                                          false, false);
    if (layer)
        RegisterPlaced(name, layer);
    return layer;
}

// Makes an arrow on the TutorialUI layer and points it at the target. The arrow is returned even
// when the prefab carries no handler, in which case it is left as the prefab has it. The other
// arrow methods follow the same steps and differ in what they hand to the handler.
PopupService::GameObjectRef PopupService::ShowTutorialArrowLayer(GameObjectRef targetObj, ArrowDirection arrowDirect,
                                                                 bool isSendingMsg)
{
    LogTutorialInput("TutorialArrowLayer ", targetObj);
    Ref<GameObject> arrow = CreateTutorialArrow(MorvaLayer::TutorialUI);
    if (!arrow)
        return nullptr;
    if (Ref<TutorialArrowLayerHandler> handler = Handler<TutorialArrowLayerHandler>(arrow))
        handler->initTutorialArrow(targetObj, arrowDirect, isSendingMsg);
    return arrow;
}

PopupService::GameObjectRef PopupService::ShowTutorialArrowOffsetLayer(GameObjectRef targetObj,
                                                                       VantaEngine::Vector3 offset,
                                                                       ArrowDirection arrowDirect, bool isSendingMsg)
{
    LogTutorialInput("TutorialArrowLayer ", targetObj);
    Ref<GameObject> arrow = CreateTutorialArrow(MorvaLayer::TutorialUI);
    if (!arrow)
        return nullptr;
    if (Ref<TutorialArrowLayerHandler> handler = Handler<TutorialArrowLayerHandler>(arrow))
        handler->initTutorialArrowOffset(targetObj, offset, arrowDirect, isSendingMsg);
    return arrow;
}

PopupService::GameObjectRef PopupService::ShowTutorialArrowOffsetLayer(GameObjectRef targetObj, Ref<Camera> targetCamera,
                                                                       VantaEngine::Vector3 offset,
                                                                       VantaEngine::Vector2 colliderSize,
                                                                       ArrowDirection arrowDirect, bool isSendingMsg)
{
    LogTutorialInput("TutorialArrowLayer ", targetObj);
    Ref<GameObject> arrow = CreateTutorialArrow(MorvaLayer::TutorialUI);
    if (!arrow)
        return nullptr;
    if (Ref<TutorialArrowLayerHandler> handler = Handler<TutorialArrowLayerHandler>(arrow))
        handler->initTutorialArrowOffset(targetObj, targetCamera, offset, colliderSize, arrowDirect, isSendingMsg);
    return arrow;
}

PopupService::GameObjectRef PopupService::ShowTutorialArrowLayer(GameObjectRef targetObj, Ref<Camera> targetCamera,
                                                                 VantaEngine::Vector2 colliderSize,
                                                                 ArrowDirection arrowDirect, bool isSendingMsg)
{
    LogTutorialInput("TutorialArrowLayer ", targetObj);
    Ref<GameObject> arrow = CreateTutorialArrow(MorvaLayer::TutorialUI);
    if (!arrow)
        return nullptr;
    if (Ref<TutorialArrowLayerHandler> handler = Handler<TutorialArrowLayerHandler>(arrow))
        handler->initTutorialArrow(targetObj, targetCamera, colliderSize, arrowDirect, isSendingMsg);
    return arrow;
}

// Uses the same arrow prefab and list as the others. The log line's own name and the handler's
// swipe setup are what set it apart.
PopupService::GameObjectRef PopupService::ShowTutorialSwipeArrowLayer(GameObjectRef targetObj,
                                                                      ArrowDirection arrowDirect, bool isSendingMsg,
                                                                      bool isTrevask)
{
    LogTutorialInput("TutorialSwipeArrowLayer ", targetObj);
    Ref<GameObject> arrow = CreateTutorialArrow(MorvaLayer::TutorialUI);
    if (!arrow)
        return nullptr;
    if (Ref<TutorialArrowLayerHandler> handler = Handler<TutorialArrowLayerHandler>(arrow))
        handler->initTutorialSwipeArrow(targetObj, arrowDirect, isSendingMsg, isTrevask);
    return arrow;
}

// Makes the display once. A further call while it is alive changes nothing.
void PopupService::ShowFrameRate()
{
    PersistentIn(m_framerateObject, "FrameRate");
}

void PopupService::ShowDebugInfo()
{
    PersistentIn(m_debugInfo, "UIDebugInfo");
}

void PopupService::DestroyDebugInfo()
{
    if (Alive(m_debugInfo))
        VantaEngine::Object::Destroy(m_debugInfo);
    m_debugInfo = nullptr;
}

// Hides the arrows but keeps them in the list for ShowAllTutorialArrow. Entries destroyed
// elsewhere are skipped and stay listed until DestroyTutorialArrowLayer clears the list.
void PopupService::HideAllTutorialArrow()
{
    for (int32_t i = 0; i < m_tutorialArrowList->get_Count(); ++i)
        if (Alive(m_tutorialArrowList->get_Item(i)))
            m_tutorialArrowList->get_Item(i)->SetActive(false);
}

void PopupService::ShowAllTutorialArrow()
{
    for (int32_t i = 0; i < m_tutorialArrowList->get_Count(); ++i)
        if (Alive(m_tutorialArrowList->get_Item(i)))
            m_tutorialArrowList->get_Item(i)->SetActive(true);
}

// Keeps one instruction box and gives it new text on each call. With isNew a fresh box is made,
// and the old one is destroyed by RegisterPlaced, since both use the same name.
PopupService::GameObjectRef PopupService::ShowTutorialInstructionBox(Ref<String> enumKey, bool isNew)
{
    // The Alive test matters even without isNew: DestroyTutorialArrowLayer can close the box
    // through the layer map, which leaves this field pointing at a destroyed object.
    if (isNew || !Alive(m_tutorialBox))
        m_tutorialBox = CreateTutorialUILayer(String::NewUtf8("TutorialArrowBoxLayer"), MorvaLayer::Tutorial);
    if (!Alive(m_tutorialBox))
        return nullptr;
    if (Ref<TutorialBoxHandler> box = m_tutorialBox->GetComponentInChildren<TutorialBoxHandler>())
        box->InitTutorialBox(enumKey);
    return m_tutorialBox;
}

// No field holds this layer, so it is closed by its name or through the returned object.
PopupService::GameObjectRef PopupService::ShowTutorialBlackLayer()
{
    VantaEngine::Debug::Log(String::NewUtf8("BlackTutorialLayer"));
    Ref<GameObject> layer = CreateTutorialUILayer(String::NewUtf8("BlackTutorialLayer"), MorvaLayer::Tutorial);
    if (!layer)
        return nullptr;
    if (Ref<BlackTutorialLayerHandler> black = layer->GetComponentInChildren<BlackTutorialLayerHandler>())
        black->InitBlackPopup();
    return layer;
}

// The story methods all place a layer named "StoryTellingLayer", so a new one takes the place of
// the one on screen, whichever method made it.
PopupService::GameObjectRef PopupService::ShowStoryTellingLayer(Ref<String> titleKey, Ref<String> contentKey,
                                                                bool isLeft)
{
    VantaEngine::Debug::Log(String::NewUtf8("StoryTellingLayer " + Utf8(contentKey)));
    m_storyTellingObj = CreateTutorialUILayer(String::NewUtf8("StoryTellingLayer"), MorvaLayer::TutorialUI);
    if (!m_storyTellingObj)
        return nullptr;
    if (Ref<StoryTellingHandler> story = m_storyTellingObj->GetComponentInChildren<StoryTellingHandler>())
        story->InitUiWithTextKey(titleKey, contentKey, isLeft);
    return m_storyTellingObj;
}

PopupService::GameObjectRef PopupService::ShowStoryTellingLayerWithNPCName(Ref<String> titleKey,
                                                                          Ref<String> npcImageName,
                                                                          Ref<String> contentKey, bool isLeft)
{
    VantaEngine::Debug::Log(String::NewUtf8("StoryTellingLayer " + Utf8(contentKey)));
    m_storyTellingObj = CreateTutorialUILayer(String::NewUtf8("StoryTellingLayer"), MorvaLayer::TutorialUI);
    if (!m_storyTellingObj)
        return nullptr;
    if (Ref<StoryTellingHandler> story = m_storyTellingObj->GetComponentInChildren<StoryTellingHandler>())
        story->InitUiWithTextKey(titleKey, npcImageName, contentKey, isLeft);
    return m_storyTellingObj;
}

// Hands over a whole list of lines instead of one title and text. The layer is the one the other
// story methods use, so DestroyStoryTellingLayer closes it too.
PopupService::GameObjectRef PopupService::ShowStageDialogueLayer(
    Ref<System::Collections::Generic::List<Ref<MStoryTellingData>>> stageDialogueData)
{
    m_storyTellingObj = CreateTutorialUILayer(String::NewUtf8("StoryTellingLayer"), MorvaLayer::TutorialUI);
    if (!m_storyTellingObj)
        return nullptr;
    if (Ref<StoryTellingHandler> story = m_storyTellingObj->GetComponentInChildren<StoryTellingHandler>())
        story->InitStageDialogueUI(stageDialogueData);
    return m_storyTellingObj;
}

// Has a layer name of its own, so a guide can stand beside a story layer, and
// DestroyStoryTellingLayer does not close it.
PopupService::GameObjectRef PopupService::ShowGuideTellingLayer(Ref<String> titleKey, Ref<String> contentKey,
                                                                UIAnchor::Side anchorSide, bool isLeft)
{
    m_guideTellingObj = CreateTutorialUILayer(String::NewUtf8("GuideTellingLayer"), MorvaLayer::TutorialUI);
    if (!m_guideTellingObj)
        return nullptr;
    if (Ref<GuideTellingHandler> guide = m_guideTellingObj->GetComponentInChildren<GuideTellingHandler>())
        guide->InitUiWithTextKey(titleKey, contentKey, anchorSide, isLeft);
    return m_guideTellingObj;
}

void PopupService::DestroyStoryTellingLayer()
{
    CloseLayer(String::NewUtf8("StoryTellingLayer"));
}

// Makes an overlay from the Persistent folder just as the prefab has it: no render layer, camera
// or counter is touched. Both a missing prefab and one that is no game object give null, and quiet
// leaves out the error line for callers that expect this.
PopupService::GameObjectRef PopupService::CreatePersistent(const char* prefab, bool quiet)
{
    Ref<VantaEngine::Object> loaded =
        UlviBase::Service::Get<AssetService>()->LoadFromResource(String::NewUtf8("Persistent"), String::NewUtf8(prefab));
    Ref<GameObject> instance = Alive(loaded) ? VantaEngine::Object::Instantiate(loaded).As<GameObject>() : nullptr;
    if (!Alive(instance))
    {
        if (!quiet)
            LogError("The prefab Persistent/" + std::string(prefab) + " does not exist.");
        return nullptr;
    }
    return instance;
}

// Returns the object in the slot, making it first when the slot is empty or its object was
// destroyed. The slot is passed by reference so that the new object is remembered. After a failure
// it holds null, so the next call tries again.
PopupService::GameObjectRef PopupService::PersistentIn(GameObjectRef& slot, const char* prefab)
{
    if (!Alive(slot))
        slot = CreatePersistent(prefab);
    return slot;
}

namespace
{
// The tooltip accessors' two orders. Handler first: the stored handler while
// alive, else the handler of the stored object, the object made when gone.
// Object first: the stored handler unchanged while the stored object is alive,
// else a new object and its handler.
template <class H>
Ref<H> HandlerFirst(PopupService& popups, Ref<H>& handler, PopupService::GameObjectRef& object, const char* prefab)
{
    // A living handler is returned without looking at the object. Otherwise a living object is
    // searched again before a new one is made, which helps when the object was created through its
    // own accessor first.
    if (!Alive(handler))
        handler = Handler<H>(popups.PersistentIn(object, prefab));
    return handler;
}

template <class H>
Ref<H> ObjectFirst(PopupService& popups, Ref<H>& handler, PopupService::GameObjectRef& object, const char* prefab)
{
    // The object alone decides here. The handler is looked up in the same step that makes the
    // object, so the two slots have to be cleared together, as HideTooltip does.
    if (Alive(object))
        return handler;
    handler = Handler<H>(popups.PersistentIn(object, prefab));
    return handler;
}
}

PopupService::GameObjectRef PopupService::get_Fade()
{
    return PersistentIn(m_fadeObject, "Fade");
}

// Just the handler is stored, and it stands for the whole overlay: once it is destroyed, the next
// call makes a new one.
Ref<FadePopup> PopupService::get_FadePopup()
{
    if (!Alive(m_fadePopup))
        m_fadePopup = Handler<FadePopup>(CreatePersistent("FadePopup"));
    return m_fadePopup;
}

// Turns a destroyed object into a plain null for callers that test the reference itself. It does
// not create the layer.
PopupService::GameObjectRef PopupService::get_GetMorvaCheaLayerObj()
{
    return Alive(m_morvaCheatLayerObj) ? m_morvaCheatLayerObj : GameObjectRef(nullptr);
}

bool PopupService::IsSquadMenuOpened()
{
    return Alive(m_squadMenuObj);
}

PopupService::GameObjectRef PopupService::get_Blocking()
{
    return PersistentIn(m_blockingObject, "Blocking");
}

// Reads the field and not get_Blocking, which would create the overlay merely to answer the
// question.
bool PopupService::get_IsBlocking()
{
    return Alive(m_blockingObject) && m_blockingObject->get_activeSelf();
}

// Goes through get_Blocking, so the overlay is made here if it does not exist yet. A prefab
// without a handler leaves the text as it is.
void PopupService::SetBlockingText(Ref<String> text)
{
    if (Ref<BlockingHandler> blocking = Handler<BlockingHandler>(get_Blocking()))
        blocking->SetText(text);
}

void PopupService::ShowPolling()
{
    if (!Alive(m_pollingObject))
    {
        // The label is written once, when the object is made, and later calls show the same object
        // again.
        m_pollingObject = CreatePersistent("Polling");
        if (Ref<UILabel> label = Handler<UILabel>(m_pollingObject))
            label->set_text(String::NewUtf8("CONNECTING TO SERVER..."));
    }
    // Counted even when the overlay could not be made, so the count follows the calls and not what
    // is on screen.
    ++m_showPollingCount;
    if (Alive(m_pollingObject) && !m_pollingObject->get_activeSelf())
        m_pollingObject->SetActive(true);
}

void PopupService::HidePolling()
{
    // Stops at 0, so a call without a matching ShowPolling cannot drive the count negative and
    // swallow a later one.
    m_showPollingCount = std::max(m_showPollingCount - 1, 0);
    if (Alive(m_pollingObject) && m_pollingObject->get_activeSelf())
        m_pollingObject->SetActive(false);
}

// Looks at the handler first, so while it lives the stored object is not consulted.
Ref<TooltipPopupHandler> PopupService::get_TooltipPopup()
{
    return HandlerFirst(*this, m_tooltipPopup, m_tooltipObject, "TooltipPopup");
}

Ref<RefillToolTipHandler> PopupService::get_RefillTooltipPopup()
{
    return HandlerFirst(*this, m_refillTooltipPopup, m_refillTooltipObject, "RefillTooltip");
}

// Shares both slots with get_TooltipPopup although the prefab differs. Whichever was made first
// serves both accessors until the slots are cleared, so call HideTooltip before changing from one
// kind to the other.
Ref<TooltipPopupHandler> PopupService::get_SkillTooltipPopup()
{
    return ObjectFirst(*this, m_tooltipPopup, m_tooltipObject, "SkillTooltipPopup");
}

Ref<UIEquipTooltipHandler> PopupService::get_UIEquipTooltipPopup()
{
    return ObjectFirst(*this, m_UIEquiptooltipPopup, m_UIEquiptooltipObject, "UIEquipTooltip");
}

Ref<GemTooltipHandler> PopupService::get_GemTooltipPopup()
{
    return ObjectFirst(*this, m_gemTooltipPopup, m_gemTooltipObject, "GemTooltip");
}

// Object only.
PopupService::GameObjectRef PopupService::get_TooltipObject()
{
    return PersistentIn(m_tooltipObject, "TooltipPopup");
}

PopupService::GameObjectRef PopupService::get_UIEquipTooltipObject()
{
    return PersistentIn(m_UIEquiptooltipObject, "UIEquipTooltip");
}

PopupService::GameObjectRef PopupService::get_GemToolTtipObject()
{
    return PersistentIn(m_gemTooltipObject, "GemTooltip");
}

PopupService::GameObjectRef PopupService::get_RefillTooltipObject()
{
    return PersistentIn(m_refillTooltipObject, "RefillTooltip");
}

void PopupService::DestroyTooltipPopup()
{
    if (Alive(m_tooltipPopup))
        VantaEngine::Object::Destroy(m_tooltipPopup);
    m_tooltipObject = nullptr;
    m_tooltipPopup = nullptr;
}

// The handler hides its tooltip while it still exists, then the object is destroyed. Clearing both
// slots together makes the next accessor build a new pair, for the plain or the skill tooltip.
void PopupService::HideTooltip()
{
    if (Alive(m_tooltipPopup))
        m_tooltipPopup->HideToolTip();
    if (Alive(m_tooltipObject))
        VantaEngine::Object::Destroy(m_tooltipObject);
    m_tooltipObject = nullptr;
    m_tooltipPopup = nullptr;
}

void PopupService::DestroyRefillTooltipPopup()
{
    if (Alive(m_refillTooltipPopup))
        VantaEngine::Object::Destroy(m_refillTooltipPopup);
    m_refillTooltipObject = nullptr;
    m_refillTooltipPopup = nullptr;
}

// Removes the arrows for good, and with destroyBox the instruction box too. The box goes through
// the layer map because it was placed by name, while the arrows are known to the list alone.
void PopupService::DestroyTutorialArrowLayer(bool destroyBox)
{
    if (destroyBox)
        CloseLayer(String::NewUtf8("TutorialArrowBoxLayer"));
    for (int32_t i = 0; i < m_tutorialArrowList->get_Count(); ++i)
        if (Alive(m_tutorialArrowList->get_Item(i)))
            VantaEngine::Object::DestroyObject(m_tutorialArrowList->get_Item(i));
    m_tutorialArrowList->Clear();
}

void PopupService::Awake()
{
    // A bundle without the overlay prefabs (a test's or the demo's) runs without the
    // fade; its first explicit request reports the missing prefab.
    if (!Alive(m_fadePopup))
        m_fadePopup = Handler<FadePopup>(CreatePersistent("FadePopup", true));
    // The delegate is kept in a field because OnDestroy must hand back the same one to
    // unsubscribe.
    m_forceUpdateHandler = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>> param) { PopupService::ForceUpdateRequired(param); });
    UlviBase::HttpTask::add_OnForceUpdateRequired(m_forceUpdateHandler);
}

// Without this, the HTTP side would go on calling the handler after the service is gone. The field
// is null if Awake has not run, and then there is nothing to remove.
void PopupService::OnDestroy()
{
    if (m_forceUpdateHandler)
        UlviBase::HttpTask::remove_OnForceUpdateRequired(m_forceUpdateHandler);
}

// The error type has no effect, and buttonName goes into the record without being shown.
PopupService::GameObjectRef PopupService::ShowErrorPopup(Ref<String> title, Ref<String> message, GameErrorType,
                                                         Ref<String> buttonName, Ref<UlviAction> action,
                                                         bool aboveEverything)
{
    // The button always shows the default OK text.
    return ShowRecordedPopup(title, message, buttonName, String::Empty(), action, aboveEverything, false);
}

// Writes the error record, then shows the popup if its prefab is there. The record comes first so
// that get_IsErrorShown and PressErrorButton work even when no popup can be made. A later error
// overwrites it, while earlier popups stay open with their own actions.
PopupService::GameObjectRef PopupService::ShowRecordedPopup(Ref<String> title, Ref<String> message,
                                                            Ref<String> buttonName, Ref<String> buttonLabel,
                                                            Ref<UlviAction> action, bool aboveEverything,
                                                            bool useLabelTextAsKey)
{
    m_errorTitle = title;
    m_errorMessage = message;
    m_errorButton = buttonName;
    m_errorAction = action;
    // An engine log line, so that a run shows it whatever the game's log settings.
    VantaEngine::Debug::Log(String::NewUtf8("Error popup: " + Utf8(title) + " / " + Utf8(message)));
    // A bundle without the game's interface (the engine's demo boots the game
    // without it) shows the error by that line alone; its record stays, so the
    // button's action can still run.
    if (!Alive(UlviBase::Service::Get<AssetService>()->LoadFromResource(String::NewUtf8("UiLayers"),
                                                                          String::NewUtf8("General_InfoPopup"))))
    {
        // The prefab was tried before CreateUiLayer so that its absence gives a plain log line and
        // not an error. The popup field is set to null on purpose, since get_IsErrorShown reads
        // that as "the record alone counts".
        VantaEngine::Debug::Log(String::NewUtf8("The layer prefab UiLayers/General_InfoPopup does not exist."));
        m_errorPopup = nullptr;
        return nullptr;
    }
    m_errorPopup = CreateUiLayer(String::NewUtf8("General_InfoPopup"), aboveEverything);
    // Each popup's button runs its own action, also when a later error replaced the
    // record. A popup shown without one gets none, so its button closes it with its
    // animation.
    Ref<PopupService> self(this);
    Ref<UlviAction> pressed = action ? objrt::NewDelegate<UlviAction>([self, action](Ref<objrt::Array<Ref<System::Object>>>) {
        self->ErrorButtonPressed(action);
    })
                                     : nullptr;
    // Handler accepts a null popup, so a failed CreateUiLayer skips the setup and null is returned
    // with the record in place.
    if (Ref<GeneralInfoPopupHandler> popup = Handler<GeneralInfoPopupHandler>(m_errorPopup))
        popup->Init(title, message, buttonLabel, pressed, useLabelTextAsKey, false);
    return m_errorPopup;
}

// Tells three cases apart. Without title and action there is no error. A null popup field means
// that none was made, and the record counts as shown. A field that points at a destroyed popup is
// not null but not alive either, so the error counts as closed.
bool PopupService::get_IsErrorShown()
{
    if (!m_errorAction && !m_errorTitle)
        return false;
    // A popup without an action closes by itself and leaves the record behind;
    // with no popup made (no prefab) the record alone stands for it.
    return m_errorPopup.Raw() == nullptr || Alive(m_errorPopup);
}

// Does by code what a tap on the button does. With a popup it goes through the popup's own OK
// handling, and without one it runs the recorded action directly.
void PopupService::PressErrorButton()
{
    Ref<GeneralInfoPopupHandler> popup = Handler<GeneralInfoPopupHandler>(m_errorPopup);
    if (popup)
        popup->OnOkClicked();
    else
        ErrorButtonPressed(m_errorAction);
}

void PopupService::ErrorButtonPressed(Ref<UlviAction> action)
{
    // The record is cleared just when it belongs to the pressed popup. If error A is followed by
    // error B, pressing A's button runs A's action and leaves B's record standing. Two null
    // actions also match, which clears a record that had no action.
    if (m_errorAction.Get() == action.Get())
    {
        m_errorTitle = nullptr;
        m_errorMessage = nullptr;
        m_errorButton = nullptr;
        m_errorAction = nullptr;
        m_errorPopup = nullptr;
    }
    // Runs after the record is cleared: an action that shows a new error writes a new record, and
    // clearing afterwards would wipe it out.
    if (action)
        action->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Returns true when the response was a maintenance answer and has been dealt with here, and false
// when the caller has to handle it. A null status counts as no maintenance.
bool PopupService::HandleErrorMessage(Ref<UlviBase::ResponseStatus> status)
{
    bool maintenance = status && status->status_no == UlviBase::StatusCode::MAINTANCE_MODE;
    // Once the maintenance popup has been raised, further maintenance answers are logged and
    // reported as handled without opening another popup. The status can be read here because
    // maintenance is true just for a status that is not null.
    if (S().m_isErrorShowing)
    {
        if (!maintenance)
            return false;
        ::D::Error(String::NewUtf8("Error Message: " + objrt::ToUtf8(objrt::Box(status->status_no)->ToString())), false);
        return true;
    }
    if (!maintenance)
        return false;
    // Set before the popup is made, so that another answer arriving from then on takes the logging
    // branch. Title, body and label are passed as text keys, hence the last argument.
    S().m_isErrorShowing = true;
    // The maintenance popup is recorded as the error popup: its button quits.
    UlviBase::Service::Get<PopupService>()->ShowRecordedPopup(
        String::NewUtf8("UNDER_MAINTANACE_TITLE"), String::NewUtf8("UNDER_MAINTANACE_BODY"),
        String::NewUtf8("OK_TEXT"), String::NewUtf8("OK_TEXT"),
        objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { VantaEngine::Application::Quit(); }),
        true, true);
    return true;
}

namespace
{
// An update popup's title or message: the key's text once the texts are there, else the key.
Ref<String> UpdateText(const char* key)
{
    Ref<String> text = SqlText::LoadSqlText(String::NewUtf8(key), nullptr);
    return text && text->Length() > 0 ? text : String::NewUtf8(key);
}

// Shows the update popup unless its flag says it is up; its button opens the store
// page, clears the flag and shows the popup again.
void ShowUpdatePopup(objrt::Bool PopupService::Statics::*flag, const char* title, const char* message,
                     void (*again)(PopupService::Args))
{
    // The flag is a pointer to a member of the shared statics, so one function serves both kinds
    // of update popup while each keeps its own state.
    if (PopupService::S().*flag)
        return;
    PopupService::S().*flag = true;
    // Title and message are already turned into text here, so the popup is told not to treat them
    // as keys.
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
        UpdateText(title), UpdateText(message), String::NewUtf8("Update"), true,
        objrt::NewDelegate<UlviAction>([flag, again](Ref<objrt::Array<Ref<System::Object>>>) {
            VantaEngine::Application::OpenURL(GameConstant::get_AppUrl());
            // The flag has to be cleared before the popup is asked for again, or the test at the
            // top would return at once. The popup thus comes back after each press, and a player
            // returning from the store page finds it there.
            PopupService::S().*flag = false;
            again(nullptr);
        }),
        false);
}
}

// Passes itself as the function to call again, so the popup returns with the same texts and flag.
// Awake connects it to the HTTP event.
void PopupService::ForceUpdateRequired(Args)
{
    ShowUpdatePopup(&Statics::forceUpdateShown, "NEW_UPDATE_TITLE", "NEW_UPDATE_BODY", &PopupService::ForceUpdateRequired);
}

// Has its own flag, so it does not keep the forced update popup from showing, nor the other way
// round.
void PopupService::BetaUpdate(Args)
{
    ShowUpdatePopup(&Statics::betaUpdateShown, "BETA_UPDATE_TITLE", "BETA_UPDATE_MESSAGE", &PopupService::BetaUpdate);
}

// Opens a stacked popup with one button. Unlike ShowRecordedPopup it leaves the error record
// alone. When no layer can be made it returns null and the setup is skipped.
PopupService::GameObjectRef PopupService::ShowGeneralInfoPopup(Ref<String> title, Ref<String> message,
                                                               Ref<String> buttonLabelName, bool aboveEverything,
                                                               Ref<UlviAction> action, bool useLabelTextAsKey)
{
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("General_InfoPopup"), aboveEverything);
    if (Ref<GeneralInfoPopupHandler> popup = Handler<GeneralInfoPopupHandler>(layer))
        popup->Init(title, message, buttonLabelName, action, useLabelTextAsKey, false);
    return layer;
}

// Uses the same prefab as ShowGeneralInfoPopup, but as a placed layer on Popup9 with depth 19 - 8
// = 11, or the current depth above everything. It takes no place on the stack, replaces an earlier
// one of the same name and is closed by CloseLayer. The last Init argument is true here and false
// for the stacked popup.
PopupService::GameObjectRef PopupService::ShowGeneralInfoTopestPopup(Ref<String> title, Ref<String> message,
                                                                     Ref<String> buttonLabelName, bool aboveEverything,
                                                                     Ref<UlviAction> action, bool useLabelTextAsKey)
{
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("General_InfoPopup"), MorvaLayer::Popup9, aboveEverything);
    if (Ref<GeneralInfoPopupHandler> popup = Handler<GeneralInfoPopupHandler>(layer))
        popup->Init(title, message, buttonLabelName, action, useLabelTextAsKey, true);
    return layer;
}

// The form with two buttons, stacked like the info popup. Each button gets its own label and
// action.
PopupService::GameObjectRef PopupService::ShowGeneralConfirmPopup(Ref<String> title, Ref<String> message,
                                                                  Ref<String> buttonLabel1_Name,
                                                                  Ref<String> buttonLabel2_Name,
                                                                  Ref<UlviAction> yesAction, Ref<UlviAction> noAction,
                                                                  bool aboveEverything, bool useLabelTextAsKey)
{
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("General_ConfirmPopup"), aboveEverything);
    if (Ref<GeneralConfirmPopupHandler> popup = Handler<GeneralConfirmPopupHandler>(layer))
        popup->InitConfirmPopup(title, message, buttonLabel1_Name, buttonLabel2_Name, yesAction, noAction,
                                useLabelTextAsKey);
    return layer;
}

PopupService::GameObjectRef PopupService::ShowCharacterSelectConfirmPopup(Ref<String> title, Ref<String> message,
                                                                          Ref<String> buttonLabel1_Name,
                                                                          Ref<String> buttonLabel2_Name,
                                                                          Ref<UlviAction> yesAction,
                                                                          Ref<UlviAction> noAction,
                                                                          bool aboveEverything)
{
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("CharacterSelectConfirmPopup"), aboveEverything);
    // The texts are passed on as finished text, since the last argument rules out keys.
    if (Ref<GeneralConfirmPopupHandler> popup = Handler<GeneralConfirmPopupHandler>(layer))
        popup->InitConfirmPopup(title, message, buttonLabel1_Name, buttonLabel2_Name, yesAction, noAction, false);
    // The view is counted even when the popup could not be made.
    AnalyticsManager::trackViewCount(String::NewUtf8("CharacterSelectConfirmWindow"));
    return layer;
}


}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GameErrorType, "", "GameErrorType")
{
    c.Enum({{"NotEnoughCoins", 0}, {"OtherErrors", 1}});
}

// The values are the render layer numbers themselves: the code casts them straight to the layer
// that PlaceInstance sets. Popup1 to Popup9 (11 to 19) are the layers the first nine stacked
// popups receive, so renumbering has to keep them in a row after Navigation.
OBJRT_REGISTER(game::MorvaLayer, "", "MorvaLayer")
{
    c.Enum({{"Background", 8}, {"Scene", 9}, {"Navigation", 10}, {"Popup1", 11}, {"Popup2", 12}, {"Popup3", 13},
            {"Popup4", 14}, {"Popup5", 15}, {"Popup6", 16}, {"Popup7", 17}, {"Popup8", 18}, {"Popup9", 19},
            {"Navigation2", 20}, {"Tutorial", 21}, {"TutorialUI", 22}, {"Splash", 23}, {"ReferenceCam", 24},
            {"CutInScene", 25}, {"BattleScene", 28}, {"BattleFX", 29}, {"Numbers", 30}, {"SkillEffectIcon", 31}});
}

// Binds the members to the names under which the runtime knows them. The strings are separate from
// the C++ names, so renaming a member does not change its registered name, and a new member is not
// registered until it gets a line here.
OBJRT_REGISTER(game::PopupService, "", "PopupService")
{
    using T = game::PopupService;
    using S = objrt::Ref<System::String>;
    using G = T::GameObjectRef;
    c.Field("m_popupStack", &T::m_popupStack, Private);
    c.Field("m_layerMap", &T::m_layerMap, Private);
    c.Field("m_currentAboveEverythingDepth", &T::m_currentAboveEverythingDepth, Private);
    c.Field("m_currentLayer", &T::m_currentLayer, Private);
    c.Field("m_currentDepth", &T::m_currentDepth, Private);
    c.Field("m_tutorialBox", &T::m_tutorialBox, Private);
    c.Field("m_storyTellingObj", &T::m_storyTellingObj, Private);
    c.Field("m_guideTellingObj", &T::m_guideTellingObj, Private);
    c.Field("m_tutorialArrowList", &T::m_tutorialArrowList, Private);
    c.Field("m_framerateObject", &T::m_framerateObject, Private);
    c.Field("m_debugInfo", &T::m_debugInfo, Private);
    c.Field("m_tooltipObject", &T::m_tooltipObject, Private);
    c.Field("m_tooltipPopup", &T::m_tooltipPopup, Private);
    c.Field("m_UIEquiptooltipObject", &T::m_UIEquiptooltipObject, Private);
    c.Field("m_UIEquiptooltipPopup", &T::m_UIEquiptooltipPopup, Private);
    c.Field("m_gemTooltipObject", &T::m_gemTooltipObject, Private);
    c.Field("m_gemTooltipPopup", &T::m_gemTooltipPopup, Private);
    c.Field("m_refillTooltipObject", &T::m_refillTooltipObject, Private);
    c.Field("m_refillTooltipPopup", &T::m_refillTooltipPopup, Private);
    c.Field("m_hackObject", &T::m_hackObject, Private);
    c.Field("m_wowWidget", &T::m_wowWidget, Private);
    c.Field("m_sliderMenuObject", &T::m_sliderMenuObject, Private);
    c.Field("m_headerLayerPanelStartPos", &T::m_headerLayerPanelStartPos, Private);
    c.Field("m_AchievementPopupObject", &T::m_AchievementPopupObject, Private);
    c.Ctor(&T::ctor);
    // The signature in the template argument picks the overload, as the name alone would be
    // ambiguous. The arrow methods with two forms below need the same.
    c.Method<G(S, bool)>("CreateUiLayer", &T::CreateUiLayer, Public);
    c.Method<G(S, game::MorvaLayer, bool)>("CreateUiLayer", &T::CreateUiLayer, Public);
    c.Method("CloseTopestPopup", &T::CloseTopestPopup, Public);
    c.Method("CloseTopestAnimatedPopup", &T::CloseTopestAnimatedPopup, Public);
    c.Method("CloseTopestPopupCoroutine", &T::CloseTopestPopupCoroutine, Public);
    c.Method("CloseLayer", &T::CloseLayer, Public);
    c.Method("CleanLayerMap", &T::CleanLayerMap, Private);
    c.Method("CloseAllPopups", &T::CloseAllPopups, Public);
    c.Method("HasPopup", &T::HasPopup, Public);
    c.Method("IsTopMost", &T::IsTopMost, Public);
    c.Method("IsExist", &T::IsExist, Public);
    c.Method("SetLayerVisible", &T::SetLayerVisible, Public);
    c.Method("get_currentLayer", &T::get_currentLayer, Public);
    c.Method("SetCameraDepth", &T::SetCameraDepth, Public);
    c.Method("ApplyBlurEffect", &T::ApplyBlurEffect, Public);
    c.Method("removeBlurEffect", &T::removeBlurEffect, Public);
    c.Method("CreateTutorialArrow", &T::CreateTutorialArrow, Public);
    c.Method("CreateTutorialUILayer", &T::CreateTutorialUILayer, Public);
    c.Method("HideAllTutorialArrow", &T::HideAllTutorialArrow, Public);
    c.Method("ShowAllTutorialArrow", &T::ShowAllTutorialArrow, Public);
    c.Method("DestroyTutorialArrowLayer", &T::DestroyTutorialArrowLayer, Public);
    // A null in the setter's place makes the property read-only.
    c.Property("GetTutorialArrowList", &T::get_GetTutorialArrowList, nullptr, Public);
    c.Property("GetMorvaCheaLayerObj", &T::get_GetMorvaCheaLayerObj, nullptr, Public);
    c.Method("ShowTutorialInstructionBox", &T::ShowTutorialInstructionBox, Public);
    c.Method("ShowTutorialBlackLayer", &T::ShowTutorialBlackLayer, Public);
    c.Method("ShowStoryTellingLayer", &T::ShowStoryTellingLayer, Public);
    c.Method("DestroyStoryTellingLayer", &T::DestroyStoryTellingLayer, Public);
    c.Property("TooltipPopup", &T::get_TooltipPopup, nullptr, Public);
    c.Property("SkillTooltipPopup", &T::get_SkillTooltipPopup, nullptr, Public);
    c.Property("TooltipObject", &T::get_TooltipObject, nullptr, Public);
    c.Property("TooltipPopupObject", &T::get_TooltipPopupObject, nullptr, Public);
    c.Property("UIEquipTooltipPopup", &T::get_UIEquipTooltipPopup, nullptr, Public);
    c.Property("UIEquipTooltipObject", &T::get_UIEquipTooltipObject, nullptr, Public);
    c.Property("GemTooltipPopup", &T::get_GemTooltipPopup, nullptr, Public);
    c.Property("GemToolTtipObject", &T::get_GemToolTtipObject, nullptr, Public);
    c.Property("RefillTooltipPopup", &T::get_RefillTooltipPopup, nullptr, Public);
    c.Property("RefillTooltipObject", &T::get_RefillTooltipObject, nullptr, Public);
    using D = game::ArrowDirection;
    using C = objrt::Ref<VantaEngine::Camera>;
    using V2 = VantaEngine::Vector2;
    using V3 = VantaEngine::Vector3;
    c.Method<G(G, D, bool)>("ShowTutorialArrowLayer", &T::ShowTutorialArrowLayer, Public);
    c.Method<G(G, C, V2, D, bool)>("ShowTutorialArrowLayer", &T::ShowTutorialArrowLayer, Public);
    c.Method<G(G, V3, D, bool)>("ShowTutorialArrowOffsetLayer", &T::ShowTutorialArrowOffsetLayer, Public);
    c.Method<G(G, C, V3, V2, D, bool)>("ShowTutorialArrowOffsetLayer", &T::ShowTutorialArrowOffsetLayer, Public);
    c.Method("ShowFrameRate", &T::ShowFrameRate, Public);
    c.Method("ShowDebugInfo", &T::ShowDebugInfo, Public);
    c.Method("DestroyDebugInfo", &T::DestroyDebugInfo, Public);
    c.Method("DestroyTooltipPopup", &T::DestroyTooltipPopup, Public);
    c.Method("DestroyRefillTooltipPopup", &T::DestroyRefillTooltipPopup, Public);
    c.Method("GetShowStatusLayerObj", &T::GetShowStatusLayerObj, Public);
    c.Method("GetBackgroundLayerObj", &T::GetBackgroundLayerObj, Public);
    c.Property("GetBattleConfirmationLayer", &T::get_GetBattleConfirmationLayer, nullptr, Public);
    c.Method("GetHeaderLayerObj", &T::GetHeaderLayerObj, Public);
    c.Property("GetStaminaLayerObj", &T::get_GetStaminaLayerObj, nullptr, Public);
    c.Method("GetNavigationLayerObj", &T::GetNavigationLayerObj, Public);
    c.Method("GetSquadMenuObj", &T::GetSquadMenuObj, Public);
    c.Method("GetBattleMainMenuLayerObj", &T::GetBattleMainMenuLayerObj, Public);
    c.Property("GetShopConfirmPopupObj", &T::get_GetShopConfirmPopupObj, nullptr, Public);
    c.Property("GetShopInfoPopupObj", &T::get_GetShopInfoPopupObj, nullptr, Public);
    c.Property("GetVortexEventLayerObj", &T::get_GetVortexEventLayerObj, nullptr, Public);
    c.Property("GetVortexDifficultyObj", &T::get_GetVortexDifficultyObj, nullptr, Public);
    c.Property("GetUnitDetailPopup", &T::get_GetUnitDetailPopup, nullptr, Public);
    c.Property("GetManageItemLayerObj", &T::get_GetManageItemLayerObj, nullptr, Public);
    c.Property("GetSelectFriendsLayerObj", &T::get_GetSelectFriendsLayerObj, nullptr, Public);
    c.Property("GetDebugLogConsole", &T::get_GetDebugLogConsole, nullptr, Public);
    c.Property("GetShopMainLayerObj", &T::get_GetShopMainLayerObj, nullptr, Public);
    c.Property("GetMainMenuLayerObj", &T::get_GetMainMenuLayerObj, nullptr, Public);
    c.Property("GetTutorialBlockerLayer", &T::get_GetTutorialBlockerLayer, nullptr, Public);
    c.Property("UnitThumbnailPopup", &T::get_UnitThumbnailPopup, nullptr, Public);
    // This property and PlayerInfo can also be assigned, so they pass a setter.
    c.Property("UISideMenu", &T::get_UISideMenu, &T::set_UISideMenu, Public);
    c.Property("PlayerInfo", &T::get_PlayerInfo, &T::set_PlayerInfo, Public);
    c.Method("IsSquadMenuOpened", &T::IsSquadMenuOpened, Public);
    c.Property("GetStoryTellingObj", &T::get_GetStoryTellingObj, nullptr, Public);
    c.Property("GetGuideTellingObj", &T::get_GetGuideTellingObj, nullptr, Public);
    c.Field("m_errorTitle", &T::m_errorTitle, Private);
    c.Field("m_errorMessage", &T::m_errorMessage, Private);
    c.Field("m_errorButton", &T::m_errorButton, Private);
    c.Field("m_errorAction", &T::m_errorAction, Private);
    c.Field("m_forceUpdateHandler", &T::m_forceUpdateHandler, Private);
    c.Field("m_fadeObject", &T::m_fadeObject, Private);
    c.Field("m_fadePopup", &T::m_fadePopup, Private);
    c.Field("m_pollingObject", &T::m_pollingObject, Private);
    c.Field("m_blockingObject", &T::m_blockingObject, Private);
    c.Field("m_showPollingCount", &T::m_showPollingCount, Private);
    c.Field("m_achivementPopup", &T::m_achivementPopup, Private);
    c.Field("m_dailyLoginPopup", &T::m_dailyLoginPopup, Private);
    c.Field("m_errorPopup", &T::m_errorPopup, Private);
    c.Field("m_convertGoldOffers", &T::m_convertGoldOffers, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("ShowErrorPopup", &T::ShowErrorPopup, Public);
    c.Method("ErrorButtonPressed", &T::ErrorButtonPressed, Private);
    c.Property("Fade", &T::get_Fade, nullptr, Public);
    c.Property("FadePopup", &T::get_FadePopup, nullptr, Public);
    c.Property("Blocking", &T::get_Blocking, nullptr, Public);
    c.Method("SetBlockingText", &T::SetBlockingText, Public);
    c.Property("Polling", &T::get_Polling, nullptr, Public);
    c.Method("CloseSideMenuPopup", &T::CloseSideMenuPopup, Public);
    c.Method("FadeFlow", &T::FadeFlow, Private);
    c.Method("ShowStoryTellingLayerWithNPCName", &T::ShowStoryTellingLayerWithNPCName, Public);
    c.Method("ShowStageDialogueLayer", &T::ShowStageDialogueLayer, Public);
    c.Method("ShowGuideTellingLayer", &T::ShowGuideTellingLayer, Public);
    c.Method("ShowTutorialSwipeArrowLayer", &T::ShowTutorialSwipeArrowLayer, Public);
    c.Method("ForceUpdateRequired", &T::ForceUpdateRequired, Public);
    c.Method("BetaUpdate", &T::BetaUpdate, Public);
    c.Method("IsForceUpdateShown", &T::IsForceUpdateShown, Public);
    c.Method("IsMaintenanceErrorShown", &T::IsMaintenanceErrorShown, Public);
    c.Method("ShowGeneralInfoPopup", &T::ShowGeneralInfoPopup, Public);
    c.Method("ShowGeneralInfoTopestPopup", &T::ShowGeneralInfoTopestPopup, Public);
    c.Method("ShowGeneralConfirmPopup", &T::ShowGeneralConfirmPopup, Public);
    c.Method("ShowCharacterSelectConfirmPopup", &T::ShowCharacterSelectConfirmPopup, Public);
    // These flags belong to the shared Statics and not to an instance, which is why the static
    // handlers reach them through S().
    c.StaticField("forceUpdateShown", &T::Statics::forceUpdateShown, Private);
    c.StaticField("m_isErrorShowing", &T::Statics::m_isErrorShowing, Private);
    c.StaticField("betaUpdateShown", &T::Statics::betaUpdateShown, Private);
    c.Method("ShowPolling", &T::ShowPolling, Public);
    c.Method("ShowConvertGoldPopup", &T::ShowConvertGoldPopup, Public);
    c.Method("HandleErrorMessage", &T::HandleErrorMessage, Public);
    c.Method("HidePolling", &T::HidePolling, Public);
    c.Property("IsPolling", &T::get_IsPolling, nullptr, Public);
    c.Property("IsBlocking", &T::get_IsBlocking, nullptr, Public);
}
