// Base-and-growth parameters of unit attributes: two decimal numbers, anything
// else logged and read as zeros.
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using objrt::Ref;
using System::String;

class UnitDefinitionsTest : public record_test::RecordFixture
{
};

TEST_F(UnitDefinitionsTest, BaseAndGrowthParametersParseOrLogTheInvalidInput)
{
    // Only text with exactly two numeric parts is valid. "1;2;3" fails on the part count, while
    // ";" has two parts but neither is a number. "a;1" must leave growth at 0 too, although its
    // second part would parse alone.
    const struct
    {
        const char* input;
        float initial;
        float growth;
        bool valid;
    } cases[] = {
        {"12;0.5", 12.0f, 0.5f, true}, {"-3;1e1", -3.0f, 10.0f, true}, {"12", 0, 0, false},
        {"1;2;3", 0, 0, false},        {";", 0, 0, false},              {"a;1", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const auto& c : cases)
    {
        // Messages from earlier rows stay counted, so each row measures against the count taken
        // just before its own construction.
        const int before = Logged("[ERROR]UnitBaseAttribute: invalid input ");
        Ref<game::UnitBaseAttribute> attribute = objrt::New<game::UnitBaseAttribute>(String::NewUtf8(c.input));
        EXPECT_EQ(attribute->get_initialValue(), c.initial) << c.input;
        EXPECT_EQ(attribute->get_growth(), c.growth) << c.input;
        // A bad row must add exactly one message that carries its own text; a valid row must log
        // none with its text.
        EXPECT_EQ(Logged("[ERROR]UnitBaseAttribute: invalid input " + std::string(c.input)) > 0 &&
                      Logged("[ERROR]UnitBaseAttribute: invalid input ") == before + 1,
                  !c.valid)
            << c.input;
    }
    // A null text must still construct, with a base of 0, rather than raise.
    Ref<game::UnitBaseAttribute> none = objrt::New<game::UnitBaseAttribute>(Ref<String>(nullptr));
    EXPECT_EQ(none->get_initialValue(), 0.0f);
}
}
