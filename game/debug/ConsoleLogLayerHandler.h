#pragma once
// The on-screen log console of the layer "ConsoleLogWindowLayer": every message of the
// engine's log while the component is enabled, kept in memory (at most 3001; the next
// one starts a new list) and shown in a draggable window with a filter by kind, a
// collapse of repeated messages, a scroll lock and a clear button.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/services/Application.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

#include <vector>

namespace VantaEngine
{
class GUIContent;
}

namespace game
{
// One captured message.
class Log : public System::Object
{
    OBJRT_CLASS(Log, System::Object)

public:
    objrt::Ref<System::String> message;
    objrt::Ref<System::String> stackTrace;
    VantaEngine::LogType type;

    void ctor() { System::Object::ctor(); }
};

class ConsoleLogLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ConsoleLogLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Logs = System::Collections::Generic::List<objrt::Ref<Log>>;
    static constexpr int32_t kMaxLogs = 3000;
    using LogColors = System::Collections::Generic::Dictionary<VantaEngine::LogType, VantaEngine::Color>;

    struct Statics
    {
        // The text colour of each kind of message.
        objrt::Ref<LogColors> m_logTypeColors;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<ConsoleLogLayerHandler>(); }

    objrt::Ref<Logs> m_logs;
    VantaEngine::Vector2 m_scrollPosition;
    objrt::Bool m_isCollapsed;
    objrt::Bool m_isScrollPosClamped;
    // -1 all, 0 errors and exceptions, 2 warnings, 3 plain messages and assertions.
    int32_t m_curLogType;
    VantaEngine::Rect m_windowRect;
    VantaEngine::Rect m_titleBarRect;
    objrt::Ref<VantaEngine::GUIContent> m_clearLabel;
    objrt::Ref<VantaEngine::GUIContent> m_collapseLabel;

    void ctor();
    void OnEnable();
    void OnDisable();
    void handleLog(objrt::Ref<System::String> message, objrt::Ref<System::String> stackTrace,
                   VantaEngine::LogType type);
    void OnGUI();
    void consoleWindow(int32_t windowId);

    // The entries the window draws under the current filter and collapse, in order.
    std::vector<int32_t> ShownEntries();
    static VantaEngine::Color ColorOf(VantaEngine::LogType type);

    // Not for callers: kept for the registration.
    objrt::Ref<VantaEngine::Application::LogCallback> m_callback;
};
}
