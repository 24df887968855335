#pragma once
// Screens, views, view controllers and windows: the parts of the phone's interface
// kit that the shell's display, view and touch code use. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class GLLayer;
class View;
class Window;
struct Image;

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

// A rectangle: origin and size, in points.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// A 2D affine transform as the platform keeps it: x' = a x + c y + tx,
// y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static AffineTransform Rotation(double angle);
    // first, then second.
    static AffineTransform Concat(const AffineTransform& first, const AffineTransform& second);
    // The identity for a transform that cannot be inverted.
    AffineTransform Inverted() const;
};

// Interface orientations carry the engine's numbers 1..4; the mask bit of
// orientation n is 1 << n.
enum InterfaceOrientation
{
    kInterfacePortrait = 1,
    kInterfacePortraitUpsideDown = 2,
    kInterfaceLandscapeLeft = 3,
    kInterfaceLandscapeRight = 4,
};

// A display mode of a screen: its size in pixels (portrait for the main screen).
struct ScreenMode
{
    Size size;
    float pixelAspectRatio = 1.0f;
};

// A screen: its bounds in points for the current interface orientation, its scale
// and native scale, its modes and overscan compensation. The main screen follows the device profile; external screens
// come and go with Screen::Connect and Screen::Disconnect.
class Screen
{
public:
    Screen(std::string name, Size portraitPoints, float scale, float nativeScale);

    const std::string& GetName() const { return m_Name; }
    // Portrait size for orientations 1 and 2, swapped for 3 and 4 (main screen).
    Size GetBounds() const;
    float GetScale() const { return m_Scale; }
    float GetNativeScale() const { return m_NativeScale; }
    void SetPortraitSize(Size points) { m_PortraitPoints = points; }

    // Modes: one by default, the portrait bounds in pixels, preferred and current.
    // The current mode's size follows the interface orientation on the main screen,
    // as the bounds do.
    std::vector<ScreenMode> GetAvailableModes() const;
    ScreenMode GetPreferredMode() const;
    ScreenMode GetCurrentMode() const;
    // Chooses the current mode: false (nothing changes) for a mode of another size.
    bool SetCurrentMode(const ScreenMode& mode);
    // Replaces the modes (tests, scripted screens); indices out of range select 0.
    void SetModes(std::vector<ScreenMode> modes, size_t preferred, size_t current);
    // 0 scale, 1 insets, 2 none; recorded, nothing is drawn differently.
    int GetOverscanCompensation() const { return m_OverscanCompensation; }
    void SetOverscanCompensation(int compensation) { m_OverscanCompensation = compensation; }

    // The main screen, made from the current profile on first use.
    static Screen& Main();
    // Every connected screen, the main screen first.
    static std::vector<Screen*> Screens();
    // A new external screen (posts kScreenDidConnect); null when the name is taken.
    static Screen* Connect(const std::string& name, Size points, float scale);
    // Posts kScreenDidDisconnect, then forgets the screen. False for an unknown name.
    static bool Disconnect(const std::string& name);
    static Screen* Named(const std::string& name);
    // Back to the main screen alone, rebuilt from the profile (tests).
    static void Reset();

private:
    std::string m_Name;
    Size m_PortraitPoints;
    float m_Scale;
    float m_NativeScale;
    std::vector<ScreenMode> m_Modes; // empty: the one default mode
    size_t m_PreferredMode = 0;
    size_t m_CurrentMode = 0;
    int m_OverscanCompensation = 0;
};

inline constexpr const char* kScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

// The current interface orientation (the status bar's), 1..4.
int GetInterfaceOrientation();
void SetInterfaceOrientation(int orientation);

enum class TouchPhase
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

// One finger, followed from its first event to its end. Locations are in points of
// the touched view with the origin at the top left; every view of a window shares
// the window's coordinates here.
// A gesture recognizer attached to a view: its class name ("UIPinchGestureRecognizer",
// "UITapGestureRecognizer", or a subclass's own name) and its enabled flag, recorded;
// the stand-in recognizes no gestures.
class GestureRecognizer
{
public:
    explicit GestureRecognizer(std::string className) : m_ClassName(std::move(className)) {}
    const std::string& ClassName() const { return m_ClassName; }
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    std::string m_ClassName;
    bool m_Enabled = true;
};
inline constexpr const char* kPinchGestureRecognizerClass = "UIPinchGestureRecognizer";

struct Touch
{
    TouchPhase phase = TouchPhase::Began;
    double timestamp = 0.0;
    int tapCount = 1;
    View* view = nullptr;
    Point location;
    Point previousLocation;

    Point LocationInView(const View*) const { return location; }
    Point PreviousLocationInView(const View*) const { return previousLocation; }
    // The recognizers that receive the touch: those of its view.
    std::vector<GestureRecognizer*> GestureRecognizers() const;
};

// The event a set of changed touches arrives with: every touch still on the screen.
struct TouchEvent
{
    std::vector<const Touch*> allTouches;

    bool Contains(const void* touch) const;
};

using TouchSet = std::vector<const Touch*>;

// Autoresizing mask bits (a subview's answer to a change of its superview's bounds).
enum AutoresizingMask
{
    kAutoresizingFlexibleLeftMargin = 1,
    kAutoresizingFlexibleWidth = 2,
    kAutoresizingFlexibleRightMargin = 4,
    kAutoresizingFlexibleTopMargin = 8,
    kAutoresizingFlexibleHeight = 16,
    kAutoresizingFlexibleBottomMargin = 32,
};

// The accessibility trait of a view that takes touches directly (a game's surface).
inline constexpr uint64_t kAccessibilityTraitAllowsDirectInteraction = 8192;

// A view: bounds in points, a centre in its superview, a content scale factor, its
// subviews and, for views whose class draws with OpenGL ES, a GL layer whose backing
// size follows the bounds and the scale. A view is in at most one place: a window's
// subviews or another view's. Views do not own their subviews.
class View
{
public:
    explicit View(Size bounds, bool glLayer = false);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Size GetBounds() const { return m_Bounds; }
    // Sets the bounds; a change of size marks the view for layout and, while
    // autoresizesSubviews is on, resizes the subviews by their autoresizing masks.
    // layoutSubviews runs when the window lays out (each host pass, a rotation) or
    // when called.
    void SetBounds(Size bounds);
    // The centre in the superview's coordinates (the middle of the bounds at first).
    Point GetCenter() const { return m_Center; }
    void SetCenter(Point center) { m_Center = center; }
    // The frame in the superview's coordinates: the bounds' size about the centre
    // (the transform is not applied). Setting it sets both.
    Rect GetFrame() const;
    void SetFrame(const Rect& frame);

    // The subview tree: a subview added is put in front of the others (taken out of
    // where it was first); it and this view are marked for layout. Adding a view to
    // itself or to one of its own subviews does nothing.
    void AddSubview(View* view);
    // Out of the superview or the window (the window's fingers on it are cancelled).
    void RemoveFromSuperview();
    void BringSubviewToFront(View* view);
    View* GetSuperview() const { return m_Superview; }
    // Back to front: the last is in front.
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }
    // The window the view is in, directly or through its superviews; null when none.
    Window* GetWindow() const;
    // Whether a change of the bounds resizes the subviews (on at first, as the
    // platform's views are).
    bool GetAutoresizesSubviews() const { return m_AutoresizesSubviews; }
    void SetAutoresizesSubviews(bool autoresizes) { m_AutoresizesSubviews = autoresizes; }
    // Layout: marked views run layoutSubviews on the next layout pass, the view
    // before its subviews.
    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    void LayoutIfNeeded();

    // Accessibility (recorded): whether the view is an element and its traits.
    bool IsAccessibilityElement() const { return m_AccessibilityElement; }
    void SetIsAccessibilityElement(bool element) { m_AccessibilityElement = element; }
    uint64_t GetAccessibilityTraits() const { return m_AccessibilityTraits; }
    void SetAccessibilityTraits(uint64_t traits) { m_AccessibilityTraits = traits; }
    float GetContentScaleFactor() const { return m_ContentScale; }
    void SetContentScaleFactor(float scale);
    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    void SetExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }
    int GetAutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    // The transform the view is drawn with about its centre (the identity at first).
    const AffineTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const AffineTransform& transform) { m_Transform = transform; }
    // The GL layer, or null for a plain view.
    GLLayer* GetLayer() const { return m_Layer.get(); }
    // The screen the view's window is on (the main screen until set).
    void SetScreen(Screen* screen);
    Screen* GetScreen() const { return m_Screen; }
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // Whether view changes animate (one switch for every view, on at start); recorded,
    // the stand-in draws no animations.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();
    void AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& GetGestureRecognizers() const { return m_Recognizers; }

    virtual void layoutSubviews() {}
    virtual void touchesBegan(const TouchSet&, const TouchEvent&) {}
    virtual void touchesMoved(const TouchSet&, const TouchEvent&) {}
    virtual void touchesEnded(const TouchSet&, const TouchEvent&) {}
    virtual void touchesCancelled(const TouchSet&, const TouchEvent&) {}

private:
    friend class Window;
    // Out of the superview's list, nothing else; false when it has none.
    bool DetachFromSuperview();
    void Autoresize(Size oldSuperBounds, Size newSuperBounds);

    Size m_Bounds;
    Point m_Center;
    View* m_Superview = nullptr;
    std::vector<View*> m_Subviews;
    bool m_AutoresizesSubviews = true;
    bool m_NeedsLayout = false;
    bool m_AccessibilityElement = false;
    uint64_t m_AccessibilityTraits = 0;
    float m_ContentScale = 1.0f;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    int m_AutoresizingMask = 0;
    AffineTransform m_Transform;
    std::unique_ptr<GLLayer> m_Layer;
    Screen* m_Screen = nullptr;
    std::string m_Name;
    Window* m_Window = nullptr; // the window it is a subview of
    std::vector<std::shared_ptr<GestureRecognizer>> m_Recognizers;
};

// A view showing a picture (the platform's image view). Made with a picture, its
// bounds are the picture's size (one point a pixel).
class ImageView : public View
{
public:
    explicit ImageView(std::shared_ptr<const Image> image);
    // A view of those bounds showing nothing.
    explicit ImageView(Size bounds) : View(bounds) {}
    const std::shared_ptr<const Image>& GetImage() const { return m_Image; }
    void SetImage(std::shared_ptr<const Image> image) { m_Image = std::move(image); }

private:
    std::shared_ptr<const Image> m_Image;
};

// Largest picture file read by ImageWithContentsOfFile.
inline constexpr size_t kMaxImageFileBytes = 64u << 20;
// The picture of a PNG file (the platform's imageWithContentsOfFile:), null when the
// file is missing, larger than kMaxImageFileBytes or no picture (PNG, at most 4096
// pixels a side).
std::shared_ptr<const Image> ImageWithContentsOfFile(const std::string& path);

// Loads the interface file of that name from the main bundle (the platform's
// loadNibNamed:owner:options: without owner or options) and returns its top-level
// objects. The host's interface files are pictures: "<name>.png" in the bundle is one
// top-level image view showing it. Empty when the bundle has no such picture.
std::vector<std::unique_ptr<View>> LoadNibNamed(const std::string& name);

// A view controller: which orientations it supports and the rotation callbacks.
class ViewController
{
public:
    // A controller destroyed while presented or presenting leaves the chain.
    virtual ~ViewController();

    View* GetView() const { return m_View; }
    void SetView(View* view) { m_View = view; }
    // The interface orientation the controller shows (the current one until set).
    int GetInterfaceOrientation() const;
    void SetInterfaceOrientation(int orientation) { m_Orientation = orientation; }
    // The view lays out under the status bar (recorded).
    bool WantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    void SetWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }

    // Mask of 1 << orientation; 30 (all four) by default.
    virtual int supportedInterfaceOrientations() const { return 30; }
    virtual bool shouldAutorotate() const { return true; }
    // What systems below 6.0 ask instead of the two above; by default their answer.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const
    {
        return (supportedInterfaceOrientations() & (1 << orientation)) != 0 && shouldAutorotate();
    }
    virtual void willRotateToInterfaceOrientation(int, double) {}
    virtual void didRotateFromInterfaceOrientation(int) {}
    // Touches that reach the controller as a responder (the default takes none).
    virtual void touchesBegan(const TouchSet&, const TouchEvent&) {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

    // Modal presentation: the presenter's view disappears (will, did), the presented
    // controller's appears (will, did), then the completion runs. A controller shows
    // one modal controller at a time: presenting while one is shown, or presenting a
    // controller that is already shown, does nothing and returns false.
    bool PresentViewController(ViewController* controller, bool animated, std::function<void()> completion = {});
    // Dismisses the controller this one presents, or this one when it is presented:
    // the presented controller disappears, the presenter appears, then the completion.
    // Nothing when neither.
    void DismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* GetPresentedViewController() const { return m_Presented; }
    ViewController* GetPresentingViewController() const { return m_Presenting; }
    // The person closes a modal controller (the script's "dismiss"): a stand-in for a
    // system view calls its delegate's finish here; by default it dismisses itself.
    virtual void UserDismiss() { DismissViewController(true); }
    // The modal controller shown last and still shown, or null.
    static ViewController* TopModal();

private:
    View* m_View = nullptr;
    int m_Orientation = 0;
    bool m_WantsFullScreenLayout = false;
    ViewController* m_Presented = nullptr;
    ViewController* m_Presenting = nullptr;
};

// A window on a screen with its root view controller. The key window receives the
// host's touches and rotations.
class Window
{
public:
    explicit Window(Screen* screen);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    // Subviews in front-to-back order of addition; the last is in front.
    void AddSubview(View* view);
    // Takes the view out of the window; the fingers on it are cancelled (the view hears
    // touchesCancelled) and their later moves and ends reach no view.
    void RemoveSubview(View* view);
    void BringSubviewToFront(View* view);
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }
    ViewController* GetRootViewController() const { return m_Root; }
    // A root controller that does not support the current interface orientation turns
    // the interface to one it does (the device's when it can, else the lowest); its
    // view then takes the main screen's bounds for that orientation.
    void SetRootViewController(ViewController* controller);
    void MakeKeyAndVisible();
    // The layout pass: every view of the window marked for layout runs
    // layoutSubviews (the host runs it for the key window at the end of each pass).
    void LayoutIfNeeded();
    // Red, green, blue and alpha from 0 to 1; recorded (clear at first).
    void SetBackgroundColor(float r, float g, float b, float a) { m_Background = {r, g, b, a}; }
    std::array<float, 4> GetBackgroundColor() const { return m_Background; }

    // The key window, or null.
    static Window* Key();

private:
    friend class View;
    // Out of the subview list without touching the fingers on it; false when absent.
    bool Detach(View* view);

    Screen* m_Screen;
    bool m_Hidden = true;
    std::array<float, 4> m_Background{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<View*> m_Subviews;
    ViewController* m_Root = nullptr;
};

// Groups of view changes that the platform shows together (its animation transactions).
// The stand-in draws no animations: it counts the groups, and a commit lays out the key
// window's views when the outermost group closes.
class Transaction
{
public:
    static void Begin();
    // Closes the innermost group; nothing without one.
    static void Commit();
    static int Depth();
    // Outermost groups committed so far.
    static int CommittedCount();
    // No group open, none counted (tests).
    static void Reset();
};

// The front-most view of the key window, which receives the host's touches: the root
// view controller's view when it is in the window, else the top subview; null when
// there is no key window or it has no view.
View* TouchTargetView();

// The device was turned: the key window's root controller rotates to it when it
// supports the orientation and allows autorotation. Rotating means: will-rotate, the
// screen's and the root view's bounds follow the orientation, layoutSubviews on the
// root view, the interface orientation changes, did-rotate.
void SetDeviceOrientation(int orientation);
int GetDeviceOrientation();
// Device-orientation notifications, as the platform counts them: each begin needs an
// end; the device generates them while more begins than ends were made.
void BeginGeneratingDeviceOrientationNotifications();
void EndGeneratingDeviceOrientationNotifications();
bool IsGeneratingDeviceOrientationNotifications();
// Rotates the key window's root controller to the device orientation when it now
// supports it (the platform's attemptRotationToDeviceOrientation).
void AttemptRotationToDeviceOrientation();

// The host's finger injection: fingers by id, locations in points of the touch
// target view with a top-left origin. Each call delivers one event to the view.
class TouchInjector
{
public:
    static TouchInjector& Get();

    void Down(int finger, Point location, int tapCount = 1);
    void Move(int finger, Point location);
    void Up(int finger, Point location);
    void Cancel(int finger);
    // Every finger lifted (without events), touches forgotten (tests).
    void Reset();
    // The view leaves the window or is destroyed: each finger on it is cancelled and
    // forgotten, so no touch keeps pointing at it. With tellView the view hears
    // touchesCancelled first; a view being destroyed is not told.
    void CancelTouchesOn(View* view, bool tellView);
    int FingersDown() const;

private:
    struct Finger
    {
        int id;
        std::unique_ptr<Touch> touch;
    };
    Touch* Find(int finger);
    void Deliver(Touch* touch, TouchPhase phase);
    // Takes the finger's touch out of the live set with its last phase (Ended or
    // Cancelled) and tells its view.
    void Retire(int finger, TouchPhase phase);

    std::vector<Finger> m_Fingers;
    std::vector<std::unique_ptr<Touch>> m_Ended; // kept alive until the next event
};
} // namespace plat
