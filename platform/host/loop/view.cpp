/*
 * Keeps the screens, windows, views, view controllers and injected touches of the emulated
 * interface. Views form a tree linked by raw pointers that own nothing, so destructors and
 * removals unlink both sides. A device turn asks the key window's root controller, then changes
 * the global orientation, from which the main screen's bounds follow, and lays out the root view.
 * Committing the outermost transaction lays out the key window. Touches go to the front view of
 * the key window and stay with that view until they end or it leaves. The state is global and has
 * no locks.
 */
#include "plat/view.h"

#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/files.h"
#include "plat/gamekit.h"
#include "plat/gl.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/version.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace plat
{
namespace
{
// Held through references to heap objects that are never deleted, so no destructor runs for them
// at exit and code that runs late can still reach the screens.
std::unique_ptr<Screen>& g_Main = *new std::unique_ptr<Screen>();
std::vector<std::unique_ptr<Screen>>& g_External = *new std::vector<std::unique_ptr<Screen>>();
int g_InterfaceOrientation = 0; // 0: the profile's, until set
int g_DeviceOrientation = 0;
int g_OrientationNotificationBegins = 0;
Window* g_KeyWindow = nullptr;

bool IsLandscape(int orientation)
{
    return orientation == kInterfaceLandscapeLeft || orientation == kInterfaceLandscapeRight;
}

// Rotates the key window's root controller to the orientation, as the platform does.
void RotateKeyWindow(int orientation)
{
    Window* window = Window::Key();
    ViewController* root = window ? window->GetRootViewController() : nullptr;
    if (!root || orientation < 1 || orientation > 4 || orientation == GetInterfaceOrientation())
        return;
    // Systems below 6.0 ask the controller about the one orientation.
    const bool legacy = CompareVersions(CurrentProfile().systemVersion, "6.0") < 0;
    // Bit n of the mask stands for orientation n, so orientation 3 is allowed by the value 8. From
    // 6.0 on, both the mask and shouldAutorotate must agree.
    if (legacy ? !root->shouldAutorotateToInterfaceOrientation(orientation)
               : (root->supportedInterfaceOrientations() & (1 << orientation)) == 0 || !root->shouldAutorotate())
        return;
    int from = GetInterfaceOrientation();
    root->willRotateToInterfaceOrientation(orientation, 0.0);
    // Must come before the view is resized: Screen::GetBounds swaps width and height by this
    // value. The old orientation was saved above for the didRotate call.
    SetInterfaceOrientation(orientation);
    root->SetInterfaceOrientation(orientation);
    if (View* view = root->GetView())
    {
        view->SetBounds(Screen::Main().GetBounds());
        view->SetNeedsLayout();
        view->LayoutIfNeeded();
    }
    root->didRotateFromInterfaceOrientation(from);
}
} // namespace

AffineTransform AffineTransform::Rotation(double angle)
{
    // Points are treated as rows, so x' = a*x + c*y and y' = b*x + d*y. At 90 degrees a and d are
    // about 0, b is 1 and c is -1, which takes (1, 0) to (0, 1).
    AffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

AffineTransform AffineTransform::Concat(const AffineTransform& t1, const AffineTransform& t2)
{
    // The result applies t1 first, then t2. Moving by (10, 0) and then scaling by 2 gives tx = 20;
    // with the arguments exchanged tx stays 10.
    AffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

AffineTransform AffineTransform::Inverted() const
{
    const double determinant = a * d - b * c;
    // A zero determinant means the transform flattens the plane and cannot be undone, so a default
    // transform is returned instead of dividing by zero. For a scale of 2 with tx = 10 the
    // determinant is 4, the inverse scale is 0.5 and the inverse tx is -5.
    if (determinant == 0.0)
        return AffineTransform();
    AffineTransform r;
    r.a = d / determinant;
    r.b = -b / determinant;
    r.c = -c / determinant;
    r.d = a / determinant;
    r.tx = (c * ty - d * tx) / determinant;
    r.ty = (b * tx - a * ty) / determinant;
    return r;
}

Screen::Screen(std::string name, Size portraitPoints, float scale, float nativeScale)
    : m_Name(std::move(name)), m_PortraitPoints(portraitPoints), m_Scale(scale), m_NativeScale(nativeScale)
{
}

std::vector<ScreenMode> Screen::GetAvailableModes() const
{
    // With no list set, the screen offers one mode, its portrait size in pixels: 320 by 480 points
    // at scale 2 gives 640 by 960.
    if (m_Modes.empty())
        return {{{std::round(m_PortraitPoints.width * m_Scale), std::round(m_PortraitPoints.height * m_Scale)}}};
    return m_Modes;
}

ScreenMode Screen::GetPreferredMode() const
{
    return GetAvailableModes()[m_PreferredMode];
}

ScreenMode Screen::GetCurrentMode() const
{
    ScreenMode mode = GetAvailableModes()[m_CurrentMode];
    // Modes are stored upright; only the main screen turns with the interface, so its size is
    // swapped here on the returned copy.
    if (this == g_Main.get() && IsLandscape(GetInterfaceOrientation()))
        std::swap(mode.size.width, mode.size.height);
    return mode;
}

bool Screen::SetCurrentMode(const ScreenMode& mode)
{
    const std::vector<ScreenMode> modes = GetAvailableModes();
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (modes[i].size.width == mode.size.width && modes[i].size.height == mode.size.height)
        {
            m_CurrentMode = i;
            return true;
        }
    }
    return false;
}

void Screen::SetModes(std::vector<ScreenMode> modes, size_t preferred, size_t current)
{
    m_Modes = std::move(modes);
    // An index outside the list becomes 0, which keeps the lookups in the mode getters in range.
    // For an empty list, 0 picks the single mode that GetAvailableModes builds.
    m_PreferredMode = preferred < m_Modes.size() ? preferred : 0;
    m_CurrentMode = current < m_Modes.size() ? current : 0;
}

std::vector<GestureRecognizer*> Touch::GestureRecognizers() const
{
    std::vector<GestureRecognizer*> recognizers;
    // The pointers are borrowed from the view, which shares ownership of the recognizers. A touch
    // without a view has none.
    if (view)
        for (const std::shared_ptr<GestureRecognizer>& recognizer : view->GetGestureRecognizers())
            recognizers.push_back(recognizer.get());
    return recognizers;
}

namespace
{
bool g_AnimationsEnabled = true;
}

void View::SetAnimationsEnabled(bool enabled)
{
    g_AnimationsEnabled = enabled;
}

bool View::AreAnimationsEnabled()
{
    return g_AnimationsEnabled;
}

void View::AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (recognizer && std::find(m_Recognizers.begin(), m_Recognizers.end(), recognizer) == m_Recognizers.end())
        m_Recognizers.push_back(std::move(recognizer));
}

Size Screen::GetBounds() const
{
    // Swapped on each call and never stored: a 320 by 568 main screen reports 568 by 320 in
    // landscape, while external screens keep their size.
    if (this == g_Main.get() && IsLandscape(GetInterfaceOrientation()))
        return {m_PortraitPoints.height, m_PortraitPoints.width};
    return m_PortraitPoints;
}

Screen& Screen::Main()
{
    // Built on first use from the profile then current. After Reset the next call builds a new
    // one, so a changed profile takes effect only then.
    if (!g_Main)
    {
        const ScreenInfo& info = CurrentProfile().mainScreen;
        g_Main = std::make_unique<Screen>(
            "main", Size{static_cast<float>(info.widthPoints), static_cast<float>(info.heightPoints)}, info.scale,
            info.nativeScale);
    }
    return *g_Main;
}

std::vector<Screen*> Screen::Screens()
{
    std::vector<Screen*> screens{&Main()};
    for (const auto& screen : g_External)
        screens.push_back(screen.get());
    return screens;
}

Screen* Screen::Named(const std::string& name)
{
    for (Screen* screen : Screens())
        if (screen->GetName() == name)
            return screen;
    return nullptr;
}

Screen* Screen::Connect(const std::string& name, Size points, float scale)
{
    // Names are unique across the main and external screens, so Named has one answer. A name
    // already in use gives null and posts nothing.
    if (Named(name))
        return nullptr;
    g_External.push_back(std::make_unique<Screen>(name, points, scale, scale));
    Screen* screen = g_External.back().get();
    // Posted after the screen is in the list, so observers can already find it by name. The list
    // owns the screen; the returned pointer is good until Disconnect or Reset.
    NotificationCenter::Default().Post({kScreenDidConnectNotification, screen, {}});
    return screen;
}

bool Screen::Disconnect(const std::string& name)
{
    for (auto it = g_External.begin(); it != g_External.end(); ++it)
    {
        if ((*it)->GetName() != name)
            continue;
        // Posted before the erase, while the pointer in the notification still refers to a live
        // screen.
        NotificationCenter::Default().Post({kScreenDidDisconnectNotification, it->get(), {}});
        g_External.erase(it);
        return true;
    }
    return false;
}

void Screen::Reset()
{
    // The screens are freed without disconnect notifications, and pointers to them end here.
    g_External.clear();
    g_Main.reset();
    g_InterfaceOrientation = 0;
    g_DeviceOrientation = 0;
    g_OrientationNotificationBegins = 0;
}

int GetInterfaceOrientation()
{
    if (g_InterfaceOrientation == 0)
    {
        // Until an orientation is set, the profile decides; a value outside 1 to 4 there counts as
        // portrait.
        int orientation = CurrentProfile().orientation;
        return orientation >= 1 && orientation <= 4 ? orientation : kInterfacePortrait;
    }
    return g_InterfaceOrientation;
}

void SetInterfaceOrientation(int orientation)
{
    if (orientation >= 1 && orientation <= 4)
        g_InterfaceOrientation = orientation;
}

bool TouchEvent::Contains(const void* touch) const
{
    return std::find(allTouches.begin(), allTouches.end(), touch) != allTouches.end();
}

View::View(Size bounds, bool glLayer) : m_Bounds(bounds), m_Center{bounds.width * 0.5f, bounds.height * 0.5f}
{
    if (glLayer)
        m_Layer = std::make_unique<GLLayer>(this);
}

View::~View()
{
    // A view destroyed in its window leaves it; too late to tell the view, its touches
    // are dropped without an event.
    if (m_Window)
        m_Window->Detach(this);
    DetachFromSuperview();
    // Its subviews stay alive (their owners free them) but are in no view now.
    for (View* subview : m_Subviews)
        subview->m_Superview = nullptr;
    TouchInjector::Get().CancelTouchesOn(this, false);
}

void View::SetBounds(Size bounds)
{
    const Size old = m_Bounds;
    m_Bounds = bounds;
    // Setting the same size causes no layout and leaves the subviews alone. The center is not
    // touched, so a new size grows the frame evenly around it.
    if (old.width == bounds.width && old.height == bounds.height)
        return;
    m_NeedsLayout = true;
    // Subviews are resized at once, while layoutSubviews waits for LayoutIfNeeded. The loop walks
    // a copy, so a change to the list cannot upset it.
    if (m_AutoresizesSubviews)
        for (View* subview : std::vector<View*>(m_Subviews))
            subview->Autoresize(old, bounds);
}

namespace
{
// One axis of autoresizing: the superview grew by delta; the flexible parts (the
// leading margin, the length, the trailing margin) share it in proportion to their
// sizes, equally when all are empty. Returns the new leading margin and length.
void ResizeAxis(float& leading, float& length, float oldSuper, float newSuper, bool flexLeading, bool flexLength,
                bool flexTrailing)
{
    const float delta = newSuper - oldSuper;
    // The trailing margin is not returned; it is what the new leading margin and length leave
    // over. Take a superview going from 100 to 140 with leading 20, length 60 and trailing 20,
    // where length and trailing are flexible: they share 40 in the ratio 60 to 20, so the length
    // becomes 90 and the trailing margin 30.
    const float trailing = oldSuper - leading - length;
    const float parts[3] = {flexLeading ? std::max(leading, 0.0f) : 0.0f, flexLength ? std::max(length, 0.0f) : 0.0f,
                            flexTrailing ? std::max(trailing, 0.0f) : 0.0f};
    const int flexible = int(flexLeading) + int(flexLength) + int(flexTrailing);
    if (flexible == 0 || delta == 0.0f)
        return;
    const float total = parts[0] + parts[1] + parts[2];
    auto share = [&](int part, bool flex) {
        if (!flex)
            return 0.0f;
        // With nothing to be in proportion to, the growth is split evenly. The early return above
        // ensures that flexible is not zero here.
        return total > 0.0f ? delta * parts[part] / total : delta / static_cast<float>(flexible);
    };
    leading += share(0, flexLeading);
    // A shrinking superview can take away more than the length has, so it stops at zero.
    length = std::max(0.0f, length + share(1, flexLength));
}
} // namespace

void View::Autoresize(Size oldSuper, Size newSuper)
{
    const int mask = m_AutoresizingMask;
    if (mask == 0)
        return;
    Rect frame = GetFrame();
    ResizeAxis(frame.x, frame.width, oldSuper.width, newSuper.width,
               (mask & kAutoresizingFlexibleLeftMargin) != 0, (mask & kAutoresizingFlexibleWidth) != 0,
               (mask & kAutoresizingFlexibleRightMargin) != 0);
    ResizeAxis(frame.y, frame.height, oldSuper.height, newSuper.height,
               (mask & kAutoresizingFlexibleTopMargin) != 0, (mask & kAutoresizingFlexibleHeight) != 0,
               (mask & kAutoresizingFlexibleBottomMargin) != 0);
    // Goes through SetBounds, so a changed size also autoresizes this view's own subviews, and so
    // on down the tree.
    SetFrame(frame);
}

Rect View::GetFrame() const
{
    return {m_Center.x - m_Bounds.width * 0.5f, m_Center.y - m_Bounds.height * 0.5f, m_Bounds.width, m_Bounds.height};
}

void View::SetFrame(const Rect& frame)
{
    // The frame is not stored but derived from center and bounds, so both are set: {10, 20, 100,
    // 50} gives the center (60, 45).
    m_Center = {frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f};
    SetBounds({frame.width, frame.height});
}

Window* View::GetWindow() const
{
    const View* view = this;
    // Only a view added to the window itself has m_Window set, so a nested view finds its window
    // through the top of its tree.
    while (view->m_Superview)
        view = view->m_Superview;
    return view->m_Window;
}

bool View::DetachFromSuperview()
{
    if (!m_Superview)
        return false;
    std::vector<View*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
    return true;
}

void View::AddSubview(View* view)
{
    if (!view || view == this)
        return;
    // A view cannot hold one of its own superviews.
    for (const View* up = m_Superview; up; up = up->m_Superview)
        if (up == view)
            return;
    // A view has one parent at most, either a window or a superview. Leaving the window through
    // RemoveSubview also cancels the touches on the view.
    if (view->m_Window)
        view->m_Window->RemoveSubview(view);
    view->DetachFromSuperview();
    m_Subviews.push_back(view);
    view->m_Superview = this;
    view->m_NeedsLayout = true;
    m_NeedsLayout = true;
    // Only a view without a screen takes this one's; a screen set earlier is kept.
    if (!view->GetScreen())
        view->SetScreen(m_Screen);
}

void View::RemoveFromSuperview()
{
    if (m_Window)
        m_Window->RemoveSubview(this);
    else
        DetachFromSuperview();
}

void View::BringSubviewToFront(View* view)
{
    if (!view || view->m_Superview != this)
        return;
    // The end of the list is the front. Moving the entry leaves the superview link and the layout
    // flags as they are.
    m_Subviews.erase(std::remove(m_Subviews.begin(), m_Subviews.end(), view), m_Subviews.end());
    m_Subviews.push_back(view);
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a layoutSubviews that asks for another layout keeps that
        // request for the next pass. The subviews below are visited even when this view itself
        // needed no layout.
        m_NeedsLayout = false;
        layoutSubviews();
    }
    // A layoutSubviews may change the tree: walk a copy, skipping views that left it.
    const std::vector<View*> subviews = m_Subviews;
    for (View* subview : subviews)
        if (std::find(m_Subviews.begin(), m_Subviews.end(), subview) != m_Subviews.end())
            subview->LayoutIfNeeded();
}

// The base class is initialized before m_Image, so the size is read here while image still holds
// the picture. Without a picture the view gets a default size.
ImageView::ImageView(std::shared_ptr<const Image> image)
    : View(image ? Size{static_cast<float>(image->width), static_cast<float>(image->height)} : Size{}),
      m_Image(std::move(image))
{
}

std::shared_ptr<const Image> ImageWithContentsOfFile(const std::string& path)
{
    std::string bytes;
    // Null is returned for an empty path, a file that cannot be read within the size limit, and
    // data that does not decode, so callers need only one check.
    if (path.empty() || ReadFileLimited(path, kMaxImageFileBytes, bytes) != ReadResult::Ok)
        return nullptr;
    auto image = std::make_shared<Image>();
    if (!DecodeGamePicture(std::vector<uint8_t>(bytes.begin(), bytes.end()), image->width, image->height,
                           image->rgba))
        return nullptr;
    return image;
}

std::vector<std::unique_ptr<View>> LoadNibNamed(const std::string& name)
{
    std::vector<std::unique_ptr<View>> objects;
    // Only a plain file name: no folder of the bundle's or outside it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return objects;
    const std::string path = Bundle::Main().GetPath() + "/" + name + ".png";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return objects;
    // The interface file's one top-level object shows its picture (none when it is no
    // picture).
    objects.push_back(std::make_unique<ImageView>(ImageWithContentsOfFile(path)));
    return objects;
}

void View::SetContentScaleFactor(float scale)
{
    // Zero, negative and NaN values fail this test and leave the old scale in place.
    if (scale > 0.0f)
        m_ContentScale = scale;
}

void View::SetScreen(Screen* screen)
{
    m_Screen = screen;
}

Window::Window(Screen* screen) : m_Screen(screen) {}

Window::~Window()
{
    if (g_KeyWindow == this)
        g_KeyWindow = nullptr;
    // The window does not own its views. They live on, and their link is cleared so that they do
    // not point at a destroyed window.
    for (View* view : m_Subviews)
        view->m_Window = nullptr;
}

void Window::AddSubview(View* view)
{
    // Changing windows cancels the view's touches. Adding it again to the same window only goes
    // through Detach below, which moves it to the front and lets its touches go on. The view must
    // not be null.
    if (view->m_Window && view->m_Window != this)
        view->m_Window->RemoveSubview(view);
    view->DetachFromSuperview();
    Detach(view);
    m_Subviews.push_back(view);
    view->m_Window = this;
    if (!view->GetScreen())
        view->SetScreen(m_Screen);
}

bool Window::Detach(View* view)
{
    // Removes the view and its link but leaves touches alone. The view's destructor and the
    // reordering code rely on that; RemoveSubview adds the cancelling.
    auto kept = std::remove(m_Subviews.begin(), m_Subviews.end(), view);
    const bool found = kept != m_Subviews.end();
    m_Subviews.erase(kept, m_Subviews.end());
    if (found)
        view->m_Window = nullptr;
    return found;
}

void Window::RemoveSubview(View* view)
{
    // As on the phone, the fingers on a view that leaves the window are cancelled.
    if (Detach(view))
        TouchInjector::Get().CancelTouchesOn(view, true);
}

void Window::BringSubviewToFront(View* view)
{
    if (std::find(m_Subviews.begin(), m_Subviews.end(), view) == m_Subviews.end())
        return;
    // Detach clears m_Window, so the link is set again below. RemoveSubview would cancel the
    // fingers on a view that merely comes forward.
    Detach(view);
    m_Subviews.push_back(view);
    view->m_Window = this;
}

namespace
{
// Modal controllers now shown, in the order they were presented.
std::vector<ViewController*>& ShownModals()
{
    static std::vector<ViewController*> s_Modals;
    return s_Modals;
}
} // namespace

ViewController::~ViewController()
{
    std::vector<ViewController*>& shown = ShownModals();
    // The controllers hold plain pointers to each other, so both neighbours are unlinked here.
    // None of the appear or disappear methods is called.
    if (m_Presenting)
        m_Presenting->m_Presented = nullptr;
    if (m_Presented)
        m_Presented->m_Presenting = nullptr;
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
    // A controller presented by this one has lost its presenter and no longer counts as shown.
    if (m_Presented)
        shown.erase(std::remove(shown.begin(), shown.end(), m_Presented), shown.end());
}

bool ViewController::PresentViewController(ViewController* controller, bool animated, std::function<void()> completion)
{
    // A controller presents one other at a time and is itself presented by one at most. A refused
    // call changes nothing and does not run the completion.
    if (!controller || controller == this || m_Presented || controller->m_Presenting)
        return false;
    // The links and the list are updated before the callbacks, so TopModal already names the new
    // controller while they run.
    m_Presented = controller;
    controller->m_Presenting = this;
    ShownModals().push_back(controller);
    viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    viewDidDisappear(animated);
    controller->viewDidAppear(animated);
    if (completion)
        completion();
    return true;
}

void ViewController::DismissViewController(bool animated, std::function<void()> completion)
{
    // Works from either end: a controller that has presented another dismisses that one, otherwise
    // it dismisses itself. If A presents B and B presents C, calling this on B or on C removes C.
    ViewController* presenter = m_Presented ? this : m_Presenting;
    if (!presenter)
        return;
    ViewController* presented = presenter->m_Presented;
    // The links are cut before the callbacks, so the presenter is free to present again from
    // within them.
    presenter->m_Presented = nullptr;
    presented->m_Presenting = nullptr;
    std::vector<ViewController*>& shown = ShownModals();
    shown.erase(std::remove(shown.begin(), shown.end(), presented), shown.end());
    presented->viewWillDisappear(animated);
    presenter->viewWillAppear(animated);
    presented->viewDidDisappear(animated);
    presenter->viewDidAppear(animated);
    if (completion)
        completion();
}

ViewController* ViewController::TopModal()
{
    return ShownModals().empty() ? nullptr : ShownModals().back();
}

int ViewController::GetInterfaceOrientation() const
{
    // Zero means this controller was never given an orientation of its own, and the global one
    // applies.
    return m_Orientation != 0 ? m_Orientation : plat::GetInterfaceOrientation();
}

void Window::SetRootViewController(ViewController* controller)
{
    m_Root = controller;
    if (!controller)
        return;
    int mask = controller->supportedInterfaceOrientations();
    int orientation = GetInterfaceOrientation();
    // If the controller rejects the current orientation, the device's is tried, then the lowest
    // supported one. With mask 24 (orientations 3 and 4) and a current orientation of 1, a device
    // at 4 gives 4 and an unset device gives 3. A mask without any of the four leaves the current
    // one.
    if ((mask & (1 << orientation)) == 0)
    {
        int device = GetDeviceOrientation();
        if (device != 0 && (mask & (1 << device)) != 0)
            orientation = device;
        else
            for (int candidate = 1; candidate <= 4; ++candidate)
                if (mask & (1 << candidate))
                {
                    orientation = candidate;
                    break;
                }
    }
    SetInterfaceOrientation(orientation);
    controller->SetInterfaceOrientation(orientation);
    // Only a window on the main screen sizes its root view, and only after the orientation is set,
    // because the bounds depend on it.
    if (View* view = controller->GetView(); view && m_Screen == &Screen::Main())
        view->SetBounds(Screen::Main().GetBounds());
}

void Window::LayoutIfNeeded()
{
    const std::vector<View*> views = m_Subviews;
    for (View* view : views)
        if (std::find(m_Subviews.begin(), m_Subviews.end(), view) != m_Subviews.end())
            view->LayoutIfNeeded();
}

void Window::MakeKeyAndVisible()
{
    m_Hidden = false;
    g_KeyWindow = this;
}

Window* Window::Key()
{
    return g_KeyWindow;
}

namespace
{
int g_TransactionDepth = 0;
int g_TransactionsCommitted = 0;
} // namespace

void Transaction::Begin()
{
    ++g_TransactionDepth;
}

void Transaction::Commit()
{
    // A Commit without a matching Begin is ignored and not counted.
    if (g_TransactionDepth == 0)
        return;
    // Only the outermost Commit counts and lays out: after two Begins the first Commit lowers the
    // depth to 1, and the second reaches 0 and does the work once.
    if (--g_TransactionDepth == 0)
    {
        ++g_TransactionsCommitted;
        if (Window* key = Window::Key())
            key->LayoutIfNeeded();
    }
}

int Transaction::Depth()
{
    return g_TransactionDepth;
}

int Transaction::CommittedCount()
{
    return g_TransactionsCommitted;
}

void Transaction::Reset()
{
    g_TransactionDepth = 0;
    g_TransactionsCommitted = 0;
}

View* TouchTargetView()
{
    Window* window = Window::Key();
    if (!window || window->GetSubviews().empty())
        return nullptr;
    // The last subview is the front one. It takes the touch wherever the finger is, as no location
    // is compared with its frame.
    return window->GetSubviews().back();
}

void SetDeviceOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    // Stored even if the controller refuses to turn, so AttemptRotationToDeviceOrientation can try
    // again later.
    g_DeviceOrientation = orientation;
    RotateKeyWindow(orientation);
}

int GetDeviceOrientation()
{
    return g_DeviceOrientation;
}

void BeginGeneratingDeviceOrientationNotifications()
{
    ++g_OrientationNotificationBegins;
}

void EndGeneratingDeviceOrientationNotifications()
{
    // Begin and End calls nest; a surplus End stops at zero, so it cannot cancel out a later
    // Begin.
    if (g_OrientationNotificationBegins > 0)
        --g_OrientationNotificationBegins;
}

bool IsGeneratingDeviceOrientationNotifications()
{
    return g_OrientationNotificationBegins > 0;
}

void AttemptRotationToDeviceOrientation()
{
    if (g_DeviceOrientation != 0)
        RotateKeyWindow(g_DeviceOrientation);
}

TouchInjector& TouchInjector::Get()
{
    // Never destroyed, because the View destructor calls the injector and may run during static
    // destruction.
    static TouchInjector& injector = *new TouchInjector();
    return injector;
}

Touch* TouchInjector::Find(int finger)
{
    for (Finger& entry : m_Fingers)
        if (entry.id == finger)
            return entry.touch.get();
    return nullptr;
}

int TouchInjector::FingersDown() const
{
    return static_cast<int>(m_Fingers.size());
}

void TouchInjector::Deliver(Touch* touch, TouchPhase phase)
{
    // Phase and time are updated even for a touch without a view, which then gets no event.
    touch->phase = phase;
    touch->timestamp = Clock::GetMonotonicSeconds();
    TouchEvent event;
    for (const Finger& entry : m_Fingers)
        event.allTouches.push_back(entry.touch.get());
    TouchSet changed{touch};
    View* view = touch->view;
    if (!view)
        return;
    switch (phase)
    {
    case TouchPhase::Began:
        view->touchesBegan(changed, event);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        view->touchesMoved(changed, event);
        break;
    case TouchPhase::Ended:
        view->touchesEnded(changed, event);
        break;
    case TouchPhase::Cancelled:
        view->touchesCancelled(changed, event);
        break;
    }
}

void TouchInjector::Down(int finger, Point location, int tapCount)
{
    // Touches that ended earlier are freed here, so a Touch pointer from an ended or cancelled
    // event is good only until the next injected action.
    m_Ended.clear();
    // A finger that is already down is not pressed twice; the call does nothing more.
    if (Find(finger))
        return;
    auto touch = std::make_unique<Touch>();
    touch->view = TouchTargetView();
    touch->tapCount = tapCount;
    touch->location = touch->previousLocation = location;
    // Taken before the move: the Touch itself stays at its address when its unique_ptr moves, even
    // as the vector grows.
    Touch* raw = touch.get();
    m_Fingers.push_back({finger, std::move(touch)});
    Deliver(raw, TouchPhase::Began);
}

void TouchInjector::Move(int finger, Point location)
{
    m_Ended.clear();
    Touch* touch = Find(finger);
    if (!touch)
        return;
    touch->previousLocation = touch->location;
    touch->location = location;
    Deliver(touch, TouchPhase::Moved);
}

void TouchInjector::Up(int finger, Point location)
{
    m_Ended.clear();
    Touch* touch = Find(finger);
    if (!touch)
        return;
    touch->previousLocation = touch->location;
    touch->location = location;
    Retire(finger, TouchPhase::Ended);
}

void TouchInjector::Cancel(int finger)
{
    m_Ended.clear();
    if (Find(finger))
        Retire(finger, TouchPhase::Cancelled);
}

void TouchInjector::Retire(int finger, TouchPhase phase)
{
    // A retired touch is no longer among the event's touches but stays alive.
    for (auto it = m_Fingers.begin(); it != m_Fingers.end(); ++it)
        if (it->id == finger)
        {
            m_Ended.push_back(std::move(it->touch));
            m_Fingers.erase(it);
            break;
        }
    // The finger must be down when this is called, as Up and Cancel check first; otherwise m_Ended
    // could be empty here.
    Touch* retired = m_Ended.back().get();
    retired->phase = phase;
    retired->timestamp = Clock::GetMonotonicSeconds();
    TouchEvent event;
    for (const Finger& entry : m_Fingers)
        event.allTouches.push_back(entry.touch.get());
    // The lifted touch is still part of its last event, after those that remain. With fingers 1
    // and 2 down and 1 lifting, allTouches holds 2 then 1, while FingersDown already returns 1.
    event.allTouches.push_back(retired);
    if (!retired->view)
        return;
    if (phase == TouchPhase::Ended)
        retired->view->touchesEnded(TouchSet{retired}, event);
    else
        retired->view->touchesCancelled(TouchSet{retired}, event);
}

void TouchInjector::CancelTouchesOn(View* view, bool tellView)
{
    if (!view)
        return;
    // The view's touches are gathered first and reported in one call, so the view does not see
    // some of them cancelled and others still down.
    TouchSet cancelled;
    for (auto it = m_Fingers.begin(); it != m_Fingers.end();)
    {
        if (it->touch->view != view)
        {
            ++it;
            continue;
        }
        it->touch->phase = TouchPhase::Cancelled;
        it->touch->timestamp = Clock::GetMonotonicSeconds();
        cancelled.push_back(it->touch.get());
        // Ownership moves to m_Ended, so the raw pointer just stored in cancelled stays good for
        // the event below.
        m_Ended.push_back(std::move(it->touch));
        it = m_Fingers.erase(it);
    }
    if (tellView && !cancelled.empty())
    {
        TouchEvent event;
        for (const Finger& entry : m_Fingers)
            event.allTouches.push_back(entry.touch.get());
        event.allTouches.insert(event.allTouches.end(), cancelled.begin(), cancelled.end());
        // The touches still name their view during this call; the links are cleared only
        // afterwards.
        view->touchesCancelled(cancelled, event);
    }
    // Ended touches stay alive for their identity, but never point at a view that may go.
    for (const std::unique_ptr<Touch>& touch : m_Ended)
        if (touch->view == view)
            touch->view = nullptr;
}

void TouchInjector::Reset()
{
    // Touches are dropped without a cancelled event, and pointers to them end here.
    m_Fingers.clear();
    m_Ended.clear();
}
} // namespace plat
