// Managed exceptions: the C++ carriers, raising, creation by name and the
// core exception classes.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "internal.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "objrt/serialization.h"
#include "objrt/register.h"
#include "objrt/stacktrace.h"

namespace objrt
{
namespace
{
// Carries managed exception objects through C++ throw and catch, and builds and raises them. The
// raising helpers create an object and set its message, then end in Throw, which records the
// return addresses on the object and throws a C++ carrier for it. On the way back
// FromCurrentException turns whatever C++ exception is in flight into a managed object. The
// pointer declared here is shared by all of them: ExceptionsInit must fill it before an allocation
// failure can be reported as a managed exception, and until then it is null.
System::Exception* g_OutOfMemory = nullptr;
}

// ---- C++ carriers ----------------------------------------------------------

struct ManagedException::Shared
{
    // Starts at 1 for the carrier that creates the state; each further copy adds one and each
    // destroyed carrier takes one away.
    std::atomic<int> refs{1};
    // The carrier keeps a strong handle rather than a bare pointer, because C++ exception storage
    // comes from the C library and is not memory the collector scans. The handle is what keeps the
    // managed object alive while the exception unwinds.
    uint32_t handle = 0;
    // Text returned by what(), empty until the first call builds it. It lives in the shared state
    // so that the pointer handed out stays valid as long as one carrier of this exception exists.
    std::string what;
};

ManagedException::ManagedException(System::Object* exception) : m_Shared(new Shared())
{
    m_Shared->handle = gc::NewHandle(exception, gc::HandleKind::Strong);
}

// Copying takes no new handle and allocates nothing, which lets it be noexcept, as C++ needs while
// an exception is in flight. Relaxed order is enough: the source already holds a reference, so the
// count cannot reach zero meanwhile.
ManagedException::ManagedException(const ManagedException& other) noexcept : std::exception(other), m_Shared(other.m_Shared)
{
    m_Shared->refs.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
void Release(ManagedException::Shared* shared)
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last carrier.
    // The acquire-release order makes everything other threads did with the state visible before
    // it is destroyed.
    if (shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        gc::FreeHandle(shared->handle);
        delete shared;
    }
}
}

ManagedException& ManagedException::operator=(const ManagedException& other) noexcept
{
    if (this != &other)
    {
        // The new state is retained before the old one is let go. If two distinct carriers already
        // share one state, its count goes 2, 3, 2 and nothing is freed.
        other.m_Shared->refs.fetch_add(1, std::memory_order_relaxed);
        Release(m_Shared);
        m_Shared = other.m_Shared;
    }
    return *this;
}

ManagedException::~ManagedException()
{
    Release(m_Shared);
}

// The cast is unchecked although the constructor accepts any System::Object, so a carrier must
// only be made for an object whose class derives from System.Exception.
System::Exception* ManagedException::Object() const
{
    return static_cast<System::Exception*>(gc::HandleTarget(m_Shared->handle));
}

const char* ManagedException::what() const noexcept
{
    // The text is built once and then kept, so a later change to the exception's message does not
    // show here. It reads the _message field directly instead of calling get_Message: an exception
    // without a message gives just its class name, not the generic sentence.
    if (m_Shared->what.empty())
    {
        try
        {
            System::Exception* e = Object();
            std::string text = e ? e->klass()->FullName() : std::string("null");
            if (e && e->_message)
                text += ": " + e->_message->ToUtf8();
            m_Shared->what = text;
        }
        catch (...)
        {
            // Building the text allocates and may throw, which would end the process in a noexcept
            // function. A literal needs no memory, and since nothing was stored the next call
            // tries again.
            return "managed exception";
        }
    }
    return m_Shared->what.c_str();
}

// ---- raising -------------------------------------------------------------

void Throw(Ref<System::Exception> exception)
{
    // This does not recurse without end: ThrowNullReference makes a new, non-null exception and
    // comes back through Throw with that one.
    if (!exception)
        ThrowNullReference();
    System::Exception* e = exception.Get();
    // The out-of-memory object gets no stack trace. Storing one allocates a managed array, and if
    // that failed too, the allocator would call Throw with this same object again, without end.
    // The object is also shared by all threads, so a trace on it would mix unrelated failures.
    if (e != g_OutOfMemory)
    {
        std::vector<uintptr_t> pcs = stacktrace::Capture(1);
        // Only raw addresses are stored, as 64-bit integers. Turning them into text is left to
        // get_StackTrace, so an exception that is caught and dropped never pays for formatting.
        auto ips = Array<int64_t>::New(static_cast<int32_t>(pcs.size()));
        for (std::size_t i = 0; i < pcs.size(); ++i)
            ips->Data()[i] = static_cast<int64_t>(pcs[i]);
        e->_stackTraceIps = ips;
        // Throwing the same object again replaces its trace. The cached text must go with the old
        // addresses, as get_StackTrace returns the text first whenever it is set.
        e->_stackTraceString = nullptr;
    }
    // A class may supply its own thrower, which gets the object first. The general carrier below
    // is thrown when there is none, or if the thrower returns.
    if (e->klass()->thrower)
        e->klass()->thrower(e);
    throw Thrown<System::Exception>(e);
}

namespace
{
// NewRaw gives an object on which no managed constructor has run, so one is called here by hand. A
// null message picks the parameterless constructor and with it the class's default text; an empty
// string is not null and gives an exception with an empty message.
template <class T> [[noreturn]] void ThrowNew(const char* message)
{
    Ref<T> e = Ref<T>::FromRaw(T::StaticClass()->NewRaw());
    if (message)
        e->ctor(System::String::NewUtf8(message));
    else
        e->ctor();
    Throw(e);
}
}

void ThrowNullReference(const char* message)
{
    ThrowNew<System::NullReferenceException>(message);
}
void ThrowArgument(const char* message)
{
    ThrowNew<System::ArgumentException>(message);
}
// The text always includes the parameter line, so the class's default message is not used. For
// "info" it is "Argument cannot be null.", a newline, then "Parameter name: info"; a null name
// leaves the part after the colon empty.
void ThrowArgumentNull(const char* paramName)
{
    std::string m = std::string("Argument cannot be null.\nParameter name: ") + (paramName ? paramName : "");
    ThrowNew<System::ArgumentNullException>(m.c_str());
}
void ThrowArgumentOutOfRange(const char* paramName)
{
    std::string m = std::string("Argument is out of range.\nParameter name: ") + (paramName ? paramName : "");
    ThrowNew<System::ArgumentOutOfRangeException>(m.c_str());
}
void ThrowIndexOutOfRange(const char* message)
{
    ThrowNew<System::IndexOutOfRangeException>(message);
}
void ThrowInvalidCast(const char* message)
{
    ThrowNew<System::InvalidCastException>(message);
}
void ThrowInvalidOperation(const char* message)
{
    ThrowNew<System::InvalidOperationException>(message);
}
void ThrowNotSupported(const char* message)
{
    ThrowNew<System::NotSupportedException>(message);
}
void ThrowOverflow(const char* message)
{
    ThrowNew<System::OverflowException>(message);
}
void ThrowMissingMethod(const char* message)
{
    ThrowNew<System::MissingMethodException>(message);
}
void ThrowFormat(const char* message)
{
    ThrowNew<System::FormatException>(message);
}
void ThrowKeyNotFound(const char* message)
{
    ThrowNew<System::Collections::Generic::KeyNotFoundException>(message);
}
// For a class known only at run time. The class must derive from System.Exception: unlike
// CreateByName, this does not test it.
void ThrowByClass(ClassInfo* k, const char* message)
{
    Ref<System::Exception> e = Ref<System::Exception>::FromRaw(k->NewRaw());
    // With a message no managed constructor runs and only _message is set, so fields that a
    // constructor of the class would fill keep their initial values. Without one, the default
    // constructor runs through reflection, and an exception it reports is dropped in favour of the
    // one being raised.
    if (message)
        e->_message = System::String::NewUtf8(message);
    else
    {
        System::Object* exc = nullptr;
        reflection::RunDefaultCtor(e.Raw(), &exc);
    }
    Throw(e);
}

namespace detail
{
// Builds the object without running a managed constructor and without throwing it, so it carries
// no stack trace. The result is a bare pointer: the caller has to keep it where the collector
// looks, such as the stack, or hand it to a Ref or a carrier.
System::Object* NewExceptionObject(ClassInfo* k, const char* message)
{
    auto* e = static_cast<System::Exception*>(k->NewRaw());
    e->_message = System::String::NewUtf8(message);
    return e;
}

// Makes the out-of-memory exception while there is still memory for it, since it could not be
// created at the moment it is needed. Before this has run, a failed allocation in the collector
// code throws std::bad_alloc instead.
void ExceptionsInit()
{
    ClassInfo* k = System::OutOfMemoryException::StaticClass();
    // Uncollectable, so the object lives for the whole process whoever refers to it. It is
    // allocated as scanned memory (false), because the collector must follow its reference to the
    // message string.
    void* p = gc::AllocUncollectable(static_cast<std::size_t>(k->instanceSize), false);
    auto* e = ::new (p) System::OutOfMemoryException();
    // Memory from AllocUncollectable has no class yet; code such as Throw reads klass() from the
    // object, so it is set before the pointer is published.
    ObjectAccess::SetClass(e, k);
    // 13 is the length of the text without its terminator.
    e->_message = InternUtf8("Out of memory", 13);
    g_OutOfMemory = e;
}
}

namespace exceptions
{
System::Exception* OutOfMemory()
{
    return g_OutOfMemory;
}

// Call it only inside a catch handler: it rethrows the current exception to sort it by type, and a
// bare throw with none in flight ends the process. The result is a bare pointer that the carrier's
// handle stops protecting once the carriers are gone, so RunFinalizer wraps it in a new
// ManagedException before using it.
System::Object* FromCurrentException() noexcept
{
    try
    {
        throw;
    }
    catch (const ManagedException& e)
    {
        // This clause has to precede the one for std::exception, from which ManagedException
        // derives; otherwise a managed exception would be wrapped as a native one and lose its
        // class. The std::bad_alloc clause comes early for the same reason.
        return e.Object();
    }
    catch (const std::bad_alloc&)
    {
        return g_OutOfMemory;
    }
    catch (const std::exception& e)
    {
        // Making the wrapper allocates and may itself throw, which must not leave a noexcept
        // function. The preallocated object needs no memory, so it is the fallback here and in the
        // clause below.
        try
        {
            std::string message = std::string("native exception: ") + e.what();
            return detail::NewExceptionObject(System::Exception::StaticClass(), message.c_str());
        }
        catch (...)
        {
            return g_OutOfMemory;
        }
    }
    catch (...)
    {
        try
        {
            return detail::NewExceptionObject(System::Exception::StaticClass(), "unknown native exception");
        }
        catch (...)
        {
            return g_OutOfMemory;
        }
    }
}

// Returns null rather than throwing when the class cannot be found, is not an exception class or
// cannot be instantiated; RaiseFormattedV then falls back to System.Exception. A null image means
// the core library, and a null message becomes an empty one.
Ref<System::Exception> CreateByName(Image* image, const char* nameSpace, const char* className, const char* message)
{
    if (image == nullptr)
        image = Domain::Get()->Corlib();
    ClassInfo* k = image ? image->FindClass(nameSpace ? nameSpace : "", className ? className : "") : nullptr;
    if (k == nullptr || !k->isException || k->newRaw == nullptr)
        return nullptr;
    Ref<System::Exception> e = Ref<System::Exception>::FromRaw(k->NewRaw());
    Ref<System::String> text = System::String::NewUtf8(message ? message : "");
    // The class's own (string) constructor, so that it sets its own fields.
    for (const MethodInfo* m : k->methods)
    {
        // The count and the type are both tested because constructors share the name ".ctor" and
        // differ only in their parameters.
        if (m->name == ".ctor" && m->ParamCount() == 1 && m->params[0].type.kind == ElementType::String)
        {
            // A reference argument is passed as the object pointer itself, not as the address of a
            // variable holding it.
            void* args[1] = {text.Raw()};
            System::Object* exc = nullptr;
            m->invoker(m, e.Raw(), args, &exc);
            if (exc == nullptr)
                return e;
            // The constructor reported an exception. That exception is dropped and the object is
            // still used, with its message set directly below.
            break;
        }
    }
    // Reached when the class has no constructor taking one string, or when that constructor
    // failed. In the first case no constructor has run at all.
    e->_message = text;
    return e;
}

void RaiseFormattedV(Image* image, const char* nameSpace, const char* className, const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    // Longer messages are cut to kMessageBufferSize - 1 bytes; vsnprintf still ends the text with
    // a null.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Ref<System::Exception> e = CreateByName(image, nameSpace, className, buffer);
    if (!e)
        e = Ref<System::Exception>::FromRaw(detail::NewExceptionObject(System::Exception::StaticClass(), buffer));
    Throw(e);
}

void RaiseFormatted(Image* image, const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormattedV(image, nameSpace, className, format, args);
}
}
}

// ---- System.Exception ------------------------------------------------------

namespace System
{
using objrt::Ref;

void Exception::ctor()
{
    Object::ctor();
}

void Exception::ctor(Ref<String> message)
{
    Object::ctor();
    _message = message;
}

void Exception::ctor(Ref<String> message, Ref<Exception> innerException)
{
    Object::ctor();
    _message = message;
    _innerException = innerException;
}

// Reads back what GetObjectData wrote, so the key names in the two must stay the same. The raw
// addresses are not part of the data: a restored exception has its trace only as text, and
// _stackTraceIps stays null.
void Exception::ctor(Ref<Runtime::Serialization::SerializationInfo> info, Runtime::Serialization::StreamingContext)
{
    Object::ctor();
    if (!info)
        objrt::ThrowArgumentNull("info");
    _message = info->GetString(OBJRT_STR("Message"));
    Ref<Object> inner = info->GetValue(OBJRT_STR("InnerException"));
    // A missing inner exception is valid and stays null; an object of another type is rejected
    // here instead of being silently lost in the conversion below.
    if (inner && !inner.Is<Exception>())
        objrt::ThrowInvalidCast();
    _innerException = inner.As<Exception>();
    _stackTraceString = info->GetString(OBJRT_STR("StackTraceString"));
    _hresult = info->GetInt32(OBJRT_STR("HResult"));
}

void Exception::GetObjectData(Ref<Runtime::Serialization::SerializationInfo> info,
                              Runtime::Serialization::StreamingContext)
{
    if (!info)
        objrt::ThrowArgumentNull("info");
    info->AddValue(OBJRT_STR("ClassName"), Ref<Object>(String::NewUtf8(klass()->FullName())));
    info->AddValue(OBJRT_STR("Message"), Ref<Object>(_message));
    info->AddValue(OBJRT_STR("InnerException"), Ref<Object>(_innerException));
    Ref<String> trace = _stackTraceString;
    // The addresses mean nothing in another process, so they are turned into text before saving.
    // An exception that was never thrown has neither and is saved with a null trace.
    if (!trace && _stackTraceIps)
        trace = get_StackTrace();
    info->AddValue(OBJRT_STR("StackTraceString"), Ref<Object>(trace));
    info->AddValue(OBJRT_STR("HResult"), _hresult);
}

Ref<String> Exception::get_Message()
{
    if (_message)
        return _message;
    // The generic sentence is built on each call and not stored, so _message stays null for what()
    // and GetObjectData. A System.Exception made without a message gives "Exception of type
    // 'System.Exception' was thrown."
    return String::NewUtf8("Exception of type '" + klass()->FullName() + "' was thrown.");
}

// Formats the stored addresses on the first request and keeps the text until Throw clears it. Null
// means the exception has no recorded trace: it was never thrown, or it is the preallocated
// out-of-memory object.
Ref<String> Exception::get_StackTrace()
{
    if (_stackTraceString)
        return _stackTraceString;
    if (!_stackTraceIps)
        return nullptr;
    std::vector<uintptr_t> pcs;
    for (int64_t ip : *_stackTraceIps.Get())
        pcs.push_back(static_cast<uintptr_t>(ip));
    _stackTraceString = String::NewUtf8(objrt::stacktrace::FormatManaged(pcs));
    return _stackTraceString;
}

// Inner exceptions are written by recursion, each with its own trace, ahead of the outer trace. An
// exception A with message x around B with message y reads "A: x ---> B: y", B's trace, the
// end-of-inner line, then A's trace.
Ref<String> Exception::ToString()
{
    std::string text = klass()->FullName();
    Ref<String> message = get_Message();
    if (message && message->Length() > 0)
        text += ": " + message->ToUtf8();
    if (_innerException)
        text += " ---> " + _innerException->ToString()->ToUtf8() + "\n  --- End of inner exception stack trace ---";
    Ref<String> trace = get_StackTrace();
    if (trace && trace->Length() > 0)
        text += "\n" + trace->ToUtf8();
    return String::NewUtf8(text);
}
}

// Default messages of the exception classes (null: the generic one).
#define OBJRT_DEFINE_EXCEPTION(Q, NS, NAME, DEFAULT_MESSAGE)                                      \
    void Q::ctor()                                                                              \
    {                                                                                           \
        Base::ctor();                                                                           \
        if (const char* m = DEFAULT_MESSAGE)                                                    \
            _message = ::objrt::InternUtf8(m, std::strlen(m));                                  \
    }                                                                                           \
    void Q::ctor(::objrt::Ref<::System::String> message) { Base::ctor(message); }               \
    void Q::ctor(::objrt::Ref<::System::String> message, ::objrt::Ref<::System::Exception> inner) \
    {                                                                                           \
        Base::ctor(message, inner);                                                             \
    }                                                                                           \
    OBJRT_REGISTER_IN(::objrt::kCorlibImage, Q, NS, NAME)                                       \
    {                                                                                           \
        using T = Q;                                                                            \
        c.Serializable();                                                                       \
        c.Ctor<void()>(&T::ctor);                                                               \
        c.Ctor<void(::objrt::Ref<::System::String>)>(&T::ctor);                                 \
        c.Ctor<void(::objrt::Ref<::System::String>, ::objrt::Ref<::System::Exception>)>(&T::ctor); \
    }

// Describes the class to the runtime. The function type given to each Ctor call selects one
// overload of ctor, so it must match a declared signature exactly.
OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Exception, "System", "Exception")
{
    using T = System::Exception;
    using namespace objrt::attrs;
    c.Serializable();
    c.Field("_message", &T::_message, Private);
    c.Field("_innerException", &T::_innerException, Private);
    c.Field("_stackTraceIps", &T::_stackTraceIps, Private);
    c.Field("_stackTraceString", &T::_stackTraceString, Private);
    c.Field("_hresult", &T::_hresult, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
    // Registered as Family, so only derived classes may call the deserializing constructor;
    // SystemException passes it on to this one.
    c.Ctor<void(objrt::Ref<System::Runtime::Serialization::SerializationInfo>,
                System::Runtime::Serialization::StreamingContext)>(&T::ctor, Family);
    c.Method("GetObjectData", &T::GetObjectData, Public | Virtual);
    c.Property("Message", &T::get_Message, nullptr, Public | Virtual);
    c.Property("InnerException", &T::get_InnerException, nullptr, Public);
    c.Property("StackTrace", &T::get_StackTrace, nullptr, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
}

void System::SystemException::ctor()
{
    Base::ctor();
}
void System::SystemException::ctor(Ref<String> message)
{
    Base::ctor(message);
}
void System::SystemException::ctor(Ref<String> message, Ref<Exception> inner)
{
    Base::ctor(message, inner);
}
void System::SystemException::ctor(Ref<Runtime::Serialization::SerializationInfo> info,
                                   Runtime::Serialization::StreamingContext context)
{
    Base::ctor(info, context);
}
OBJRT_REGISTER_IN(objrt::kCorlibImage, System::SystemException, "System", "SystemException")
{
    using T = System::SystemException;
    using namespace objrt::attrs;
    c.Serializable();
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::Runtime::Serialization::SerializationInfo>,
                System::Runtime::Serialization::StreamingContext)>(&T::ctor, Family);
}
// Each use defines three constructors and registers the class. The parameterless one sets its text
// after Base::ctor, so the most derived default wins, while a null default keeps whatever the base
// set. The constructors taking a message apply no default: passing null there leads to the generic
// sentence of get_Message.
OBJRT_DEFINE_EXCEPTION(System::Runtime::Serialization::SerializationException, "System.Runtime.Serialization",
                       "SerializationException", "Serialization error.")
OBJRT_DEFINE_EXCEPTION(System::NullReferenceException, "System", "NullReferenceException",
                       objrt::exceptions::kNullReferenceMessage)
OBJRT_DEFINE_EXCEPTION(System::ArgumentException, "System", "ArgumentException", "Value does not fall within the expected range.")
OBJRT_DEFINE_EXCEPTION(System::ArgumentNullException, "System", "ArgumentNullException", "Argument cannot be null.")
OBJRT_DEFINE_EXCEPTION(System::ArgumentOutOfRangeException, "System", "ArgumentOutOfRangeException", "Argument is out of range.")
OBJRT_DEFINE_EXCEPTION(System::IndexOutOfRangeException, "System", "IndexOutOfRangeException",
                       "Array index is out of range.")
OBJRT_DEFINE_EXCEPTION(System::InvalidCastException, "System", "InvalidCastException", "Specified cast is not valid.")
OBJRT_DEFINE_EXCEPTION(System::InvalidOperationException, "System", "InvalidOperationException",
                       "Operation is not valid due to the current state of the object.")
OBJRT_DEFINE_EXCEPTION(System::NotSupportedException, "System", "NotSupportedException", "Specified method is not supported.")
OBJRT_DEFINE_EXCEPTION(System::NotImplementedException, "System", "NotImplementedException", "The requested feature is not implemented.")
OBJRT_DEFINE_EXCEPTION(System::FormatException, "System", "FormatException", "Invalid format.")
OBJRT_DEFINE_EXCEPTION(System::ArithmeticException, "System", "ArithmeticException", "Overflow or underflow in the arithmetic operation.")
OBJRT_DEFINE_EXCEPTION(System::OverflowException, "System", "OverflowException", "Number overflow.")
OBJRT_DEFINE_EXCEPTION(System::DivideByZeroException, "System", "DivideByZeroException", "Division by zero")
OBJRT_DEFINE_EXCEPTION(System::OutOfMemoryException, "System", "OutOfMemoryException", "Out of memory")
OBJRT_DEFINE_EXCEPTION(System::MemberAccessException, "System", "MemberAccessException", nullptr)
OBJRT_DEFINE_EXCEPTION(System::MissingMemberException, "System", "MissingMemberException", nullptr)
OBJRT_DEFINE_EXCEPTION(System::MissingMethodException, "System", "MissingMethodException", "Cannot find the requested method.")
OBJRT_DEFINE_EXCEPTION(System::TypeInitializationException, "System", "TypeInitializationException", nullptr)
OBJRT_DEFINE_EXCEPTION(System::Collections::Generic::KeyNotFoundException, "System.Collections.Generic",
                       "KeyNotFoundException", "The given key was not present in the dictionary.")
OBJRT_DEFINE_EXCEPTION(System::Reflection::TargetParameterCountException, "System.Reflection",
                       "TargetParameterCountException", "Number of parameter does not match expected count.")
OBJRT_DEFINE_EXCEPTION(System::Reflection::TargetException, "System.Reflection", "TargetException", nullptr)
OBJRT_DEFINE_EXCEPTION(System::IO::IOException, "System.IO", "IOException", "I/O Error")
OBJRT_DEFINE_EXCEPTION(System::IO::FileNotFoundException, "System.IO", "FileNotFoundException", "Unable to find the specified file.")
OBJRT_DEFINE_EXCEPTION(System::IO::DirectoryNotFoundException, "System.IO", "DirectoryNotFoundException",
                       "Directory not found.")
OBJRT_DEFINE_EXCEPTION(System::Security::SecurityException, "System.Security", "SecurityException", nullptr)
OBJRT_DEFINE_EXCEPTION(System::ObjectDisposedException, "System", "ObjectDisposedException",
                       "The object was used after being disposed.")
OBJRT_DEFINE_EXCEPTION(System::UnauthorizedAccessException, "System", "UnauthorizedAccessException",
                       "Attempted to perform an unauthorized operation.")
OBJRT_DEFINE_EXCEPTION(System::Threading::SynchronizationLockException, "System.Threading",
                       "SynchronizationLockException",
                       "Object synchronization method was called from an unsynchronized block of code.")
OBJRT_DEFINE_EXCEPTION(System::IO::EndOfStreamException, "System.IO", "EndOfStreamException",
                       "Attempted to read past the end of the stream.")
OBJRT_DEFINE_EXCEPTION(System::IO::InvalidDataException, "System.IO", "InvalidDataException",
                       "Found invalid data while decoding.")
OBJRT_DEFINE_EXCEPTION(System::Security::Cryptography::CryptographicException, "System.Security.Cryptography",
                       "CryptographicException", "Error occurred during a cryptographic operation.")
