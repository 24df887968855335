/*
 * Plays a movie full screen while the engine is paused. Constructing a MoviePlayerContext marks a
 * movie as playing, pauses the engine and posts the real start to the main queue, where the view
 * controller is built, observed and presented. The movie's end, leaving full screen, a cancelling
 * touch and StopCurrentMovie() all converge on finish(), which dismisses the controller. That
 * dismissal leads to viewDidDisappear(), which resumes the engine, so finish() makes no resume
 * call of its own.
 */
#include "Classes/Vanta/FullScreenVideoPlayer.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/notify.h"
#include "plat/queue.h"
#include "runtime/player/PlayerStartup.h"

namespace
{
// True from the constructor to the last line of finish(), so it is still true while the dismissal
// resumes the engine.
bool g_Playing = false;
// Not owned. A context clears it only while it points at that context, so one that ends late
// cannot wipe out a newer one.
MoviePlayerContext* g_Current = nullptr;
bool g_ControllerInitialized = false;

void PauseEngine()
{
    ChangePlayerPauseState(2);
}

void ResumeEngine()
{
    SetPlayerPausedFromShell(false);
}

// The game's root view controller presents the movie; before the view hierarchy
// exists, the key window's root controller.
plat::ViewController* MoviePresenter()
{
    // Looked up afresh for presenting and for dismissing; both callers test the result for null.
    if (VantaViewControllerBase* root = GetShellRootViewController())
        return root;
    plat::Window* window = plat::Window::Key();
    return window ? window->GetRootViewController() : nullptr;
}

void (*g_Pause)() = &PauseEngine;
void (*g_Resume)() = &ResumeEngine;
} // namespace

void SetMovieEnginePauseHooksForTests(void (*pause)(), void (*resume)())
{
    g_Pause = pause ? pause : &PauseEngine;
    g_Resume = resume ? resume : &ResumeEngine;
}

void VantaVideoViewController::Initialize()
{
    // The autorotation answers are the game controllers' (below): nothing to add at
    // run time, once per process.
    g_ControllerInitialized = true;
}

int VantaVideoViewController::supportedInterfaceOrientations() const
{
    return SupportedOrientationsImpl();
}

void VantaVideoViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    if (VantaView* view = GetShellVantaView())
        view->willRotateTo(InterfaceOrientationToScreenOrientation(orientation));
}

void VantaVideoViewController::didRotateFromInterfaceOrientation(int)
{
    if (VantaViewControllerBase* root = GetShellRootViewController())
        if (plat::View* view = root->GetView())
            view->layoutSubviews();
    if (VantaView* view = GetShellVantaView())
        view->didRotate();
}

void VantaVideoViewController::touchesBegan(const plat::TouchSet& touches, const plat::TouchEvent&)
{
    for (const plat::Touch* touch : touches)
    {
        if (!touch)
            continue;
        // The class name must match exactly, so a recognizer of a similarly named class stays on.
        for (plat::GestureRecognizer* recognizer : touch->GestureRecognizers())
            if (recognizer->IsEnabled() && recognizer->ClassName() == plat::kPinchGestureRecognizerClass)
                recognizer->SetEnabled(false);
    }
}

void VantaVideoViewController::viewDidDisappear(bool animated)
{
    plat::MoviePlayerViewController::viewDidDisappear(animated);
    g_Resume();
}

void CancelMovieView::touchesEnded(const plat::TouchSet&, const plat::TouchEvent&)
{
    // Off the window first, then the movie ends.
    if (m_Window)
        m_Window->RemoveSubview(this);
    // stop() runs finish(), which destroys this view: the pointer is cleared beforehand, and no
    // member may be touched after that call.
    m_Window = nullptr;
    if (moviePlayerContext)
        moviePlayerContext->stop();
}

bool MoviePlayerContext::isPlaying()
{
    return g_Playing;
}

MoviePlayerContext* MoviePlayerContext::currentPlayingContext()
{
    return g_Current;
}

MoviePlayerContext::MoviePlayerContext(const std::string& url, MovieColor backgroundColor, int movieControlMode,
                                       int scalingMode, bool cancelOnTouch)
    : m_MovieControlMode(movieControlMode), m_BackgroundColor(backgroundColor), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    g_Playing = true;
    g_Current = this;
    g_Pause();
    // The posted task can outlive the context. It holds only a weak reference to m_Alive, which
    // expires with the context, and then leaves `this` alone.
    std::weak_ptr<bool> alive = m_Alive;
    plat::MainQueue::Get().Post([this, alive, url] {
        if (!alive.expired())
            actuallyStartTheMovie(url);
    });
}

MoviePlayerContext::~MoviePlayerContext()
{
    if (m_MovieController)
        finish();
    if (g_Current == this)
        g_Current = nullptr;
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    plat::ViewController* root = MoviePresenter();
    VantaVideoViewController::Initialize();
    if (!plat::MoviePlayerViewController::CanShow(url))
    {
        // No controller can be made: nothing is shown. Rather than leave the engine
        // paused for good, the movie ends here and the engine goes on.
        finish();
        // With no controller there is no viewDidDisappear() to resume the engine, so it is done
        // here.
        g_Resume();
        return;
    }
    m_MovieController = std::make_unique<VantaVideoViewController>(url);
    m_MoviePlayer = m_MovieController->GetMoviePlayer();
    m_MoviePlayer->SetBackgroundColor(m_BackgroundColor.r, m_BackgroundColor.g, m_BackgroundColor.b,
                                      m_BackgroundColor.a);
    m_MoviePlayer->SetControlStyle(m_MovieControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);

    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    std::weak_ptr<bool> alive = m_Alive;
    // Shared by the playback-finished and the left-full-screen notifications: whichever comes
    // first ends the movie, and finish() removes both observers.
    auto ended = [this, alive](const plat::Notification&) {
        if (!alive.expired())
            moviePlayBackDidFinish();
    };
    m_FinishObserver = center.AddObserver(plat::kMoviePlayerPlaybackDidFinishNotification, m_MoviePlayer, ended);
    m_ExitObserver = center.AddObserver(plat::kMoviePlayerDidExitFullscreenNotification, m_MoviePlayer, ended);
    // A change of audio route starts playback again. Where this is not registered the id stays -1,
    // and finish() skips its removal.
    if (SystemVersion60OrNewer)
        m_RouteObserver = center.AddObserver(plat::kAudioRouteChangeNotification, nullptr,
                                             [this, alive](const plat::Notification&) {
                                                 if (!alive.expired() && m_MoviePlayer)
                                                     m_MoviePlayer->Play();
                                             });
    if (root)
        root->PresentViewController(m_MovieController.get(), true);
    if (m_CancelOnTouch)
    {
        plat::Window* window = plat::Window::Key();
        plat::Size frame = window && window->GetScreen() ? window->GetScreen()->GetBounds() : plat::Size{};
        // The context owns this view and the window only shows it, so finish() takes it out of
        // m_AuxWindow before releasing it.
        m_AuxView = std::make_unique<CancelMovieView>(frame, window);
        m_AuxView->moviePlayerContext = this;
        if (window)
            window->AddSubview(m_AuxView.get());
        m_AuxWindow = window;
    }
}

void MoviePlayerContext::moviePlayBackDidFinish()
{
    finish();
    // Only ends reported by the player get here; stop() goes straight to finish() and leaves the
    // status bar as it is. Without the key the bar is shown.
    plat::Application::Shared().SetStatusBarHidden(
        plat::Bundle::Main().InfoBool("UIStatusBarHidden").value_or(false));
}

// Can run again: the pointers that guard each part are null by then. The cancel view goes first
// because the dismissal further down resumes the engine.
void MoviePlayerContext::finish()
{
    if (g_Current == this)
        g_Current = nullptr;
    if (m_AuxView)
    {
        if (m_AuxWindow)
            m_AuxWindow->RemoveSubview(m_AuxView.get());
        m_AuxView.reset();
        m_AuxWindow = nullptr;
    }
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    if (m_MoviePlayer)
    {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        center.RemoveObserver(m_FinishObserver);
        center.RemoveObserver(m_ExitObserver);
        if (m_RouteObserver >= 0)
            center.RemoveObserver(m_RouteObserver);
        m_FinishObserver = m_ExitObserver = m_RouteObserver = -1;
    }
    if (m_MovieController)
    {
        // The controller must still exist here, since dismissing it calls its viewDidDisappear().
        // m_MoviePlayer came from it and is cleared with it.
        if (plat::ViewController* root = MoviePresenter())
            root->DismissViewController(true);
        m_MovieController.reset();
        m_MoviePlayer = nullptr;
    }
    g_Playing = false;
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}
