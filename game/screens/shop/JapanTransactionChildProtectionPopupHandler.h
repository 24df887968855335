#pragma once
// The date of birth asked before a first store purchase on a Japanese device: a
// page of cautionary notes, then the year, month and day, checked as a calendar
// date and sent with the gem listing request; the answer records the player's age.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;

class JapanTransactionChildProtectionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JapanTransactionChildProtectionPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_confirmBtnLabel;
    objrt::Ref<UILabel> m_cancelBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelPage1Message;
    objrt::Ref<UILabel> m_labelPage2Message;
    objrt::Ref<UILabel> m_labelDOB;
    objrt::Ref<UILabel> m_labelYear;
    objrt::Ref<UILabel> m_labelMonth;
    objrt::Ref<UILabel> m_labelDay;
    objrt::Ref<UILabel> m_inputYear;
    objrt::Ref<UILabel> m_inputMonth;
    objrt::Ref<UILabel> m_inputDay;
    objrt::Ref<VantaEngine::GameObject> m_page1panel;
    objrt::Ref<VantaEngine::GameObject> m_page2panel;
    int32_t m_currentPage;

    void ctor();
    void Init();
    void OnConfirmClicked();
    void OnCancelClicked();
    // True when the entry is a date and its upload has started.
    bool CheckAgeRequirements();
    static objrt::Coro SendAgeDataToServer(objrt::Ref<System::String> dobFormat, int32_t year);

    // Whether "year-month-day" (four, two and two digits) names a day of the calendar.
    static bool IsCalendarDate(const std::string& date);
};
}
