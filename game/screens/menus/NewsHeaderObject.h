#pragma once
// A header row of the news popup: the item's icon, title, a "new" mark while the
// player has not read it, a time-left label and a selection frame. Tapping it marks
// the item read and tells the popup through a static event.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class NewsData;
class UILabel;
class UITexture;

class NewsHeaderObject : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsHeaderObject, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised with the news id when a row is tapped.
        objrt::Ref<UlviAction> OnNewsHeaderObjectClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NewsHeaderObject>(); }

    objrt::Ref<NewsData> m_newsData;
    objrt::Ref<UITexture> m_iconTexture;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_timeLabel;
    objrt::Ref<VantaEngine::GameObject> m_selectedFrame;
    objrt::Ref<UILabel> m_newLabel;
    // Selected or UnSelected has set the frame (a row the popup selects in the frame it
    // makes the row keeps that choice through its Start).
    objrt::Bool m_selectionSet;

    // The selection frame hidden, unless the row was selected or unselected before.
    void Start();
    // The item's title, time left and "new" mark, and its icon from the news banners.
    void Init(objrt::Ref<NewsData> newsData, double currentTime);
    // Days and hours, or hours and minutes, left, in green; the expired text in red.
    void UpdateTimeLabel(double currentTime);
    void Selected();
    void UnSelected();
    void HideNewLabel();
    objrt::Ref<NewsData> get_GetNewsData() { return m_newsData; }
    // The row's button: a new item is marked read and reported, then the event is raised.
    void OnButtonClicked(objrt::Ref<System::Object> sender);
};
}
