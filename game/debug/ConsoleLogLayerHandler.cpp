/*
 * Collects the engine's log messages in a list and draws them in a window. handleLog appends to
 * m_logs while the component is enabled; OnGUI opens the window, and consoleWindow asks
 * ShownEntries which entries to draw. Filter and collapse choose among the stored entries at
 * drawing time and remove nothing, so switching back brings hidden messages into view again. The
 * controls are handled after the list is drawn, so a change made with them shows on the next pass.
 */
#include "game/debug/ConsoleLogLayerHandler.h"

#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUIStyle.h"
#include "api/Screen.h"
#include "objrt/delegate.h"

#include <limits>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::LogType;
namespace VE = VantaEngine;

namespace
{
Ref<String> ConsoleStr(const char* text)
{
    return String::NewUtf8(text);
}

// The filter has its own codes, set by the window's buttons, and is not a LogType value. A
// negative code selects everything; a code without a case, such as 1, selects nothing.
bool ConsoleSelected(int32_t filter, LogType type)
{
    if (filter < 0)
        return true;
    switch (filter)
    {
    case 0: return type == LogType::Error || type == LogType::Exception;
    case 2: return type == LogType::Warning;
    case 3: return type == LogType::Log || type == LogType::Assert;
    default: return false;
    }
}

// A null message counts as empty; handleLog stores such an entry, but it is not drawn.
bool ConsoleEmpty(const Ref<String>& text)
{
    return !text || text->Length() == 0;
}

// Compares the characters, not the references, so equal messages built separately count as
// repeats. Two nulls are equal, and a null differs from an empty text.
bool ConsoleSameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
}

void ConsoleLogLayerHandler::ctor()
{
    RiziBehaviour::ctor();
    m_logs = objrt::New<Logs>();
    m_scrollPosition = VE::Vector2(0.0f, 0.0f);
    m_isCollapsed = false;
    m_isScrollPosClamped = true;
    m_curLogType = -1;
    // A screen of 1280 by 720 gives a window of 1240 by 620 at (20, 20). The size is taken once,
    // so a later change of resolution does not alter it.
    m_windowRect = VE::Rect(20.0f, 20.0f, static_cast<float>(VE::Screen::get_width() - 40),
                            static_cast<float>(VE::Screen::get_height() - 100));
    // The strip that drags the window, in the window's own coordinates; it is made far wider than
    // a window so that it spans the whole top edge.
    m_titleBarRect = VE::Rect(0.0f, 0.0f, 10000.0f, 20.0f);
    m_clearLabel = objrt::New<VE::GUIContent>(ConsoleStr("Clear"), ConsoleStr("Clear the contents of the console."));
    m_collapseLabel = objrt::New<VE::GUIContent>(ConsoleStr("Collapse"), ConsoleStr("Hide repeated messages."));
}

void ConsoleLogLayerHandler::Statics::Init(Statics& s)
{
    const VE::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const VE::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    s.m_logTypeColors = objrt::New<LogColors>();
    s.m_logTypeColors->Add(LogType::Assert, white);
    s.m_logTypeColors->Add(LogType::Error, red);
    s.m_logTypeColors->Add(LogType::Exception, red);
    s.m_logTypeColors->Add(LogType::Log, white);
    s.m_logTypeColors->Add(LogType::Warning, VE::Color(1.0f, 0.92f, 0.016f, 1.0f));
}

// A kind without an entry in the table is drawn white instead of failing.
VE::Color ConsoleLogLayerHandler::ColorOf(LogType type)
{
    VE::Color color;
    return S().m_logTypeColors->TryGetValue(type, color) ? color : VE::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void ConsoleLogLayerHandler::OnEnable()
{
    // Made once and kept, so that enabling the component again registers the same delegate.
    if (!m_callback)
        m_callback = objrt::NewDelegate<VE::Application::LogCallback>(Ref<ConsoleLogLayerHandler>(this),
                                                                      &ConsoleLogLayerHandler::handleLog);
    VE::Application::RegisterLogCallback(m_callback);
}

void ConsoleLogLayerHandler::OnDisable()
{
    // Messages logged from here on are not captured; the entries already held stay and are there
    // when the component is enabled again.
    VE::Application::RegisterLogCallback(nullptr);
}

void ConsoleLogLayerHandler::handleLog(Ref<String> message, Ref<String> stackTrace, LogType type)
{
    // The test runs before the add and drops the whole list, not the oldest entry: with 3000
    // entries one more is added, and the call after that clears 3001 and leaves just its own.
    if (m_logs->get_Count() > kMaxLogs)
        m_logs->Clear();
    Ref<Log> entry = objrt::New<Log>();
    entry->message = message;
    entry->stackTrace = stackTrace;
    entry->type = type;
    m_logs->Add(entry);
}

void ConsoleLogLayerHandler::OnGUI()
{
    // The returned rectangle is stored because it carries the window's new place after a drag;
    // without that the window would stay where it began.
    m_windowRect = VE::GUILayout::Window(
        123456, m_windowRect,
        objrt::NewDelegate<VE::GUI::WindowFunction>(Ref<ConsoleLogLayerHandler>(this), &ConsoleLogLayerHandler::consoleWindow),
        ConsoleStr("Console"), nullptr);
}

// Returns indices into m_logs, which hold only until the list changes. With collapse on and no
// filter, the messages A, A, B, A give 0, 2 and 3: a repeat is hidden only directly after its
// equal. Kind and stack trace play no part in that comparison.
std::vector<int32_t> ConsoleLogLayerHandler::ShownEntries()
{
    std::vector<int32_t> shown;
    const int32_t count = m_logs->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Log> entry = m_logs->get_Item(i);
        if (!entry || !ConsoleSelected(m_curLogType, entry->type) || ConsoleEmpty(entry->message))
            continue;
        // The previous entry of the whole list, whatever its kind.
        if (m_isCollapsed && i > 0)
        {
            Ref<Log> previous = m_logs->get_Item(i - 1);
            if (previous && ConsoleSameText(entry->message, previous->message))
                continue;
        }
        shown.push_back(i);
    }
    return shown;
}

void ConsoleLogLayerHandler::consoleWindow(int32_t)
{
    // An infinite offset asks for the bottom whatever the height of the content, so new messages
    // stay in view while the lock is on. It is set again on each pass, which overrides scrolling
    // by hand.
    if (m_isScrollPosClamped)
        m_scrollPosition.y = std::numeric_limits<float>::infinity();
    m_scrollPosition = VE::GUILayout::BeginScrollView(m_scrollPosition, nullptr);
    for (int32_t i : ShownEntries())
    {
        Ref<Log> entry = m_logs->get_Item(i);
        // The content colour is shared GUI state: it is set for each entry and put back to white
        // after the list, or the buttons would take the last entry's colour.
        VE::GUI::set_contentColor(ColorOf(entry->type));
        // An entry without a stack trace ends in empty brackets.
        std::string text = objrt::ToUtf8(entry->message) + " \n (" +
                           (entry->stackTrace ? objrt::ToUtf8(entry->stackTrace) : std::string()) + ")";
        VE::GUILayout::Label(String::NewUtf8(text), nullptr);
    }
    VE::GUILayout::EndScrollView();
    VE::GUI::set_contentColor(VE::Color(1.0f, 1.0f, 1.0f, 1.0f));

    // One array of options serves both toggles and keeps them from stretching across the row.
    auto noExpand = objrt::Array<Ref<VE::GUILayoutOption>>::New(1);
    (*noExpand)[0] = VE::GUILayout::ExpandWidth(false);
    VE::GUILayout::BeginHorizontal(nullptr);
    // A toggle returns its new state, which has to be stored or the click would be lost.
    m_isScrollPosClamped = VE::GUILayout::Toggle(m_isScrollPosClamped, ConsoleStr("LockScroll"), noExpand);
    m_isCollapsed = VE::GUILayout::Toggle(m_isCollapsed, m_collapseLabel, noExpand);
    // Clearing here is possible because the loop over the indices has already ended.
    if (VE::GUILayout::Button(m_clearLabel, nullptr))
        m_logs->Clear();
    // The codes set by these buttons must match the cases in ConsoleSelected; 3 lets assertions
    // through as well as plain messages.
    if (VE::GUILayout::Button(ConsoleStr("Log Only"), nullptr))
        m_curLogType = 3;
    if (VE::GUILayout::Button(ConsoleStr("Error Only"), nullptr))
        m_curLogType = 0;
    if (VE::GUILayout::Button(ConsoleStr("Warning Only"), nullptr))
        m_curLogType = 2;
    if (VE::GUILayout::Button(ConsoleStr("All Log"), nullptr))
        m_curLogType = -1;
    VE::GUILayout::EndHorizontal();
    // Comes last so that the controls above get the mouse event before the drag does.
    VE::GUI::DragWindow(m_titleBarRect);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Log, "", "Log")
{
    using T = game::Log;
    c.Field("message", &T::message, Public);
    c.Field("stackTrace", &T::stackTrace, Public);
    c.Field("type", &T::type, Public);
}

// ShownEntries and ColorOf are absent because consoleWindow calls them directly.
OBJRT_REGISTER(game::ConsoleLogLayerHandler, "", "ConsoleLogLayerHandler")
{
    using T = game::ConsoleLogLayerHandler;
    c.StaticField("m_logTypeColors", &T::Statics::m_logTypeColors, Private);
    c.Field("m_logs", &T::m_logs, Private | NotSerialized);
    c.Field("m_scrollPosition", &T::m_scrollPosition, Private | NotSerialized);
    c.Field("m_isCollapsed", &T::m_isCollapsed, Private | NotSerialized);
    c.Field("m_isScrollPosClamped", &T::m_isScrollPosClamped, Private | NotSerialized);
    c.Field("m_curLogType", &T::m_curLogType, Private | NotSerialized);
    c.Field("m_windowRect", &T::m_windowRect, Private | NotSerialized);
    c.Field("m_titleBarRect", &T::m_titleBarRect, Private | NotSerialized);
    c.Field("m_clearLabel", &T::m_clearLabel, Private | NotSerialized);
    c.Field("m_collapseLabel", &T::m_collapseLabel, Private | NotSerialized);
    c.Field("m_callback", &T::m_callback, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("handleLog", &T::handleLog, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("consoleWindow", &T::consoleWindow, Private);
}
