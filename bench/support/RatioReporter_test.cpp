// The ratio column of the benchmarks' reports: a ratio under a target never reads as it.
#include "bench/support/RatioReporter.h"

#include <gtest/gtest.h>

namespace
{
std::string Trimmed(double ratio)
{
    std::string text = vanta::bench::RatioReporter::FormatRatio(ratio);
    return text.substr(text.find_first_not_of(' '));
}
} // namespace

TEST(RatioColumn, ARatioIsCutToTheDigitsItPrintsNeverRoundedUp)
{
    const struct
    {
        double ratio;
        const char* printed;
    } cases[] = {
        {0.196, "0.19"},     // just under a target of 0.2: it must not print as 0.20
        {0.2, "0.20"},       // exactly the target
        {0.3, "0.30"},       // 0.3 * 100 lands a hair under 30 in binary
        {0.33, "0.33"},
        {0.3299999, "0.32"},
        {0.249, "0.24"},
        {1.0, "1.00"},
        {12.3456, "12.34"},
        {0.0999, "0.0999"},  // three significant digits under 0.1
        {0.09996, "0.0999"},
        {0.012345, "0.0123"},
        {0.00123, "0.00123"},
        {0.0, "0.00"},
        {-1.0, "-1.00"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Trimmed(row.ratio), row.printed) << row.ratio;
}

TEST(RatioColumn, EveryRatioJustUnderATwoDecimalTargetPrintsUnderIt)
{
    for (int hundredths = 10; hundredths <= 200; ++hundredths)
    {
        double target = hundredths / 100.0;
        double under = std::nextafter(target, 0.0) - 1e-9;
        EXPECT_LT(std::stod(Trimmed(under)), target) << target;
        EXPECT_DOUBLE_EQ(std::stod(Trimmed(target)), target) << target;
    }
}
