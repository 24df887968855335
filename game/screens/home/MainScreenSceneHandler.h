#pragma once
// The home screen's handler on the "MainScreen" level, as far as it is built here:
// when the level starts it opens the status bar and then, once per run, fetches the
// news and shows them; it keeps the unread-news count the news popup reports.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MainScreenSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MainScreenSceneHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // The news were fetched in this run.
        objrt::Bool s_newsShown;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MainScreenSceneHandler>(); }

    int32_t m_newsCounter;
    int32_t m_selectedChapter;

    void Start();
    // Fetches the news and opens the news popup with the answer's list and time.
    void FetchDataAndShowNews();
    void FetchNewsCompleted(Args param);
    void SetNewsCounterLabel(int32_t count) { m_newsCounter = count; }
    // The main map of the chapter given as element 0.
    void OnChangeLevelSelect(Args param);
    void OnInboxClicked();
};
}
