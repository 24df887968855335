#pragma once
// A movie played full screen: a movie view controller presented by the game's root
// view controller, optionally a transparent view over the window that ends the movie
// on a touch. The engine is paused from the start and resumes when the movie's view
// has disappeared. Main thread only.
#include "plat/media.h"
#include "plat/view.h"

#include <memory>
#include <string>

class MoviePlayerContext;

// The movie's view controller: the game's autorotation answers, rotations passed to
// the game view, the engine resumed when its view has disappeared.
class VantaVideoViewController : public plat::MoviePlayerViewController
{
public:
    explicit VantaVideoViewController(const std::string& url) : plat::MoviePlayerViewController(url) {}
    static void Initialize();
    int supportedInterfaceOrientations() const override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;
    // Pinching would zoom the movie: every enabled pinch recognizer of the touches is
    // switched off; the touches go no further.
    void touchesBegan(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    void viewDidDisappear(bool animated) override;
};

// A transparent view over the window: a touch ends the movie.
class CancelMovieView : public plat::View
{
public:
    CancelMovieView(plat::Size bounds, plat::Window* window) : plat::View(bounds), m_Window(window) {}
    void touchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    MoviePlayerContext* moviePlayerContext = nullptr;

private:
    plat::Window* m_Window;
};

struct MovieColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

class MoviePlayerContext
{
public:
    // Starts the movie: playing at once, the engine paused, the movie shown on the next
    // pass of the main queue.
    MoviePlayerContext(const std::string& url, MovieColor backgroundColor, int movieControlMode, int scalingMode,
                       bool cancelOnTouch);
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();
    void stop() { finish(); }

    VantaVideoViewController* movieController() const { return m_MovieController.get(); }
    plat::MoviePlayer* moviePlayer() const { return m_MoviePlayer; }
    CancelMovieView* auxView() const { return m_AuxView.get(); }

private:
    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish();
    void finish();

    plat::MoviePlayer* m_MoviePlayer = nullptr;
    std::unique_ptr<VantaVideoViewController> m_MovieController;
    std::unique_ptr<CancelMovieView> m_AuxView;
    plat::Window* m_AuxWindow = nullptr;
    int m_MovieControlMode = 0;
    MovieColor m_BackgroundColor;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    int m_FinishObserver = -1;
    int m_ExitObserver = -1;
    int m_RouteObserver = -1;
    std::shared_ptr<bool> m_Alive;
};

// Stops the movie that plays, if any (the application's resign).
void StopCurrentMovie();
// How the movie pauses and resumes the engine (tests record them; null restores the
// engine's own calls).
void SetMovieEnginePauseHooksForTests(void (*pause)(), void (*resume)());
