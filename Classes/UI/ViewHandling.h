#pragma once
// The view hierarchy of the application delegate around the game view, and the
// orientation logic: automatic rotation within the orientations the game allows, or
// one orientation forced by the engine. Main thread only.
#include "plat/view.h"

#include <memory>

class VantaView;

// The root view controllers.
class VantaViewControllerBase : public plat::ViewController
{
public:
    VantaViewControllerBase();
    void assignVantaView(VantaView* view) { m_VantaView = view; }
    VantaView* vantaView() const { return m_VantaView; }

    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;

private:
    VantaView* m_VantaView = nullptr;
};

// The autorotating controller: the mask of the orientations the engine allows.
class VantaDefaultViewController : public VantaViewControllerBase
{
public:
    int supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;
};

// A controller locked to one orientation.
class VantaOrientationLockedViewController : public VantaViewControllerBase
{
public:
    explicit VantaOrientationLockedViewController(int orientation) : m_Orientation(orientation) {}
    int supportedInterfaceOrientations() const override { return 1 << m_Orientation; }
    int lockedOrientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

// The mask the autorotating controllers answer: with AutoRotation requested the
// enabled autorotation bits as interface mask bits; a fixed orientation 1..4 gives
// 1 << orientation; anything else 2.
int SupportedOrientationsImpl();
// Always YES.
bool ShouldAutorotateImpl();
// What systems below 6.0 ask: with AutoRotation requested, whether the orientation's
// autorotation bit is enabled; otherwise whether it is the requested orientation.
bool LegacyShouldAutorotateImpl(int orientation);
// The status bar from the bundle's information file: "UIStatusBarHidden" (hidden when
// absent) and "UIStatusBarStyle" (1 for the two black styles, else 0). Each is read
// once per process and kept.
bool StatusBarHiddenImpl();
int StatusBarStyleImpl();
// Forgets the kept status-bar answers (tests that change the bundle).
void ResetStatusBarCacheForTests();

// The application delegate's view handling.
class ViewHandling
{
public:
    static ViewHandling& Get();
    virtual ~ViewHandling() = default;

    std::unique_ptr<plat::View> initVantaView();
    // A new game view made from the main screen.
    virtual std::unique_ptr<VantaView> initVantaViewImpl();
    void createViewHierarchy();
    // Assigns the root view (the game view) and the root view controller; a variant of
    // the delegate may build another hierarchy, but must assign both.
    virtual void createViewHierarchyImpl();
    // Hides the loading indicator and removes the launch screen.
    void releaseViewHierarchy();
    std::unique_ptr<VantaViewControllerBase> createRootViewController();
    std::unique_ptr<VantaViewControllerBase> createAutorotatingVantaViewController();
    std::unique_ptr<VantaViewControllerBase> createVantaViewControllerForOrientation(int orientation);
    void showGameUI();
    void orientVanta(int orientation);
    void updateOrientationFromController(plat::ViewController* controller);
    void checkOrientationRequest();
    void onForcedOrientation(int orientation);
    void transitionToViewController(std::unique_ptr<VantaViewControllerBase> controller);

    VantaView* vantaView() const { return m_VantaView; }
    plat::View* rootView() const { return m_RootView; }
    VantaViewControllerBase* rootViewController() const { return m_RootController.get(); }
    plat::Window* window() const { return m_Window; }

    // Back to the state at process start (tests).
    void Reset();

protected:
    VantaView* m_VantaView = nullptr;
    plat::Window* m_Window = nullptr;
    plat::View* m_RootView = nullptr;
    std::unique_ptr<VantaViewControllerBase> m_RootController;
    std::unique_ptr<VantaViewControllerBase> m_PreviousController;
};

// The game view made for the main display (the main display connection calls it).
std::unique_ptr<plat::View> InitVantaView();
VantaView* GetShellVantaView();
// The application delegate's root view controller (null before the view hierarchy).
VantaViewControllerBase* GetShellRootViewController();
// The game view's content orientation (0 without a game view).
int VantaCurrentOrientation();
// The platform's attempt to rotate to the device orientation; the screen manager
// calls it when an autorotation permission changes.
void RequestRotationToDeviceOrientation();

// Installs the display, view, surface and touch hooks of the shell (process entry).
void InstallDisplayShellHooks();
