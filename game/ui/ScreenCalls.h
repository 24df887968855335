#pragma once
// The calls the popup service and the scene service make on screens' handlers, by name.
// The service shows a layer by its prefab and sets its handler up through a call named
// "<Handler>.<method>"; the screen folder that owns the handler lists its calls in a table
// of its own (game/screens/<folder>/<Folder>ScreenCalls.cpp), which the table below reads
// at start-up (the game's image keeps every object file, so no table is dropped). So
// game/ui/ knows no screen: a call names its handler and passes the arguments of the
// service's own method, and the table entry with those argument types runs it.
//
// A set-up call (SetUp) finds the handler in the layer (its children included): no
// layer, nothing happens; a layer without the handler is an error in the log. While the
// service records handler calls (PopupService::handlerCalls), the call is recorded as
// "<name>(<arguments>)" instead of made. An update call (Update) does the same quietly
// and is never recorded: no handler, nothing happens. A plain call (Call) passes its
// arguments to the entry as they are.
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "objrt/text.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>

namespace game
{
namespace screencalls
{
// An argument as the recorded handler calls show it.
template <class T> std::string Describe(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int64_t>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_same_v<T, objrt::Ref<System::String>>)
        return value ? "\"" + objrt::ToUtf8(value) + "\"" : "null";
    else
        return value ? "object" : "null";
}

template <class... Args> std::string DescribeAll(const Args&... args)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + Describe(args)), ...);
    return text;
}

enum class Kind
{
    SetUp,
    Update,
    Call,
};

// What a call site hands the entry besides the arguments.
struct Request
{
    Kind kind;
    const char* name;
    const objrt::Ref<VantaEngine::GameObject>* layer;
    const std::string* described;
};

using Erased = void (*)();
using Thunk = void (*)(Erased function, const Request& request, const void* arguments);

// Where the recorded calls go while the popup service records them (null otherwise).
objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> RecordedCalls();

template <class T> objrt::Ref<T> FindHandler(const objrt::Ref<VantaEngine::GameObject>& layer)
{
    auto found = layer->GetComponentsInChildren<T>(true);
    return found && found->Length() > 0 ? (*found)[0] : nullptr;
}

template <class T, class... Args> void RunOnHandler(Erased function, const Request& request, const void* arguments)
{
    const objrt::Ref<VantaEngine::GameObject>& layer = *request.layer;
    if (!Alive(layer))
        return;
    objrt::Ref<T> handler = FindHandler<T>(layer);
    if (!Alive(handler))
    {
        if (request.kind == Kind::SetUp)
            VantaEngine::Debug::LogError(System::String::NewUtf8("The layer " + objrt::ToUtf8(layer->get_name()) +
                                                                 " has no handler for " + request.name + "."));
        return;
    }
    if (request.kind == Kind::SetUp)
        if (auto calls = RecordedCalls())
        {
            calls->Add(System::String::NewUtf8(std::string(request.name) + "(" + *request.described + ")"));
            return;
        }
    auto call = reinterpret_cast<void (*)(const objrt::Ref<T>&, Args...)>(function);
    std::apply([&](const auto&... values) { call(handler, values...); },
               *static_cast<const std::tuple<std::decay_t<Args>...>*>(arguments));
}

template <class... Args> void RunPlain(Erased function, const Request&, const void* arguments)
{
    auto call = reinterpret_cast<void (*)(Args...)>(function);
    std::apply([&](const auto&... values) { call(values...); },
               *static_cast<const std::tuple<std::decay_t<Args>...>*>(arguments));
}
} // namespace screencalls

// One entry of a screen folder's table.
struct ScreenCall
{
    const char* name;
    bool onHandler;
    const std::type_info* arguments;
    screencalls::Erased function;
    screencalls::Thunk thunk;

    // A call on the handler T of a layer, e.g.
    //   ScreenCall::On<UIUnitDetail>("UIUnitDetail.Init", +[](const Ref<UIUnitDetail>& h, Ref<Unit> u) { h->Init(u); })
    template <class T, class... Args>
    static ScreenCall On(const char* name, void (*function)(const objrt::Ref<T>&, Args...))
    {
        return {name, true, &typeid(std::tuple<std::decay_t<Args>...>), reinterpret_cast<screencalls::Erased>(function),
                &screencalls::RunOnHandler<T, Args...>};
    }
    // A call of its own (no layer).
    template <class... Args> static ScreenCall Plain(const char* name, void (*function)(Args...))
    {
        return {name, false, &typeid(std::tuple<std::decay_t<Args>...>),
                reinterpret_cast<screencalls::Erased>(function), &screencalls::RunPlain<Args...>};
    }
};

class ScreenCalls
{
public:
    // Adds a folder's table; true, for the namespace-scope constant that reads it at start-up.
    static bool Read(const ScreenCall* table, size_t count);
    template <size_t N> static bool Read(const ScreenCall (&table)[N]) { return Read(table, N); }

    template <class... Args>
    static void SetUp(const objrt::Ref<VantaEngine::GameObject>& layer, const char* name, const Args&... args)
    {
        const std::string described = screencalls::DescribeAll(args...);
        Run(screencalls::Kind::SetUp, &layer, name, described, args...);
    }
    // The same with the arguments as the recorded call shows them given.
    template <class... Args>
    static void SetUpDescribed(const objrt::Ref<VantaEngine::GameObject>& layer, const char* name,
                               const std::string& described, const Args&... args)
    {
        Run(screencalls::Kind::SetUp, &layer, name, described, args...);
    }
    template <class... Args>
    static void Update(const objrt::Ref<VantaEngine::GameObject>& layer, const char* name, const Args&... args)
    {
        Run(screencalls::Kind::Update, &layer, name, std::string(), args...);
    }
    template <class... Args> static void Call(const char* name, const Args&... args)
    {
        Run(screencalls::Kind::Call, nullptr, name, std::string(), args...);
    }

private:
    // The entry of that name and those argument types; null (and an error in the log) when
    // no table has one.
    static const ScreenCall* Find(const char* name, bool onHandler, const std::type_info& arguments);

    template <class... Args>
    static void Run(screencalls::Kind kind, const objrt::Ref<VantaEngine::GameObject>* layer, const char* name,
                    const std::string& described, const Args&... args)
    {
        if (layer && !Alive(*layer))
            return;
        const std::tuple<std::decay_t<Args>...> arguments(args...);
        const ScreenCall* entry = Find(name, layer != nullptr, typeid(arguments));
        if (!entry)
            return;
        screencalls::Request request{kind, name, layer, &described};
        entry->thunk(entry->function, request, &arguments);
    }
};
} // namespace game
