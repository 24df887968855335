#pragma once
// Shared pieces of the master-record tests: a running player with the fixture
// tables installed, quiet logs, and small readers.
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/rooted.h"
#include "System/Collections/Generic/List.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace record_test
{
class RecordFixture : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        game_test::GameFixture::SetUp();
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        m_Manager.Reset();
        game_test::GameFixture::TearDown();
    }
    // Installs the named tables (see InstallMasterData); the fixture keeps the
    // manager through a handle, as native memory may hold managed objects only so.
    void Install(std::initializer_list<const char*> tables, const char* folder = nullptr)
    {
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(tables, folder));
    }
    objrt::Ref<game::GameMetaManager> Manager() const { return m_Manager.Target(); }
    // Logged messages holding the text.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_Log.Messages())
            if (message.text.find(text) != std::string::npos)
                ++count;
        return count;
    }
    vanta::test::LogCapture m_Log;
    objrt::Handle<game::GameMetaManager> m_Manager;
};

inline objrt::Ref<UlviBase::DictionaryExtended> Info(const char* json)
{
    return objrt::New<UlviBase::DictionaryExtended>(
        UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
}

template <class E> bool Raises(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const objrt::Thrown<E>&)
    {
        return true;
    }
    return false;
}

// A list's elements in order; references in a vector whose elements the collector scans.
template <class T> constexpr bool kIsReference = false;
template <class U> constexpr bool kIsReference<objrt::Ref<U>> = true;
template <class T> using ValuesOf = std::conditional_t<kIsReference<T>, objrt::RootedVector<T>, std::vector<T>>;
template <class T> ValuesOf<T> Values(const objrt::Ref<System::Collections::Generic::List<T>>& list)
{
    ValuesOf<T> values;
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        values.push_back(list->get_Item(i));
    return values;
}

// The ids of a list's records, in order.
template <class T> std::vector<int64_t> Ids(const objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>>& list)
{
    std::vector<int64_t> ids;
    for (const objrt::Ref<T>& record : Values(list))
        ids.push_back(record->get_ID());
    return ids;
}

// A record of an installed table.
template <class T> objrt::Ref<T> Row(const objrt::Ref<game::GameMetaManager>& manager, const char* table, int64_t id)
{
    return manager->GetMetaObject(id, System::String::NewUtf8(table)).template Cast<T>();
}
}
