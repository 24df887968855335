// Script classes' own fields, statics and marker classes as scripts see them through the
// object runtime: the text editor's key-action table, the two marker attributes, the
// local notification's handle and date reference, and the platforms that have an
// on-screen keyboard.
#include "api/CommonClasses.h"
#include "api/TextEditor.h"
#include "api/services/Application.h"
#include "api/services/Notifications.h"
#include "api/services/TouchScreenKeyboard.h"
#include "objrt/class.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace VE = VantaEngine;

// Walks up the base classes too, so an inherited field would also be found. The tests check for
// null before they use the result.
const objrt::FieldInfo* Field(const objrt::ClassInfo* klass, const char* name)
{
    return objrt::reflection::FindFieldInHierarchy(klass, name);
}

TEST(ScriptDataModelTest, TheTextEditorsKeyActionsAreAStaticTableNothingFills)
{
    const objrt::FieldInfo* keyActions = Field(VE::TextEditor::StaticClass(), "s_Keyactions");
    ASSERT_NE(keyActions, nullptr);
    EXPECT_TRUE(keyActions->IsStatic());
    ASSERT_NE(keyActions->type.klass, nullptr);
    EXPECT_EQ(keyActions->type.klass->genericArgs.size(), 2u);
    // A static field has no instance, so Address takes null. The slot holds an object reference,
    // and null there means the table was never created.
    EXPECT_EQ(*static_cast<System::Object**>(keyActions->Address(nullptr)), nullptr);
    const objrt::ClassInfo* op = objrt::ClassOf<VE::TextEditor::TextEditOp>();
    EXPECT_EQ(op->declaringClass, VE::TextEditor::StaticClass());
    // ASSERT stops the test here on a wrong count, so front() and back() never run on an empty
    // list. Fifty entries ending at value 49 fit numbering from 0 without gaps.
    ASSERT_EQ(op->enumValues.size(), 50u);
    EXPECT_EQ(op->enumValues.front().name, "MoveLeft");
    EXPECT_EQ(op->enumValues.back().name, "ScrollPageDown");
    EXPECT_EQ(op->enumValues.back().value, 49);
}

TEST(ScriptDataModelTest, TheMarkerAttributesAreFoundByName)
{
    for (const char* name : {"NotConvertedAttribute", "NotRenamedAttribute"})
    {
        const objrt::ClassInfo* k = objrt::FindClass("VantaEngine", name);
        // Leaves the whole test, not just this pass of the loop. The streamed name tells which
        // class was missing.
        ASSERT_NE(k, nullptr) << name;
        EXPECT_TRUE(k->IsSubclassOf(objrt::ClassOf<System::Attribute>())) << name;
        EXPECT_TRUE(k->fields.empty()) << name;
    }
}

TEST(ScriptDataModelTest, ANotificationHoldsItsHandleAndTheDateReferenceOf2001)
{
    const objrt::FieldInfo* handle = Field(VE::LocalNotification::StaticClass(), "m_NativeHandle");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->IsStatic());
    // The engine's side reads the handle right after the object header.
    EXPECT_EQ(handle->offset, static_cast<int32_t>(objrt::kObjectHeaderSize));
    // Worked out: 2000 years of 365 days plus 485 leap days make 730485 days, and 730485 *
    // 864000000000 ticks per day gives the value expected below.
    const objrt::FieldInfo* reference = Field(VE::LocalNotification::StaticClass(), "m_NSReferenceDateTicks");
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->IsStatic());
    // 2001-01-01 00:00:00 UTC in 100-nanosecond ticks since 0001-01-01.
    EXPECT_EQ(*static_cast<int64_t*>(reference->Address(nullptr)), 631139040000000000LL);
}

TEST(ScriptDataModelTest, TheKeyboardPlatformsIncludeEachSecondName)
{
    using P = VE::RuntimePlatform;
    // Two names share one value, so the BlackBerryPlayer entry in the list below covers BB10Player
    // as well.
    EXPECT_EQ(P::BlackBerryPlayer, P::BB10Player);
    for (P platform : {P::IPhonePlayer, P::Android, P::WP8Player, P::BlackBerryPlayer, P::TizenPlayer})
        EXPECT_TRUE(VE::TouchScreenKeyboard::IsSupportedOn(static_cast<int32_t>(platform)))
            << static_cast<int32_t>(platform);
    // Desktop, web and console platforms must be refused, which a check that accepts everything
    // would fail.
    for (P platform : {P::OSXPlayer, P::WindowsPlayer, P::OSXWebPlayer, P::PS3})
        EXPECT_FALSE(VE::TouchScreenKeyboard::IsSupportedOn(static_cast<int32_t>(platform)))
            << static_cast<int32_t>(platform);
}
} // namespace
