// Stack traces and exceptions on the script side, and the engine's logging of script
// exceptions through them.
#include "api/CommonClasses.h"
#include "api/StackTraceUtility.h"
#include "api/tests/ApiTestClasses.h"
#include "objrt/exceptions.h"
#include "objrt/stacktrace.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/Regex.h"

namespace
{
using objrt::Ref;
using System::String;
using VantaEngine::StackTraceUtility;
using vanta::test::LogCapture;

std::string Text(ScriptingObject* string)
{
    return ScriptingStringToUTF8(static_cast<ScriptingString*>(string));
}

ScriptingMethodHandle TestMethod(const char* nameSpace, const char* className, const char* method)
{
    return ScriptingFindMethod(ScriptingFindClass("api-tests.dll", nameSpace, className), method);
}

// The script trace of a log message as the script side extracts it where the message is
// logged, with its position line and its processed form: the traces the log held when
// every message was given its trace at once.
void ExtractAtOnce(std::string&, LogStackTraces& traces, int, std::string& file, int& line, int mode, Object*)
{
    // Runs the extraction through the handle the script manager has looked up, so a manager must
    // have been woken before a message is logged with this hook.
    ScriptingInvocation extract(GetRiziManagerPtr()->GetCommonClasses().extractStackTrace);
    std::string full = Text(InvokeIgnoringException(extract));
    if (full.empty())
        return;
    // The position line is added before the processing, so the processed form is made from the
    // text that includes it.
    if (!(mode & kLogFromScript))
        full = FormatString("%s\n[%s line %d]", full.c_str(), file.c_str(), line);
    std::string processed;
    PostprocessScriptStackTrace(full, processed);
    traces.Set(processed, full);
}

// The script registry woken with the engine's script assembly and the test assembly.
class ScriptRegistryFixture : public ::testing::Test
{
protected:
    // The order matters: the manager is an object of the started model, and it needs the assembly
    // names before PostLoad looks up classes in them. The project folder is static state that
    // outlives a test, so it is cleared here for traces with full paths.
    ScriptRegistryFixture()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        manager = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->SetAssemblyNames({"VantaEngine.dll", "api-tests.dll"});
        manager->PostLoad(0);
        StackTraceUtility::SetProjectFolder(String::Empty());
    }
    ~ScriptRegistryFixture() override { DestroyObjectNow(manager); }

    RiziManager* manager = nullptr;
};

TEST(StackTraceUtilityTest, TheTraceOfANestedCallNamesEachScriptFrame)
{
    // The script method returns the trace it extracted, so the result of the call is the text
    // under test.
    ScriptingInvocation outer(TestMethod("ApiTests", "Nested", "Outer"));
    outer.arguments.PushInt(2);
    std::string trace = Text(InvokeIgnoringException(outer));
    // Innermost call first. Line numbers are matched as digits, so the test classes can move
    // within their file.
    EXPECT_TRUE(vanta::test::Regex("ApiTests\\.Nested:Inner\\(\\) \\(at api/tests/ApiTestClasses\\.cpp:[0-9]+\\)\n"
                                                   "ApiTests\\.Nested:Outer\\(Int32\\) \\(at api/tests/ApiTestClasses\\.cpp:[0-9]+\\)\n").Match(trace))
        << trace;

    // A file under the project folder is written without it.
    StackTraceUtility::SetProjectFolder(String::NewUtf8("api/"));
    trace = Text(InvokeIgnoringException(outer));
    EXPECT_EQ(trace.rfind("ApiTests.Nested:Inner() (at tests/ApiTestClasses.cpp:", 0), 0u) << trace;
    // Put back because the folder is shared by all tests of the process.
    StackTraceUtility::SetProjectFolder(String::Empty());

    // A class of the global namespace has no namespace part.
    ScriptingInvocation update(TestMethod("", "Player", "Update"));
    trace = Text(InvokeIgnoringException(update));
    EXPECT_EQ(trace.rfind("Player:Update() (at api/tests/ApiTestClasses.cpp:", 0), 0u) << trace;
}

TEST(StackTraceUtilityTest, FrameFormatting)
{
    // Classes filled in by hand are enough, since the formatting reads only name and nameSpace of
    // a class.
    objrt::ClassInfo player, debug, parser;
    player.name = "Player";
    debug.name = "Debug";
    debug.nameSpace = "VantaEngine";
    parser.name = "Parser";
    parser.nameSpace = "Game.Text";
    using Frame = objrt::stacktrace::Frame;
    struct Case
    {
        Frame frame;
        const char* folder;
        const char* expected;
    };
    // In each frame the file, line, class, method and parameters start at the third value. The
    // cases cover a frame without a file, the log class whose file is left out, a path inside and
    // one outside the folder, and a frame without a class, which gives no line at all.
    const Case cases[] = {
        {Frame{0, "", "", 0, &player, "Update", ""}, "", "Player:Update()\n"},
        {Frame{0, "", "Debug.cpp", 40, &debug, "Log", "Object"}, "", "VantaEngine.Debug:Log(Object)\n"},
        {Frame{0, "", "/proj/Assets/Parser.cpp", 7, &parser, "Parse", "String,Int32"}, "/proj/",
         "Game.Text.Parser:Parse(String, Int32) (at Assets/Parser.cpp:7)\n"},
        {Frame{0, "", "/other/Parser.cpp", 7, &parser, "Parse", ""}, "/proj/",
         "Game.Text.Parser:Parse() (at /other/Parser.cpp:7)\n"},
        {Frame{0, "main", "main.cpp", 1, nullptr, "", ""}, "", ""},
    };
    for (const Case& c : cases)
    {
        StackTraceUtility::SetProjectFolder(String::NewUtf8(c.folder));
        EXPECT_EQ(StackTraceUtility::FormatFrames({c.frame}), c.expected);
    }
    StackTraceUtility::SetProjectFolder(String::Empty());
}

TEST(StackTraceUtilityTest, PostprocessingCleansTraceText)
{
    struct Case
    {
        const char* input;
        bool strip;
        const char* expected;
    };
    // The strip cases show its three rules. Of two system lines ahead of Game:E() only C:D()
    // stays, without its position. A system line at the very end keeps its position, as no line
    // follows it. In the last strip case [0x1] is dropped, and the RenderGameViewCameras line ends
    // the output, so Game:F() is lost although it is no system line.
    const Case cases[] = {
        {"at Ns.Class.Method () [0x00012] in File:12", false, "Ns.Class.Method () (at File:12)\n"},
        {"in (unmanaged) x\n(wrapper managed-to-native) y\nat <0x00000> <unknown method>\nGame:Run()", false,
         "Game:Run()\n"},
        {"  Plain line  \n", false, "Plain line\n"},
        {"\n\n\n", false, ""},
        {"VantaEngine.A:B() (at a.cpp:1)\nVantaEngine.C:D() (at c.cpp:2)\nGame:E() (at e.cpp:3)", true,
         "VantaEngine.C:D()\nGame:E() (at e.cpp:3)\n"},
        {"Game:E()\nVantaEngine.A:B() (at a.cpp:1)", true, "Game:E()\nVantaEngine.A:B() (at a.cpp:1)\n"},
        {"[0x1]\nGame:E()\nVantaEditor.EditorGUIUtility:RenderGameViewCameras()\nGame:F()", true, "Game:E()\n"},
        {"Game:E()  in <filename unknown>:0\nC:\\path\\x", false, "Game:E()\nC:/path/x\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StackTraceUtility::Postprocess(c.input, c.strip), c.expected) << c.input;
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(nullptr, true).Raw()), "");
}

TEST(StackTraceUtilityTest, ExceptionChainsGiveTheInnermostMessageAndEveryTrace)
{
    // Neither exception is thrown, so their own traces are empty and the expected text holds just
    // the separators and the Rethrow line.
    Ref<System::Exception> inner = objrt::New<System::ArgumentException>(String::NewUtf8("y"));
    Ref<System::Exception> outer = objrt::New<System::InvalidOperationException>(String::NewUtf8("x"), inner);
    Ref<String> message = nullptr;
    Ref<String> trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    EXPECT_EQ(objrt::ToUtf8(message), "ArgumentException: y");
    // The leading newline joins the inner exception's empty trace to the Rethrow line; the two at
    // the end are that line's own and the one before the current stack. What follows depends on
    // the caller and is not compared.
    EXPECT_EQ(objrt::ToUtf8(trace).rfind("\nRethrow as InvalidOperationException: x\n\n", 0), 0u) << objrt::ToUtf8(trace);

    Ref<System::Exception> blank = objrt::New<System::InvalidOperationException>(String::NewUtf8("   "));
    StackTraceUtility::ExtractStringFromExceptionInternal(blank, message, trace);
    EXPECT_EQ(objrt::ToUtf8(message), "InvalidOperationException");
    EXPECT_EQ(objrt::ToUtf8(StackTraceUtility::ExtractStringFromException(blank)).rfind("InvalidOperationException\n", 0),
              0u);

    // Gives the message of the ArgumentException, or a fixed text when the call returns, so a
    // missing exception shows as a failed comparison. An exception the handler does not match
    // leaves the lambda and fails the test.
    auto argumentError = [&](Ref<System::Object> what) {
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(what, message, trace);
        }
        catch (const objrt::Thrown<System::ArgumentException>& e)
        {
            return objrt::ToUtf8(e.Object()->_message);
        }
        return std::string("no error");
    };
    EXPECT_EQ(argumentError(nullptr), "ExtractStringFromExceptionInternal called with null exception");
    // Compared letter for letter with the text thrown, so the two have to change together.
    EXPECT_EQ(argumentError(String::NewUtf8("text")),
              "ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");
}

TEST(StackTraceUtilityTest, SystemTypesByPrefix)
{
    for (const char* system : {"VantaEngine.Debug:Log()", "System.String:Concat()", "VantaEditor.X", "Boo.Lang.Y",
                               "VantaScript.Lang.Z"})
        EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(String::NewUtf8(system))) << system;
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(String::NewUtf8("Game.Player:Update()")));
}

TEST(VantaExceptionTest, MessagesAndResultCode)
{
    Ref<VantaEngine::VantaException> plain = objrt::New<VantaEngine::VantaException>();
    EXPECT_EQ(objrt::ToUtf8(plain->_message), "A Vanta Runtime error occurred!");
    // The number is written out so that a changed constant fails here; the checks against Result
    // would follow the change.
    EXPECT_EQ(plain->_hresult, -2147467261);
    Ref<VantaEngine::VantaException> withMessage = objrt::New<VantaEngine::VantaException>(String::NewUtf8("m"));
    EXPECT_EQ(objrt::ToUtf8(withMessage->_message), "m");
    EXPECT_EQ(withMessage->_hresult, VantaEngine::VantaException::Result);

    // Raised by the engine from native code, by name, with a formatted message.
    try
    {
        ScriptingRaiseVantaException("bad %s %d", "index", 4);
        // Reached only when the raise returns, which would otherwise pass unnoticed.
        FAIL() << "no exception";
    }
    catch (const objrt::Thrown<VantaEngine::VantaException>& e)
    {
        EXPECT_EQ(objrt::ToUtf8(e.Object()->_message), "bad index 4");
        EXPECT_EQ(e.Object()->_hresult, VantaEngine::VantaException::Result);
    }
}

// An engine exception written to serialized data and made again from it: the message, the
// inner exception and the result code the data holds, through the runtime's base.
TEST(VantaExceptionSerializationTest, RestoresWhatTheDataHolds)
{
    namespace ser = System::Runtime::Serialization;
    Ref<System::Exception> inner = objrt::New<System::InvalidOperationException>(String::NewUtf8("inner"));
    Ref<VantaEngine::VantaException> original =
        objrt::New<VantaEngine::VantaException>(String::NewUtf8("outer"), inner);
    Ref<ser::SerializationInfo> info = objrt::New<ser::SerializationInfo>(String::NewUtf8("VantaEngine.VantaException"));
    const ser::StreamingContext context = ser::StreamingContext::Make(ser::StreamingContextStates::Clone);
    original->GetObjectData(info, context);
    EXPECT_EQ(objrt::ToUtf8(info->GetString(String::NewUtf8("ClassName"))), "VantaEngine.VantaException");

    Ref<VantaEngine::VantaException> restored = objrt::New<VantaEngine::VantaException>(info, context);
    EXPECT_EQ(objrt::ToUtf8(restored->_message), "outer");
    // The data holds a reference, so the restored exception has the very same inner object and not
    // a copy.
    EXPECT_EQ(restored->_innerException.Raw(), inner.Raw());
    EXPECT_EQ(restored->_hresult, VantaEngine::VantaException::Result);

    // The result code is the data's, not the class constant.
    Ref<ser::SerializationInfo> other = objrt::New<ser::SerializationInfo>(String::NewUtf8("VantaEngine.VantaException"));
    // Filled by hand instead of by GetObjectData. The code 7 is one that no VantaException
    // constructor assigns, so finding it afterwards shows that it was read from the data.
    other->AddValue(String::NewUtf8("Message"), Ref<System::Object>(String::NewUtf8("m")));
    other->AddValue(String::NewUtf8("InnerException"), Ref<System::Object>(nullptr));
    other->AddValue(String::NewUtf8("StackTraceString"), Ref<System::Object>(nullptr));
    other->AddValue(String::NewUtf8("HResult"), int32_t{7});
    Ref<VantaEngine::VantaException> seven = objrt::New<VantaEngine::VantaException>(other, context);
    EXPECT_EQ(seven->_hresult, 7);
    EXPECT_EQ(seven->_innerException.Raw(), nullptr);

    // The constructor is registered with the class's others.
    const objrt::ClassInfo* klass = VantaEngine::VantaException::StaticClass();
    int constructors = 0;
    for (const objrt::MethodInfo* method : klass->methods)
        constructors += method->name == ".ctor";
    EXPECT_EQ(constructors, 4);
}

TEST_F(ScriptRegistryFixture, EveryCommonClassAndMethodIsFound)
{
    // Woken once more under a capture: the script side has every required entry.
    LogCapture capture;
    // The capture is in place first, so a message about a missing entry is caught. Each one
    // becomes a failure with its text, and the test goes on to list the rest.
    manager->PostLoad(0);
    for (const auto& message : capture.All())
        ADD_FAILURE() << message.text;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.riziBehaviour, ScriptingFindClass("", "VantaEngine", "RiziBehaviour"));
    // Needed beside the comparison above, which two failed lookups would pass as null against
    // null.
    EXPECT_NE(common.riziBehaviour, nullptr);
    EXPECT_EQ(common.gcScoreData, ScriptingFindClass("", "VantaEngine.SocialPlatforms.GameCenter", "GcScoreData"));
    EXPECT_NE(common.gcScoreData, nullptr);
    EXPECT_EQ(common.event, ScriptingFindClass("", "VantaEngine", "Event"));
    EXPECT_NE(common.systemSingleArray, nullptr);
    EXPECT_TRUE(common.invokeMember);
    EXPECT_TRUE(common.getRequiredComponents);
    EXPECT_EQ(common.hideInInspector, FindEngineScriptingClass("HideInInspector", false));
    EXPECT_TRUE(common.extractStringFromExceptionInternal);
    EXPECT_TRUE(common.setProjectFolder);
    EXPECT_NE(common.hideInInspector, nullptr);
    // Declared by the script side in VantaEngine.Serialization, if at all: no entry, no message.
    EXPECT_EQ(common.formerlySerializedAs, nullptr);
}

TEST_F(ScriptRegistryFixture, ClassIDsMapToTheNearestScriptClass)
{
    ScriptingClass* object = ScriptingFindClass("", "VantaEngine", "Object");
    ScriptingClass* component = ScriptingFindClass("", "VantaEngine", "Component");
    ScriptingClass* behaviour = ScriptingFindClass("", "VantaEngine", "Behaviour");
    // Stops the test, since the comparisons below could pass with null on both sides.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(manager->GetClassForClassID(kClassObject), object);
    EXPECT_EQ(GetScriptingClassOfObject(), object);
    EXPECT_EQ(manager->GetClassForClassID(kClassComponent), component);
    EXPECT_EQ(manager->GetClassForClassID(kClassTransform), ScriptingFindClass("", "VantaEngine", "Transform"));
    // A class without a script class of its own (a manager) has its nearest base's.
    EXPECT_EQ(manager->GetClassForClassID(kClassLevelGameManager), object);
    EXPECT_EQ(manager->GetClassForClassID(kClassBehaviour), behaviour);
    // The way back is exact: it gives the ID of the class's own engine class and -1 when there is
    // none.
    EXPECT_EQ(manager->ScriptingClassToExactClassID(component), kClassComponent);
    EXPECT_EQ(manager->ScriptingClassToExactClassID(behaviour), kClassBehaviour);
    // Not derived from VantaEngine.Object: never an engine class's script class.
    EXPECT_EQ(manager->ScriptingClassToExactClassID(ScriptingFindClass("", "VantaEngine", "Event")), -1);
}

TEST_F(ScriptRegistryFixture, ScriptExceptionsAreLoggedWithTheirCleanedTrace)
{
    LogCapture capture;
    ScriptingInvocation fail(TestMethod("ApiTests", "Nested", "Fail"));
    ScriptingObject* exception = nullptr;
    // The exception comes back through the pointer and is also logged; the single captured message
    // is that log entry.
    fail.Invoke(&exception);
    ASSERT_NE(exception, nullptr);
    ASSERT_EQ(capture.All().size(), 1u);
    const auto& logged = capture.All()[0];
    EXPECT_EQ(logged.mode, 0x20104);
    EXPECT_EQ(logged.text.rfind("InvalidOperationException: failed in script\n", 0), 0u) << logged.text;
    // The trace kept by an exception writes a dot before the method, where FormatFrames writes a
    // colon.
    EXPECT_NE(logged.text.find("ApiTests.Nested.Fail"), std::string::npos) << logged.text;

    ScriptExceptionRecord record;
    ExtractScriptExceptionRecord(exception, record);
    EXPECT_EQ(record.message, "InvalidOperationException: failed in script");
    // The raw trace still has the at, the offset and the in part; the processed one below has lost
    // the offset and gives the position in brackets.
    EXPECT_NE(record.stackTrace.find("  at ApiTests.Nested.Fail () [0x00000] in api/tests/ApiTestClasses.cpp:"),
              std::string::npos)
        << record.stackTrace;
    EXPECT_NE(record.processedStackTrace.find("ApiTests.Nested.Fail () (at api/tests/ApiTestClasses.cpp:"),
              std::string::npos)
        << record.processedStackTrace;
    EXPECT_EQ(record.line, -1);
}

TEST_F(ScriptRegistryFixture, EngineMessagesLoggedFromScriptsCarryTheScriptTrace)
{
    LogCapture capture;
    ScriptingInvocation log(TestMethod("ApiTests", "Nested", "LogFromScript"));
    log.arguments.PushInt(kLogMessage);
    InvokeIgnoringException(log);
    // Emptying the arguments lets the same invocation take a new mode; without it the next value
    // would become a second argument.
    log.arguments.count = 0;
    log.arguments.PushInt(kLogMessage | kLogDontExtractStacktrace);
    InvokeIgnoringException(log);
    log.arguments.count = 0;
    log.arguments.PushInt(kLogMessage | kLogFromScript);
    InvokeIgnoringException(log);
    ASSERT_EQ(capture.All().size(), 3u);
    // The cleaned trace goes with the message, the whole one to the console.
    EXPECT_NE(capture.All()[0].text.find("ApiTests.Nested:LogFromScript(Int32)"), std::string::npos)
        << capture.All()[0].text;
    EXPECT_EQ(capture.All()[1].text, "logged from a script");
    EXPECT_NE(capture.All()[2].text.find("ApiTests.Nested:LogFromScript(Int32)"), std::string::npos);
    std::vector<std::string> console = capture.ConsoleLines();
    ASSERT_EQ(console.size(), 3u);
    // The bracketed position goes with the unflagged message; the one marked as from a script has
    // its trace but no such line.
    EXPECT_NE(console[0].find("[Script.cpp line 12]"), std::string::npos) << console[0];
    EXPECT_EQ(console[1].find("LogFromScript"), std::string::npos) << console[1];
    EXPECT_EQ(console[2].find("[Script.cpp line 12]"), std::string::npos) << console[2];
}
}

namespace
{
// What a log message from a nested script call gives the console (the log file's copy)
// and the log callback, with the log's own pre-processor or another one installed.
std::pair<std::string, std::string> LoggedNested(LogPreprocessHook hook, int depth, int mode)
{
    LogCapture capture;
    // Without a hook the one already installed stays, which is the log's own as long as every
    // change is undone below.
    if (hook)
        SetLogPreprocessHook(hook);
    ScriptingInvocation log(TestMethod("ApiTests", "Nested", "LogNested"));
    log.arguments.PushInt(depth);
    log.arguments.PushInt(mode);
    InvokeIgnoringException(log);
    // Put back right after the call, so the next one starts from the log's own hook.
    SetLogPreprocessHook(&ExtractLogStackTrace);
    std::vector<std::string> console = capture.ConsoleLines();
    // Nothing logged gives empty texts, so the caller sees a failed comparison and not an access
    // past the end.
    std::string text = capture.All().empty() ? std::string() : capture.All()[0].text;
    return {console.empty() ? std::string() : console[0], text};
}
}

TEST_F(ScriptRegistryFixture, LogTracesFormattedLaterMatchTheTracesExtractedAtOnce)
{
    // The casts give the list one element type: a bare enumerator is of the enum's type, while two
    // joined by | are int.
    for (int mode : {int(kLogMessage), kLogMessage | kLogFromScript, int(kLogScriptingWarning), int(kLogError)})
        for (int depth : {0, 3})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", depth " << depth);
            // Both runs take the same script path from different places in this test, which does
            // not show since native frames are left out of a trace.
            const auto later = LoggedNested(nullptr, depth, mode);
            const auto atOnce = LoggedNested(&ExtractAtOnce, depth, mode);
            EXPECT_EQ(later.first, atOnce.first);
            EXPECT_EQ(later.second, atOnce.second);
            // Each nested call is a frame of its own.
            size_t frames = 0;
            // Equal texts could both be empty or cut short, so the frames are counted too: depth 3
            // has to give 4, the first call and three nested ones.
            for (size_t at = later.first.find("ApiTests.Nested:LogNested(Int32, Int32)"); at != std::string::npos;
                 at = later.first.find("ApiTests.Nested:LogNested(Int32, Int32)", at + 1))
                ++frames;
            EXPECT_EQ(frames, static_cast<size_t>(depth + 1)) << later.first;
        }
}

namespace
{
struct Received
{
    std::string message;
    std::string trace;
};
std::vector<Received>& CallbackMessages()
{
    // The callback is a plain function and has nowhere to keep its messages, so they gather in
    // this one list. It lives until the process ends, and a test has to clear it first.
    static std::vector<Received> messages;
    return messages;
}
void KeepCallbackMessage(const std::string& message, const std::string& stackTrace, LogType)
{
    CallbackMessages().push_back({message, stackTrace});
}

// The lines of a trace naming the nested script method.
std::vector<std::string> NestedFrames(const std::string& text)
{
    std::vector<std::string> frames;
    size_t start = 0;
    while (start < text.size())
    {
        // A last line without a newline ends at the end of the text; start then lies one past it
        // and the loop stops.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // The line has to begin with the frame and have a position, so a message or a frame
        // without a file does not count.
        if (line.rfind("ApiTests.Nested:LogNested(Int32, Int32) (at api/tests/ApiTestClasses.cpp:", 0) == 0)
            frames.push_back(line);
        start = end + 1;
    }
    return frames;
}
}

// A message logged from a script method reaches the log callback and the log file with the
// method's frames, files and lines; logged again from the same place, the same texts, and
// no address is looked up again.
TEST_F(ScriptRegistryFixture, LoggedTracesReachTheCallbackAndTheLogFileAndAreSymbolisedOnce)
{
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's.
    char path[] = "/tmp/vanta-log-traces-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The stream takes over the descriptor, so the one fclose below closes both; w+ allows reading
    // back what was written.
    FILE* file = fdopen(descriptor, "w+");
    ASSERT_NE(file, nullptr);
    CallbackMessages().clear();
    SetConsoleOutput(file);
    SetLogCallback(&KeepCallbackMessage, false);
    ScriptingInvocation log(TestMethod("ApiTests", "Nested", "LogNested"));
    log.arguments.PushInt(1);
    log.arguments.PushInt(kLogMessage);
    InvokeIgnoringException(log);
    // Taken between the two calls: the first may look addresses up, the second may not.
    const size_t lookups = objrt::stacktrace::SymbolizerLookups();
    InvokeIgnoringException(log);
    EXPECT_EQ(objrt::stacktrace::SymbolizerLookups(), lookups) << "the second trace's addresses were known";
    // Callback and output are taken away before anything is read or closed, so the log holds no
    // pointer to a closed file.
    SetLogCallback(nullptr, false);
    SetConsoleOutput(nullptr);
    // A stream has to be flushed or repositioned between writing and reading.
    std::fflush(file);
    std::rewind(file);
    std::string written;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        written.append(buffer, n);
    std::fclose(file);
    // Removed before the checks below, since a failed ASSERT leaves the test at once.
    std::remove(path);

    ASSERT_EQ(CallbackMessages().size(), 2u);
    const Received& first = CallbackMessages()[0];
    EXPECT_EQ(first.message, "logged from a nested script");
    const std::vector<std::string> frames = NestedFrames(first.trace);
    ASSERT_EQ(frames.size(), 2u) << first.trace;
    for (const std::string& frame : frames)
        EXPECT_TRUE(vanta::test::Regex(".*ApiTestClasses\\.cpp:[1-9][0-9]*\\)").Match(frame)) << frame;
    EXPECT_EQ(CallbackMessages()[1].message, first.message);
    EXPECT_EQ(CallbackMessages()[1].trace, first.trace);

    // The file: each message with its whole trace and its position, twice the same.
    const size_t half = written.size() / 2;
    ASSERT_EQ(written.size() % 2, 0u) << written;
    EXPECT_EQ(written.substr(0, half), written.substr(half));
    const std::string one = written.substr(0, half);
    EXPECT_EQ(one.rfind("logged from a nested script\n", 0), 0u) << one;
    EXPECT_EQ(NestedFrames(one), frames) << one;
    const std::string ending = "\n[Script.cpp line 14] \n(Filename: Script.cpp Line: 14)\n\n";
    // Guards the subtraction below, which would wrap around for a text shorter than the ending.
    ASSERT_GE(one.size(), ending.size());
    EXPECT_EQ(one.substr(one.size() - ending.size()), ending) << one;
}
