/*
 * Builds the trace text that goes with log messages and exceptions. Call stacks are captured or
 * passed in as addresses, symbolised into frames and written one line per frame by FormatFrames;
 * an exception chain is folded into one message and one trace, ended by the current stack. Trace
 * text that already exists goes through Postprocess instead, which cleans it line by line. Both
 * share the project folder kept in the statics, so a folder set beforehand shortens the paths in
 * either. The registrations at the end bind these methods and the VantaException constructors to
 * script names.
 */
#include "api/StackTraceUtility.h"


#include <algorithm>

namespace VantaEngine
{
namespace
{
using objrt::Ref;
using System::String;

std::string FolderText()
{
    return objrt::ToUtf8(StackTraceUtility::S().projectFolder);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void RemoveAll(std::string& text, const std::string& part)
{
    // An empty part, which the folder is until one is set, would be found at the same place
    // without end.
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// The dot ends the namespace part: System.String:Concat() matches, a class named SystemTools does
// not.
bool IsSystemType(const std::string& text)
{
    for (const char* prefix : {"VantaEditor.", "VantaEngine.", "System.", "VantaScript.Lang.", "Boo.Lang.",
                               "VantaEngine.SetupCoroutine"})
        if (StartsWith(text, prefix))
            return true;
    return false;
}

// The short class name of an exception and its message when that is not blank.
std::string ExceptionText(System::Exception* exception)
{
    std::string text = exception->klass()->name;
    std::string message = objrt::ToUtf8(exception->get_Message());
    if (!Trim(message).empty())
        text += ": " + message;
    return text;
}

std::string CurrentStack(int skip)
{
    // The added 1 stands for this function, so callers count only the frames of their own.
    return StackTraceUtility::FormatFrames(objrt::stacktrace::Symbolize(objrt::stacktrace::Capture(skip + 1)));
}
}

void StackTraceUtility::Statics::Init(Statics& s)
{
    s.projectFolder = String::Empty();
}

// The text is cut off exactly as given: /proj/ turns /proj/Assets/A.cpp into Assets/A.cpp, while
// /proj would leave a leading slash.
void StackTraceUtility::SetProjectFolder(Ref<String> folder)
{
    S().projectFolder = folder;
}

std::string StackTraceUtility::FormatFrames(const std::vector<objrt::stacktrace::Frame>& frames)
{
    std::string folder = FolderText();
    std::string out;
    out.reserve(255);
    for (const objrt::stacktrace::Frame& frame : frames)
    {
        if (frame.method.empty() || frame.klass == nullptr)
            continue;
        const objrt::ClassInfo* klass = frame.klass;
        if (!klass->nameSpace.empty())
            out += klass->nameSpace + ".";
        out += klass->name + ":" + frame.method + "(";
        // The runtime lists the parameters' short names separated by commas.
        size_t start = 0;
        // For String,Int32 the first turn takes 0 to 6 and sets start to 7, the second finds no
        // comma and takes the rest; start then lies past the end. Without parameters the brackets
        // stay empty.
        while (start < frame.params.size())
        {
            size_t comma = frame.params.find(',', start);
            if (comma == std::string::npos)
                comma = frame.params.size();
            if (start > 0)
                out += ", ";
            out += frame.params.substr(start, comma - start);
            start = comma + 1;
        }
        out += ")";
        // A frame of the log class is named but gets no position, so no position in the trace
        // points into it.
        bool isLogClass = klass->name == "Debug" && klass->nameSpace == "VantaEngine";
        if (!frame.file.empty() && !isLogClass)
        {
            std::string file = frame.file;
            if (!folder.empty() && StartsWith(file, folder.c_str()))
                file.erase(0, folder.size());
            out += " (at " + file + ":" + std::to_string(frame.line) + ")";
        }
        out += "\n";
    }
    return out;
}

Ref<String> StackTraceUtility::ExtractStackTrace()
{
    std::string text = CurrentStack(1);
    asm volatile("" ::: "memory"); // keeps this frame (no tail call)
    return String::NewUtf8(text);
}

Ref<String> StackTraceUtility::ExtractFormattedStackTrace(Ref<objrt::Array<int64_t>> stack)
{
    std::vector<uintptr_t> pcs;
    if (stack)
        for (int64_t pc : *stack.Get())
            pcs.push_back(static_cast<uintptr_t>(pc));
    return String::NewUtf8(FormatFrames(objrt::stacktrace::Symbolize(pcs)));
}

bool StackTraceUtility::IsSystemStacktraceType(Ref<System::Object> name)
{
    Ref<String> text = name.Cast<String>();
    return IsSystemType(objrt::ToUtf8(text));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<System::Object> exceptionObject, Ref<String>& message,
                                                           Ref<String>& stackTrace)
{
    // Both checks come before the outputs are written, so a call that throws here leaves message
    // and stackTrace as they were.
    if (!exceptionObject)
        objrt::ThrowArgument("ExtractStringFromExceptionInternal called with null exception");
    Ref<System::Exception> exception = exceptionObject.As<System::Exception>();
    if (!exception)
        objrt::ThrowArgument(
            "ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");

    std::string messageText;
    std::string trace;
    // The walk goes from the outermost exception inwards. Each inner trace is put in front, so the
    // innermost comes first, and messageText ends up with the innermost text. For
    // InvalidOperationException x around ArgumentException y the message is ArgumentException: y,
    // and the line Rethrow as InvalidOperationException: x stands between the two traces.
    for (Ref<System::Exception> current = exception; current; current = current->_innerException)
    {
        std::string own = objrt::ToUtf8(current->get_StackTrace());
        trace = trace.empty() ? own : own + "\n" + trace;
        std::string text = ExceptionText(current.Get());
        messageText = text;
        if (current->_innerException)
            trace = "Rethrow as " + text + "\n" + trace;
    }
    std::string result = trace + "\n" + CurrentStack(1);
    asm volatile("" ::: "memory");
    message = String::NewUtf8(messageText);
    stackTrace = String::NewUtf8(result);
}

Ref<String> StackTraceUtility::ExtractStringFromException(Ref<System::Object> exception)
{
    Ref<String> message = nullptr;
    Ref<String> trace = nullptr;
    ExtractStringFromExceptionInternal(exception, message, trace);
    return String::NewUtf8(objrt::ToUtf8(message) + "\n" + objrt::ToUtf8(trace));
}

std::string StackTraceUtility::Postprocess(const std::string& text, bool strip)
{
    // All lines are split and trimmed first because the strip rule below looks one line ahead.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find('\n', start);
        pieces.push_back(Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string folder = FolderText();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::string piece = pieces[i];
        if (piece.empty() || StartsWith(piece, "in (unmanaged)"))
            continue;
        if (strip && StartsWith(piece, "VantaEditor.EditorGUIUtility:RenderGameViewCameras"))
            break;
        // Of a run of system lines only the last one stays, without its position. The last piece
        // of the text is exempt, having no line after it to compare.
        if (strip && i + 1 < pieces.size() && IsSystemType(piece))
        {
            if (IsSystemType(pieces[i + 1]))
                continue;
            size_t at = piece.find(" (at");
            if (at != std::string::npos)
                piece.erase(at);
        }
        if (piece.find("(wrapper managed-to-native)") != std::string::npos ||
            piece.find("(wrapper delegate-invoke)") != std::string::npos ||
            piece.find("at <0x00000> <unknown method>") != std::string::npos)
            continue;
        if (strip && StartsWith(piece, "[") && piece.back() == ']')
            continue;
        if (StartsWith(piece, "at "))
            piece.erase(0, 3);
        // Taking the offset out of Method () [0x00012] in File:12 leaves two blanks before in, and
        // the search for the file position below needs both.
        size_t open = piece.find("[0x");
        if (open != std::string::npos)
        {
            size_t close = piece.find(']', open);
            if (close != std::string::npos)
                piece.erase(open, close - open + 1);
        }
        // Has to come before the rewriting of the last in part, which would otherwise make a
        // position of the unknown file.
        RemoveAll(piece, "  in <filename unknown>:0");
        // Still before the slashes are turned, so a folder with backslashes matches the text as
        // written.
        RemoveAll(piece, folder);
        std::replace(piece.begin(), piece.end(), '\\', '/');
        size_t in = piece.rfind("  in ");
        if (in != std::string::npos)
        {
            // The five characters of the separator are replaced, so Run ()  in A.cpp:3 becomes Run
            // () (at A.cpp:3).
            piece.replace(in, 5, " (at ");
            piece += ")";
        }
        out += piece + "\n";
    }
    return out;
}

Ref<String> StackTraceUtility::PostprocessStacktrace(Ref<String> text, bool strip)
{
    if (!text)
        return String::Empty();
    return String::NewUtf8(Postprocess(objrt::ToUtf8(text), strip));
}

void VantaException::ctor()
{
    System::SystemException::ctor(OBJRT_STR("A Vanta Runtime error occurred!"));
    // Set after the base constructor, so this code replaces whatever the base has stored.
    _hresult = Result;
}

void VantaException::ctor(Ref<String> message)
{
    System::SystemException::ctor(message);
    _hresult = Result;
}

void VantaException::ctor(Ref<String> message, Ref<System::Exception> innerException)
{
    System::SystemException::ctor(message, innerException);
    _hresult = Result;
}

void VantaException::ctor(Ref<System::Runtime::Serialization::SerializationInfo> info,
                          System::Runtime::Serialization::StreamingContext context)
{
    // The class constant is not assigned here, so a code of 7 in the data stays 7.
    System::SystemException::ctor(info, context);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::StackTraceUtility, "VantaEngine", "StackTraceUtility")
{
    using T = VantaEngine::StackTraceUtility;
    c.StaticField("projectFolder", &T::Statics::projectFolder, Private);
    c.Ctor(&T::ctor);
    c.Method("SetProjectFolder", &T::SetProjectFolder, Private);
    c.Method("ExtractStackTrace", &T::ExtractStackTrace, Public);
    c.Method("ExtractFormattedStackTrace", &T::ExtractFormattedStackTrace, Private);
    c.Method("IsSystemStacktraceType", &T::IsSystemStacktraceType, Private);
    c.Method("ExtractStringFromException", &T::ExtractStringFromException, Public);
    c.Method("ExtractStringFromExceptionInternal", &T::ExtractStringFromExceptionInternal, Private);
    c.Method("PostprocessStacktrace", &T::PostprocessStacktrace, Private);
}

OBJRT_REGISTER(VantaEngine::VantaException, "VantaEngine", "VantaException")
{
    using T = VantaEngine::VantaException;
    c.Const("Result", T::Result, Private);
    // The constructors share one name, so each entry spells out its signature to pick the
    // overload.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::Runtime::Serialization::SerializationInfo>,
                System::Runtime::Serialization::StreamingContext)>(&T::ctor, Family);
}
