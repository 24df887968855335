/*
 * Implements a set of small, mostly independent UI behaviours: drag and drop, lagging and tilting
 * motion, chat and typewriter text, a downloaded texture, idle animations and a few one-step
 * reactions. Most set themselves up in Start or on first use, then work from per-frame updates or
 * from touch and input events. The lag and window motions instead hand a CoroutineUpdate delegate
 * to UpdateManager, which supplies the time step. Touch handlers share UICamera's statics for the
 * current touch and the last hit. The registrations at the end give the runtime each class's
 * fields and methods by name.
 */
#include "game/widgets/ExampleBehaviours.h"

#include "api/Animation.h"
#include "api/GL.h"
#include "api/Physics.h"
#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/services/WWW.h"
#include "api/values/Mathf.h"
#include "game/widgets/KeyCodes.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITextList.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UpdateManager.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <cmath>
#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Quaternion;
using VE::Vector2;
using VE::Vector3;

namespace
{
float Lerp(float from, float to, float t)
{
    return VE::Mathf::Lerp(from, to, t);
}
// Binds the class's own CoroutineUpdate to this instance; being a template, it serves classes that
// share no base declaring that method.
template <class C> Ref<UpdateManager::OnUpdate> UpdateOf(C* self)
{
    return objrt::NewDelegate<UpdateManager::OnUpdate>(self, &C::CoroutineUpdate);
}
}

// ---- drag and drop ------------------------------------------------------------------------

void DragDropItem::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    mIsDragging = false;
    Ref<VE::Collider> col = get_collider();
    // The collider is off while the item is held, so the touch's hit can be what lies beneath the
    // item and not the item itself. It comes back on at release, before Drop runs.
    if (Alive(col))
        col->set_enabled(!isPressed);
    if (!isPressed)
        Drop();
}

void DragDropItem::OnDrag(Vector2 delta)
{
    // Touches with an id below -1 do not drag; -1 and the ids above it do.
    if (!get_enabled() || UICamera::S().currentTouchID < -1)
        return;
    if (!mIsDragging)
    {
        // The first drag event only lifts the item out: it remembers the old parent for Drop,
        // moves under the shared root and flattens z. That event's delta is not applied; movement
        // starts with the next one.
        mIsDragging = true;
        mParent = mTrans->get_parent();
        mTrans->set_parent(DragDropRoot::S().root);
        Vector3 pos = mTrans->get_localPosition();
        pos.z = 0.0f;
        mTrans->set_localPosition(pos);
        // Tells everything below the item that its parent has changed. Objects without such a
        // method are no error, because no receiver is required.
        mTrans->get_gameObject()->BroadcastMessage(String::NewUtf8("CheckParent"), nullptr,
                                                   VE::SendMessageOptions::DontRequireReceiver);
    }
    else
        mTrans->set_localPosition(mTrans->get_localPosition() + Vector3(delta.x, delta.y, 0.0f));
}

void DragDropItem::Drop()
{
    // The target comes from the last hit, and the container must sit on the very object that was
    // hit; its parents are not searched. Without one the item goes back to the parent remembered
    // in OnDrag.
    Ref<VE::Collider> col = UICamera::S().lastHit.get_collider();
    Ref<DragDropContainer> container = Alive(col) ? col->get_gameObject()->GetComponent<DragDropContainer>() : nullptr;
    if (Alive(container))
    {
        mTrans->set_parent(container->get_transform());
        Vector3 pos = mTrans->get_localPosition();
        pos.z = 0.0f;
        mTrans->set_localPosition(pos);
    }
    else
        mTrans->set_parent(mParent);
    // Must follow the change of parent, since the table is looked up from the item's new place in
    // the hierarchy.
    UpdateTable();
    mTrans->get_gameObject()->BroadcastMessage(String::NewUtf8("CheckParent"), nullptr,
                                               VE::SendMessageOptions::DontRequireReceiver);
}

void DragDropItem::UpdateTable()
{
    Ref<UITable> table = WidgetTools::FindInParents<UITable>(get_gameObject());
    // Only a request: the table is flagged here and not laid out in this call.
    if (Alive(table))
        table->repositionNow = true;
}

void DragDropSurface::OnDrop(Ref<VE::GameObject> go)
{
    // Anything dropped that is not a DragDropItem is ignored and left alone.
    Ref<DragDropItem> ddo = Alive(go) ? go->GetComponent<DragDropItem>() : nullptr;
    if (!Alive(ddo))
        return;
    // What appears on the surface is a new instance of the item's prefab, not the dragged object,
    // which is destroyed once the copy is placed.
    Ref<VE::GameObject> child = WidgetTools::AddChild(get_gameObject(), ddo->prefab);
    Ref<VE::Transform> t = child->get_transform();
    t->set_position(UICamera::S().lastHit.get_point());
    // LookRotation points the forward axis along the surface normal, and the extra 90 degrees
    // about x brings the up axis there instead. The placed object so stands upright on the
    // surface.
    if (rotatePlacedObject)
        t->set_rotation(Quaternion::LookRotation(UICamera::S().lastHit.get_normal()) * Quaternion::Euler(90, 0, 0));
    VE::Object::Destroy(go);
}

// ---- motion -------------------------------------------------------------------------------

void LagPosition::ctor()
{
    // The base constructor runs first, then the default speed for each axis is filled in.
    VE::RiziBehaviour::ctor();
    speed = Vector3(10, 10, 10);
}

void LagPosition::Start()
{
    mTrans = get_transform();
    // The local position at start becomes the resting offset from the parent that the object keeps
    // returning to.
    mRelative = mTrans->get_localPosition();
    // The choice is made once, so changing ignoreTimeScale after Start has no effect on which list
    // the object is updated from.
    if (ignoreTimeScale)
        UpdateManager::AddCoroutine(this, updateOrder, UpdateOf(this));
    else
        UpdateManager::AddLateUpdate(this, updateOrder, UpdateOf(this));
}

void LagPosition::OnEnable()
{
    mTrans = get_transform();
    // Restarts the lag from where the object stands now, so that enabling it again does not pull
    // it back to a position from before it was disabled.
    mAbsolute = mTrans->get_position();
}

void LagPosition::CoroutineUpdate(float delta)
{
    Ref<VE::Transform> parent = mTrans->get_parent();
    if (!Alive(parent))
        return;
    // The place the object would have without lag, from the parent's position and rotation; the
    // parent's scale plays no part.
    const Vector3 target = parent->get_position() + parent->get_rotation() * mRelative;
    // Each axis closes its own share of the gap: a speed of 10 and a step of 0.02 s cover 20
    // percent. Clamping at 1 keeps a long step from overshooting, so from 0.1 s on the object
    // simply arrives.
    mAbsolute.x = Lerp(mAbsolute.x, target.x, VE::Mathf::Clamp01(delta * speed.x));
    mAbsolute.y = Lerp(mAbsolute.y, target.y, VE::Mathf::Clamp01(delta * speed.y));
    mAbsolute.z = Lerp(mAbsolute.z, target.z, VE::Mathf::Clamp01(delta * speed.z));
    // The world position is written back each step from mAbsolute and not read from the transform,
    // which the parent has already carried along.
    mTrans->set_position(mAbsolute);
}

void LagRotation::ctor()
{
    VE::RiziBehaviour::ctor();
    speed = 10.0f;
}

void LagRotation::Start()
{
    mTrans = get_transform();
    // The local rotation is the pose to settle into relative to the parent; the world rotation is
    // where the lag begins.
    mRelative = mTrans->get_localRotation();
    mAbsolute = mTrans->get_rotation();
    if (ignoreTimeScale)
        UpdateManager::AddCoroutine(this, updateOrder, UpdateOf(this));
    else
        UpdateManager::AddLateUpdate(this, updateOrder, UpdateOf(this));
}

void LagRotation::CoroutineUpdate(float delta)
{
    Ref<VE::Transform> parent = mTrans->get_parent();
    if (!Alive(parent))
        return;
    // Parent rotation times the resting local rotation is the pose without lag. Turning from the
    // stored world rotation, not the transform's current one, is what makes the object trail
    // behind.
    mAbsolute = Quaternion::Slerp(mAbsolute, parent->get_rotation() * mRelative, delta * speed);
    mTrans->set_rotation(mAbsolute);
}

void LookAtTarget::ctor()
{
    VE::RiziBehaviour::ctor();
    speed = 8.0f;
}

void LookAtTarget::LateUpdate()
{
    if (!Alive(target))
        return;
    if (!Alive(mTrans))
        mTrans = get_transform();
    const Vector3 dir = target->get_position() - mTrans->get_position();
    // A target at nearly the same place gives no usable direction for LookRotation, so the
    // rotation is left alone. Otherwise a speed of 8 at a step of 0.025 s turns a fifth of the
    // way.
    if (dir.get_magnitude() > 0.001f)
        mTrans->set_rotation(Quaternion::Slerp(mTrans->get_rotation(), Quaternion::LookRotation(dir),
                                               VE::Mathf::Clamp01(speed * VE::Time::get_deltaTime())));
}

void PanWithMouse::ctor()
{
    // The base here is IgnoreTimeScale, which supplies the real time step used in Update.
    IgnoreTimeScale::ctor();
    degrees = Vector2(5, 3);
    range = 1.0f;
    mRot = Vector2(0, 0);
}

void PanWithMouse::Start()
{
    mTrans = get_transform();
    // The pan is added on top of this rotation in every update, so it does not build up over time.
    mStart = mTrans->get_localRotation();
}

void PanWithMouse::Update()
{
    const float delta = UpdateRealTimeDelta();
    const Vector3 pos = VE::Input::get_mousePosition();
    const float halfWidth = VE::Screen::get_width() * 0.5f;
    const float halfHeight = VE::Screen::get_height() * 0.5f;
    // The floor guards the division below against zero and is written back to the field itself.
    if (range < 0.1f)
        range = 0.1f;
    // The mouse is measured from the screen's centre: on a screen 800 wide, x = 600 gives 0.5 with
    // a range of 1, and 0.25 with a range of 2. Positions outside the screen are held at the ends.
    const float x = VE::Mathf::Clamp((pos.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = VE::Mathf::Clamp((pos.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    mRot = Vector2::Lerp(mRot, Vector2(x, y), delta * 5.0f);
    // Vertical mouse movement turns about x and horizontal movement about y. With the default
    // degrees, the mouse at the right edge settles at a turn of 5 degrees.
    mTrans->set_localRotation(mStart * Quaternion::Euler(-mRot.y * degrees.y, mRot.x * degrees.x, 0.0f));
}

void Spin::ctor()
{
    VE::RiziBehaviour::ctor();
    rotationsPerSecond = Vector3(0, 0.1f, 0);
}

void Spin::Start()
{
    mTrans = get_transform();
    mRb = get_rigidbody();
}

void Spin::Update()
{
    // Update and FixedUpdate test the same body in opposite ways, so an object is turned by just
    // one of them.
    if (!Alive(mRb))
        ApplyDelta(VE::Time::get_deltaTime());
}

void Spin::FixedUpdate()
{
    // A rigid body turns in the physics step.
    if (Alive(mRb))
        ApplyDelta(VE::Time::get_deltaTime());
}

void Spin::ApplyDelta(float delta)
{
    // The field counts full turns: 0.1 turns per second over 0.02 s is 0.1 * 0.02 * 360 = 0.72
    // degrees.
    const Quaternion offset = Quaternion::Euler(rotationsPerSecond * (delta * 360.0f));
    if (Alive(mRb))
    {
        Ref<VE::Rigidbody> body = mRb.Cast<VE::Rigidbody>();
        // With the offset on the right, the turn is about the object's own axes, here and in the
        // transform case below.
        body->MoveRotation(body->get_rotation() * offset);
        return;
    }
    // ApplyDelta is public and can be called before Start has filled mTrans.
    if (!Alive(mTrans))
        mTrans = get_transform();
    mTrans->set_rotation(mTrans->get_rotation() * offset);
}

void SpinWithMouse::ctor()
{
    VE::RiziBehaviour::ctor();
    speed = 1.0f;
}

void SpinWithMouse::OnDrag(Vector2 delta)
{
    // A drag that spins the object should not also count as a click on release. The test covers a
    // call made while no touch is current.
    if (UICamera::S().currentTouch)
        UICamera::S().currentTouch->clickNotification = UICamera::ClickNotification::None;
    // An assigned target is turned in place of this object, so a handle can spin something else.
    Ref<VE::Transform> t = Alive(target) ? target : mTrans;
    if (!Alive(t))
        t = get_transform();
    // Half a degree per unit of drag: a delta of 100 at speed 1 turns by -50 degrees. With the
    // offset on the left, the turn is about the parent's vertical axis, however the object itself
    // is tilted.
    t->set_localRotation(Quaternion::Euler(0.0f, -0.5f * delta.x * speed, 0.0f) * t->get_localRotation());
}

void WindowAutoYaw::ctor()
{
    VE::RiziBehaviour::ctor();
    yawAmount = 20.0f;
}

void WindowAutoYaw::OnDisable()
{
    // The yaw is taken off when the behaviour stops. The test is needed because mTrans stays empty
    // until Start has run.
    if (Alive(mTrans))
        mTrans->set_localRotation(Quaternion::get_identity());
}

void WindowAutoYaw::Start()
{
    // A camera assigned beforehand is kept; otherwise the one that draws this object's layer is
    // looked up.
    if (!Alive(uiCamera))
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    mTrans = get_transform();
    UpdateManager::AddCoroutine(this, updateOrder, UpdateOf(this));
}

void WindowAutoYaw::CoroutineUpdate(float)
{
    if (!Alive(uiCamera))
        return;
    const Vector3 pos = uiCamera->WorldToViewportPoint(mTrans->get_position());
    // The viewport's 0 to 1 becomes -1 to 1, so a window at the centre faces straight and one at x
    // = 0.75 turns by half of yawAmount, 10 degrees by default. The rotation is set outright, so
    // nothing accumulates.
    mTrans->set_localRotation(Quaternion::Euler(0.0f, (pos.x * 2.0f - 1.0f) * yawAmount, 0.0f));
}

void WindowDragTilt::ctor()
{
    VE::RiziBehaviour::ctor();
    degrees = 30.0f;
    // Leaves the transform and starting position to the first CoroutineUpdate.
    mInit = true;
}

void WindowDragTilt::Start()
{
    UpdateManager::AddCoroutine(this, updateOrder, UpdateOf(this));
}

void WindowDragTilt::CoroutineUpdate(float delta)
{
    // Taking the position here makes the first step's movement zero, so the window does not tilt
    // for having been placed somewhere.
    if (mInit)
    {
        mInit = false;
        mTrans = get_transform();
        mLastPos = mTrans->get_position();
    }
    const Vector3 pos = mTrans->get_position();
    const float dx = pos.x - mLastPos.x;
    mLastPos = pos;
    // Movement adds tilt and the spring draws it back to zero: moving 0.1 units adds 3 degrees at
    // the default setting. A window at rest so straightens by itself.
    mAngle += dx * degrees;
    mAngle = WidgetMath::SpringLerp(mAngle, 0.0f, 20.0f, delta);
    mTrans->set_localRotation(Quaternion::Euler(0.0f, 0.0f, -mAngle));
}

// ---- text and input -----------------------------------------------------------------------

void ChatInput::Start()
{
    mInput = GetComponent<UIInput>();
    // Fills the list with 30 sample lines in two alternating colours, so that scrolling can be
    // tried without real messages.
    if (fillWithDummyData && Alive(textList))
        for (int i = 0; i < 30; ++i)
            textList->Add(String::NewUtf8(std::string(i % 2 == 0 ? "[FFFFFF]" : "[AAAAAA]") +
                                          "This is an example paragraph for the text list, testing line " +
                                          std::to_string(i) + "[-]"));
}

void ChatInput::Update()
{
    if (VE::Input::GetKeyUp(Keys::Return))
    {
        // Enter selects the input only when it is not selected yet and the key was not the one
        // that just submitted.
        if (!mIgnoreNextEnter && Alive(mInput) && !mInput->get_selected())
            mInput->set_selected(true);
        // The flag lasts for one release of Enter, whether or not that release was ignored.
        mIgnoreNextEnter = false;
    }
}

void ChatInput::OnSubmit()
{
    if (Alive(textList) && Alive(mInput))
    {
        // Colour codes are stripped before the emptiness test, so a message made of nothing else
        // is not sent.
        Ref<String> text = WidgetTools::StripSymbols(mInput->get_text());
        if (!objrt::text::IsNullOrEmpty(text))
        {
            textList->Add(text);
            mInput->set_text(String::NewUtf8(""));
            // Deselecting happens only after a message was sent; an empty submit leaves the input
            // as it is.
            mInput->set_selected(false);
        }
    }
    // The Enter press that submitted is still to be released, and without this Update would select
    // the input again at once.
    mIgnoreNextEnter = true;
}

void TypewriterEffect::ctor()
{
    VE::RiziBehaviour::ctor();
    charsPerSecond = 40;
}

void TypewriterEffect::Update()
{
    // Setup happens on the first update that finds a label; until then each update tries again and
    // does nothing else.
    if (!Alive(mLabel))
    {
        mLabel = GetComponent<UILabel>();
        if (!Alive(mLabel))
            return;
        // With encoding and symbols off, a half-revealed colour code or symbol cannot change the
        // look of the text while it is typed.
        mLabel->set_supportEncoding(false);
        mLabel->set_symbolStyle(UIFont::SymbolStyle::None);
        const float scaleX = mLabel->get_cachedTransform()->get_localScale().x;
        // The whole text is wrapped beforehand, so a word does not start on one line and jump to
        // the next as its letters appear. Dividing by the scale puts the line width in the font's
        // units: 400 at a scale of 20 is 20.
        mText = mLabel->get_font()->WrapText(mLabel->get_text(), static_cast<float>(mLabel->get_lineWidth()) / scaleX,
                                              mLabel->get_maxLineCount(), false, UIFont::SymbolStyle::None);
    }
    const int32_t length = mText ? mText->Length() : 0;
    // Once the last character is out, only this component is removed and the label keeps its full
    // text. An empty text ends here at once.
    if (mOffset >= length)
    {
        VE::Object::Destroy(Ref<VE::Object>(this));
        return;
    }
    // At most one character appears per update, so a low frame rate limits the typing speed.
    if (mNextChar <= VE::Time::get_time())
    {
        // Keeps the division below from meeting zero or a negative rate; the corrected value stays
        // in the field.
        charsPerSecond = charsPerSecond < 1 ? 1 : charsPerSecond;
        float delay = 1.0f / static_cast<float>(charsPerSecond);
        const char16_t c = mText->Chars()[mOffset];
        // A sentence end or a line break holds four times as long: at 40 characters per second,
        // 0.1 s instead of 0.025 s.
        if (c == u'.' || c == u'\n' || c == u'!' || c == u'?')
            delay *= 4.0f;
        mNextChar = VE::Time::get_time() + delay;
        // The offset is raised before use, so the label receives the prefix that includes the
        // character just timed.
        mLabel->set_text(String::NewUtf16(mText->Chars(), ++mOffset));
    }
}

// ---- others -------------------------------------------------------------------------------

void DownloadTexture::ctor()
{
    VE::RiziBehaviour::ctor();
    url = String::NewUtf8("http://127.0.0.1/_dev/example.png");
}

objrt::Coro DownloadTexture::Start()
{
    Ref<VE::WWW> www = objrt::New<VE::WWW>(url);
    // The coroutine waits here for the download, and the texture is read only after it resumes.
    co_yield www;
    mTex = www->get_texture();
    if (Alive(mTex))
    {
        Ref<UITexture> ut = GetComponent<UITexture>();
        if (Alive(ut))
        {
            // Either way the material is a new one, so setting the texture on it does not alter a
            // material that other widgets share.
            if (!Alive(ut->get_material()))
                mMat = objrt::New<VE::Material>(VE::Shader::Find(String::NewUtf8("Unlit/Transparent Colored")));
            else
                mMat = objrt::New<VE::Material>(ut->get_material());
            ut->set_material(mMat);
            mMat->set_mainTexture(mTex);
            // Comes after the texture is assigned, since the widget's size is to be matched to it.
            ut->MakePixelPerfect();
        }
    }
    www->Dispose();
}

void DownloadTexture::OnDestroy()
{
    // Both objects were created at run time by this component and belong to it, so it destroys
    // them. Either may be missing if the download failed or no UITexture was found.
    if (Alive(mMat))
        VE::Object::Destroy(mMat);
    if (Alive(mTex))
        VE::Object::Destroy(mTex);
}

void PlayIdleAnimations::Start()
{
    mAnim = GetComponentInChildren<VE::Animation>();
    // Without an animation the component reports its place in the hierarchy and removes itself.
    // The list of breaks is then still empty, so Update returns before it touches mAnim.
    if (!Alive(mAnim))
    {
        VE::Debug::LogWarning(String::NewUtf8(objrt::ToUtf8(WidgetTools::GetHierarchy(get_gameObject())) +
                                              " has no Animation component"));
        VE::Object::Destroy(Ref<VE::Object>(this));
        return;
    }
    for (int32_t i = 0, n = mAnim->GetStateCount(); i < n; ++i)
    {
        Ref<VE::AnimationState> state = mAnim->GetStateAtIndex(i);
        Ref<VE::AnimationClip> clip = state ? state->get_clip() : nullptr;
        if (!Alive(clip))
            continue;
        const std::u16string_view name = clip->get_name()->View();
        // The exact name must be tested first, because it also passes the prefix test below. A
        // clip named idle2, for example, counts as a break.
        if (name == u"idle")
        {
            state->set_layer(0);
            mIdle = clip;
            mAnim->Play(mIdle->get_name());
        }
        else if (name.substr(0, 4) == u"idle")
        {
            // Breaks get a layer apart from the main idle on layer 0, so fading one in does not
            // replace the idle.
            state->set_layer(1);
            mBreaks->Add(clip);
        }
    }
    // With nothing to vary, the component goes, while the idle started above plays on.
    if (mBreaks->get_Count() == 0)
        VE::Object::Destroy(Ref<VE::Object>(this));
}

void PlayIdleAnimations::Update()
{
    const float now = VE::Time::get_time();
    const int32_t count = mBreaks->get_Count();
    if (!(mNextBreak < now) || count == 0)
        return;
    Ref<VE::AnimationClip> clip;
    if (count == 1)
    {
        clip = mBreaks->get_Item(0);
        // The next break is timed from this one's end: a clip of 3 s started at 10 with a pause of
        // 6 allows another after 19. A lone break waits longer than several do, as it is the same
        // one each time.
        mNextBreak = now + clip->get_length() + VE::Random::Range(5.0f, 15.0f);
    }
    else
    {
        // A draw among all but one break; landing on the last one played moves to the next,
        // so no break plays twice in a row.
        int32_t index = VE::Random::Range(0, count - 1);
        // With three breaks the draw gives 0 or 1. If 1 was played last and is drawn again, 2 is
        // played; with two breaks they simply alternate.
        if (index == mLastIndex && ++index >= count)
            index = 0;
        mLastIndex = index;
        clip = mBreaks->get_Item(index);
        mNextBreak = now + clip->get_length() + VE::Random::Range(2.0f, 8.0f);
    }
    mAnim->CrossFade(clip->get_name());
}

void SetColorOnSelection::OnSelectionChange(Ref<String> val)
{
    if (!Alive(mWidget))
        mWidget = GetComponent<UIWidget>();
    // A null selection or an object without a widget leaves everything as it was.
    if (!Alive(mWidget) || !val)
        return;
    const std::u16string_view v = val->View();
    struct Named
    {
        std::u16string_view name;
        VE::Color color;
    };
    // Names must match exactly, including case, and a name not in the table keeps the current
    // colour.
    static const Named kColors[] = {{u"White", VE::Color(1, 1, 1, 1)},  {u"Red", VE::Color(1, 0, 0, 1)},
                                    {u"Green", VE::Color(0, 1, 0, 1)},  {u"Blue", VE::Color(0, 0, 1, 1)},
                                    {u"Yellow", VE::Color(1, 0.92156863f, 0.015686275f, 1)},
                                    {u"Cyan", VE::Color(0, 1, 1, 1)}, {u"Magenta", VE::Color(1, 0, 1, 1)}};
    for (const Named& n : kColors)
        if (v == n.name)
            mWidget->set_color(n.color);
}

void ShaderQuality::Update()
{
    // Quality level 0 allows shaders up to a LOD of 100, level 3 up to 400. The global limit is
    // written only when the level has changed.
    const int32_t current = (VE::QualitySettings::GetQualityLevel() + 1) * 100;
    if (mCurrent != current)
    {
        mCurrent = current;
        VE::Shader::set_globalMaximumLOD(mCurrent);
    }
}

void LoadLevelOnClick::OnClick()
{
    // A button with no level name set does nothing when clicked.
    if (!objrt::text::IsNullOrEmpty(levelName))
        VE::Application::LoadLevel(levelName);
}
}

using namespace objrt::attrs;

// The strings are the names under which the runtime knows the class and its members, so they must
// stay as they are when a C++ member is renamed.
OBJRT_REGISTER(game::DragDropRoot, "", "DragDropRoot")
{
    using T = game::DragDropRoot;
    // Static, so every dragged item finds the same root without a link of its own.
    c.StaticField("root", &T::Statics::root, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
}
OBJRT_REGISTER(game::DragDropContainer, "", "DragDropContainer")
{
    c.Ctor(&game::DragDropContainer::ctor);
}
OBJRT_REGISTER(game::DragDropItem, "", "DragDropItem")
{
    using T = game::DragDropItem;
    c.Field("prefab", &T::prefab, Public);
    // The drag state is valid only while the game runs and is kept out of serialized data.
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mIsDragging", &T::mIsDragging, Private | NotSerialized);
    c.Field("mParent", &T::mParent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Drop and UpdateTable are not registered: they are plain helpers, called directly from the
    // methods above.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
}
OBJRT_REGISTER(game::DragDropSurface, "", "DragDropSurface")
{
    using T = game::DragDropSurface;
    c.Field("rotatePlacedObject", &T::rotatePlacedObject, Public);
    c.Ctor(&T::ctor);
    c.Method("OnDrop", &T::OnDrop, Private);
}
OBJRT_REGISTER(game::LagPosition, "", "LagPosition")
{
    using T = game::LagPosition;
    c.Field("updateOrder", &T::updateOrder, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("ignoreTimeScale", &T::ignoreTimeScale, Public);
    // These three are taken from the transform by Start and OnEnable, so there is nothing to
    // store.
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mRelative", &T::mRelative, Private | NotSerialized);
    c.Field("mAbsolute", &T::mAbsolute, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("CoroutineUpdate", &T::CoroutineUpdate, Private);
}
OBJRT_REGISTER(game::LagRotation, "", "LagRotation")
{
    using T = game::LagRotation;
    c.Field("updateOrder", &T::updateOrder, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("ignoreTimeScale", &T::ignoreTimeScale, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mRelative", &T::mRelative, Private | NotSerialized);
    c.Field("mAbsolute", &T::mAbsolute, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("CoroutineUpdate", &T::CoroutineUpdate, Private);
}
OBJRT_REGISTER(game::LookAtTarget, "", "LookAtTarget")
{
    using T = game::LookAtTarget;
    c.Field("target", &T::target, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}
OBJRT_REGISTER(game::PanWithMouse, "", "PanWithMouse")
{
    using T = game::PanWithMouse;
    c.Field("degrees", &T::degrees, Public);
    c.Field("range", &T::range, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mStart", &T::mStart, Private | NotSerialized);
    c.Field("mRot", &T::mRot, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(game::Spin, "", "Spin")
{
    using T = game::Spin;
    c.Field("rotationsPerSecond", &T::rotationsPerSecond, Public);
    c.Field("mRb", &T::mRb, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("FixedUpdate", &T::FixedUpdate, Private);
    // Registered as public, unlike the event methods around it.
    c.Method("ApplyDelta", &T::ApplyDelta, Public);
}
OBJRT_REGISTER(game::SpinWithMouse, "", "SpinWithMouse")
{
    using T = game::SpinWithMouse;
    c.Field("target", &T::target, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
}
OBJRT_REGISTER(game::WindowAutoYaw, "", "WindowAutoYaw")
{
    using T = game::WindowAutoYaw;
    c.Field("updateOrder", &T::updateOrder, Public);
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("yawAmount", &T::yawAmount, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("CoroutineUpdate", &T::CoroutineUpdate, Private);
}
OBJRT_REGISTER(game::WindowDragTilt, "", "WindowDragTilt")
{
    using T = game::WindowDragTilt;
    c.Field("updateOrder", &T::updateOrder, Public);
    c.Field("degrees", &T::degrees, Public);
    c.Field("mLastPos", &T::mLastPos, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    // The tilt and its starting position are running state; only the update order and the degrees
    // are settings.
    c.Field("mAngle", &T::mAngle, Private | NotSerialized);
    c.Field("mInit", &T::mInit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("CoroutineUpdate", &T::CoroutineUpdate, Private);
}
OBJRT_REGISTER(game::ChatInput, "", "ChatInput")
{
    using T = game::ChatInput;
    c.Field("textList", &T::textList, Public);
    c.Field("fillWithDummyData", &T::fillWithDummyData, Public);
    c.Field("mInput", &T::mInput, Private | NotSerialized);
    c.Field("mIgnoreNextEnter", &T::mIgnoreNextEnter, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnSubmit", &T::OnSubmit, Private);
}
OBJRT_REGISTER(game::TypewriterEffect, "", "TypewriterEffect")
{
    using T = game::TypewriterEffect;
    c.Field("charsPerSecond", &T::charsPerSecond, Public);
    c.Field("mLabel", &T::mLabel, Private | NotSerialized);
    c.Field("mText", &T::mText, Private | NotSerialized);
    c.Field("mOffset", &T::mOffset, Private | NotSerialized);
    c.Field("mNextChar", &T::mNextChar, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(game::DownloadTexture, "", "DownloadTexture")
{
    using T = game::DownloadTexture;
    c.Field("url", &T::url, Public);
    // Both are made at run time by Start and destroyed in OnDestroy.
    c.Field("mMat", &T::mMat, Private | NotSerialized);
    c.Field("mTex", &T::mTex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
OBJRT_REGISTER(game::PlayIdleAnimations, "", "PlayIdleAnimations")
{
    using T = game::PlayIdleAnimations;
    c.Field("mAnim", &T::mAnim, Private | NotSerialized);
    c.Field("mIdle", &T::mIdle, Private | NotSerialized);
    c.Field("mBreaks", &T::mBreaks, Private | NotSerialized);
    c.Field("mNextBreak", &T::mNextBreak, Private | NotSerialized);
    c.Field("mLastIndex", &T::mLastIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(game::SetColorOnSelection, "", "SetColorOnSelection")
{
    using T = game::SetColorOnSelection;
    c.Field("mWidget", &T::mWidget, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnSelectionChange", &T::OnSelectionChange, Private);
}
OBJRT_REGISTER(game::ShaderQuality, "", "ShaderQuality")
{
    using T = game::ShaderQuality;
    // Remembers the last limit applied, so Update can skip levels that have not changed.
    c.Field("mCurrent", &T::mCurrent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(game::LoadLevelOnClick, "", "LoadLevelOnClick")
{
    using T = game::LoadLevelOnClick;
    c.Field("levelName", &T::levelName, Public);
    c.Ctor(&T::ctor);
    c.Method("OnClick", &T::OnClick, Private);
}
