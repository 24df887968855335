// The main of test programs of managed code: starts objrt on the main thread
// before any test, and gives every test suite fresh class statics.
#include <gtest/gtest.h>

#include "objrt/gc.h"

namespace
{
class FreshStatics : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override { objrt::ResetStatics(); }
};
}

int main(int argc, char** argv)
{
    objrt::InitOptions options;
    options.domainName = "objrt-tests";
    objrt::Init(options);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatics());
    return RUN_ALL_TESTS();
}
