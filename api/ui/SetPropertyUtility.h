#pragma once
// The UI library's property setters, which store a value and report whether it changed
// so that a component reacts only to real changes, and its destroy helpers.
#include "api/VantaObject.h"
#include "api/values/Color.h"
#include "objrt/register.h"

#include <cmath>
#include <type_traits>

namespace VantaEngine::UI
{
class SetPropertyUtility : public System::Object
{
    OBJRT_CLASS(SetPropertyUtility, System::Object)

public:
    // False when the four channels are exactly equal; otherwise stores and true.
    static bool SetColor(Color& currentValue, Color newValue);

    // A value type: false when the current value equals the new one (NaN equals NaN,
    // as a value type's Equals has it); otherwise stores and true.
    template <class T> static bool SetStruct(T& currentValue, T newValue)
    {
        if (ValueEquals(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // A reference: false when both are none, or when the current one's Equals accepts the
    // new one; otherwise stores and true. None is a plain reference test: a destroyed
    // engine object still counts as present.
    template <class T> static bool SetClass(objrt::Ref<T>& currentValue, objrt::Ref<T> newValue)
    {
        if (currentValue.Raw() == nullptr && newValue.Raw() == nullptr)
            return false;
        if (currentValue.Raw() != nullptr && currentValue.Raw()->Equals(objrt::Ref<System::Object>(newValue)))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    template <class T> static bool ValueEquals(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }
};

class Misc : public System::Object
{
    OBJRT_CLASS(Misc, System::Object)

public:
    // While playing a game object first leaves its parent, then goes at the end of the
    // frame; otherwise at once. Nothing for none.
    static void Destroy(objrt::Ref<VantaEngine::Object> obj);
    // At once in the editor, otherwise at the end of the frame. Nothing for none.
    static void DestroyImmediate(objrt::Ref<VantaEngine::Object> obj);
};
} // namespace VantaEngine::UI
