#pragma once
// Managed exceptions. A managed exception travels as a C++ exception of type
// objrt::Thrown<T> (a hierarchy mirroring the managed classes) that holds the
// managed exception object through a GC handle. Invocation thunks catch every
// C++ exception into their exception slot, so nothing unwinds into engine code.
#include <cstdarg>
#include <exception>
#include <string>

#include "objrt/array.h"
#include "objrt/string.h"

namespace System::Runtime::Serialization
{
class SerializationInfo;
struct StreamingContext;
}

namespace System
{
class Exception : public Object
{
    OBJRT_CLASS(Exception, Object)

public:
    void ctor();
    void ctor(objrt::Ref<String> message);
    void ctor(objrt::Ref<String> message, objrt::Ref<Exception> innerException);
    // Restores the state GetObjectData wrote (objrt/serialization.h): "ClassName",
    // "Message", "InnerException", "StackTraceString" and "HResult". A null info raises
    // ArgumentNullException; a missing member SerializationException.
    void ctor(objrt::Ref<Runtime::Serialization::SerializationInfo> info,
              Runtime::Serialization::StreamingContext context);
    // Writes the state the constructor above restores; a null info raises ArgumentNullException.
    virtual void GetObjectData(objrt::Ref<Runtime::Serialization::SerializationInfo> info,
                               Runtime::Serialization::StreamingContext context);

    virtual objrt::Ref<String> get_Message();
    objrt::Ref<Exception> get_InnerException() { return _innerException; }
    // The trace in the runtime's line format ("  at Ns.Class.Method (Type,Type) [0x00000] in file:line").
    virtual objrt::Ref<String> get_StackTrace();
    objrt::Ref<String> ToString() override;

    objrt::Ref<String> _message;
    objrt::Ref<Exception> _innerException;
    objrt::Ref<objrt::Array<int64_t>> _stackTraceIps;   // captured return addresses
    objrt::Ref<String> _stackTraceString;
    int32_t _hresult;
};

#define OBJRT_DECLARE_EXCEPTION(Name, BaseName)                 \
    class Name : public BaseName                                 \
    {                                                            \
        OBJRT_CLASS(Name, BaseName)                              \
    public:                                                      \
        void ctor();                                             \
        void ctor(objrt::Ref<String> message);                   \
        void ctor(objrt::Ref<String> message, objrt::Ref<Exception> inner); \
    };

class SystemException : public Exception
{
    OBJRT_CLASS(SystemException, Exception)

public:
    void ctor();
    void ctor(objrt::Ref<String> message);
    void ctor(objrt::Ref<String> message, objrt::Ref<Exception> inner);
    void ctor(objrt::Ref<Runtime::Serialization::SerializationInfo> info,
              Runtime::Serialization::StreamingContext context);
};
OBJRT_DECLARE_EXCEPTION(NullReferenceException, SystemException)
OBJRT_DECLARE_EXCEPTION(ArgumentException, SystemException)
OBJRT_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException)
OBJRT_DECLARE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)
OBJRT_DECLARE_EXCEPTION(IndexOutOfRangeException, SystemException)
OBJRT_DECLARE_EXCEPTION(InvalidCastException, SystemException)
OBJRT_DECLARE_EXCEPTION(InvalidOperationException, SystemException)
OBJRT_DECLARE_EXCEPTION(NotSupportedException, SystemException)
OBJRT_DECLARE_EXCEPTION(NotImplementedException, SystemException)
OBJRT_DECLARE_EXCEPTION(FormatException, SystemException)
OBJRT_DECLARE_EXCEPTION(ArithmeticException, SystemException)
OBJRT_DECLARE_EXCEPTION(OverflowException, ArithmeticException)
OBJRT_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException)
OBJRT_DECLARE_EXCEPTION(OutOfMemoryException, SystemException)
OBJRT_DECLARE_EXCEPTION(MemberAccessException, SystemException)
OBJRT_DECLARE_EXCEPTION(MissingMemberException, MemberAccessException)
OBJRT_DECLARE_EXCEPTION(MissingMethodException, MissingMemberException)
OBJRT_DECLARE_EXCEPTION(TypeInitializationException, SystemException)
OBJRT_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException)
OBJRT_DECLARE_EXCEPTION(UnauthorizedAccessException, SystemException)
}
namespace System::Threading
{
OBJRT_DECLARE_EXCEPTION(SynchronizationLockException, SystemException)
}
namespace System::Collections::Generic
{
OBJRT_DECLARE_EXCEPTION(KeyNotFoundException, SystemException)
}
namespace System::Reflection
{
OBJRT_DECLARE_EXCEPTION(TargetParameterCountException, SystemException)
OBJRT_DECLARE_EXCEPTION(TargetException, SystemException)
}
namespace System::IO
{
OBJRT_DECLARE_EXCEPTION(IOException, SystemException)
OBJRT_DECLARE_EXCEPTION(FileNotFoundException, IOException)
OBJRT_DECLARE_EXCEPTION(DirectoryNotFoundException, IOException)
OBJRT_DECLARE_EXCEPTION(EndOfStreamException, IOException)
OBJRT_DECLARE_EXCEPTION(InvalidDataException, SystemException)
}
namespace System::Security
{
OBJRT_DECLARE_EXCEPTION(SecurityException, SystemException)
}
namespace System::Security::Cryptography
{
OBJRT_DECLARE_EXCEPTION(CryptographicException, SystemException)
}

namespace objrt
{
// Base of every C++ exception carrying a managed exception. Holds the object
// through a GC handle (C++ exception objects live in memory the collector
// does not scan); copies share the handle.
class ManagedException : public std::exception
{
public:
    explicit ManagedException(System::Object* exception);
    ManagedException(const ManagedException& other) noexcept;
    ManagedException& operator=(const ManagedException& other) noexcept;
    ~ManagedException() override;

    // The managed exception object.
    System::Exception* Object() const;
    // "Ns.Class: message".
    const char* what() const noexcept override;

    struct Shared;

private:
    Shared* m_Shared;
};

template <class T> struct Thrown : Thrown<typename T::Base>
{
    explicit Thrown(System::Object* exception) : Thrown<typename T::Base>(exception) {}
};
template <> struct Thrown<System::Exception> : ManagedException
{
    explicit Thrown(System::Object* exception) : ManagedException(exception) {}
};

// Raises a managed exception: records the stack and throws the C++ exception
// of its class. Unwinds to the nearest catch or invocation thunk.
[[noreturn]] void Throw(Ref<System::Exception> exception);

// Shorthands; a null message gives the class's default message.
[[noreturn]] void ThrowNullReference(const char* message = nullptr);
[[noreturn]] void ThrowArgument(const char* message);
[[noreturn]] void ThrowArgumentNull(const char* paramName);
[[noreturn]] void ThrowArgumentOutOfRange(const char* paramName);
[[noreturn]] void ThrowIndexOutOfRange(const char* message = nullptr);
[[noreturn]] void ThrowInvalidCast(const char* message = nullptr);
[[noreturn]] void ThrowInvalidOperation(const char* message);
[[noreturn]] void ThrowNotSupported(const char* message = nullptr);
[[noreturn]] void ThrowOverflow(const char* message = nullptr);
[[noreturn]] void ThrowMissingMethod(const char* message);
[[noreturn]] void ThrowFormat(const char* message = nullptr);
[[noreturn]] void ThrowKeyNotFound(const char* message = nullptr);
// Raises a new exception of that class (null message: its default message).
[[noreturn]] void ThrowByClass(ClassInfo* exceptionClass, const char* message);
template <class T> [[noreturn]] inline void ThrowOf(const char* message = nullptr)
{
    ThrowByClass(T::StaticClass(), message);
}

namespace exceptions
{
inline constexpr const char* kNullReferenceMessage = "Object reference not set to an instance of an object";
// Size of the message buffer of the formatting raise functions; longer
// messages are cut to kMessageBufferSize - 1 bytes.
inline constexpr std::size_t kMessageBufferSize = 5120;

// A new exception of the class found by namespace and name in the image
// (null: the core library), with the message; null when the class is
// missing or is not an exception class.
Ref<System::Exception> CreateByName(Image* image, const char* nameSpace, const char* className,
                                    const char* message);
// Formats the message printf-style into the message buffer, creates the
// exception by name and raises it. When the class is missing, raises
// System.Exception with the message instead.
[[noreturn]] void RaiseFormattedV(Image* image, const char* nameSpace, const char* className, const char* format,
                                  va_list args);
[[noreturn]] void RaiseFormatted(Image* image, const char* nameSpace, const char* className, const char* format,
                                 ...) __attribute__((format(printf, 4, 5)));
// The pre-allocated out-of-memory exception.
System::Exception* OutOfMemory();
// The managed exception for the C++ exception being handled (inside a catch
// block): the carried object, the out-of-memory exception for std::bad_alloc,
// or a new System.Exception describing a native exception. Never throws.
System::Object* FromCurrentException() noexcept;
}
}
