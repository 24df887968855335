/*
 * Registers the message probe with the script runtime under the method names that NewItem gives
 * its items to send.
 */
#include "tests/uikit/UIKitTestSupport.h"

OBJRT_REGISTER(uikit_test::MessageProbe, "UIKitTests", "MessageProbe")
{
    using T = uikit_test::MessageProbe;
    c.Ctor(&T::ctor);
    c.Method("MsgDown", &T::MsgDown, objrt::attrs::Public);
    c.Method("MsgUp", &T::MsgUp, objrt::attrs::Public);
    c.Method("MsgClick", &T::MsgClick, objrt::attrs::Public);
    c.Method("MsgRelease", &T::MsgRelease, objrt::attrs::Public);
}
