// The row parser on its own: the wire format, the conversion rules and the bounds on a row that never
// ends.
#include "rowParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<float>>;

// Feeds the bytes one at a time. Each time feed reports a finished row, it copies that row's
// values out at once, before any further byte is fed.
static Rows parseAll(RowParser& parser, const std::string& bytes)
{
    Rows rows;
    for (char c : bytes)
    {
        if (parser.feed(c))
            rows.emplace_back(parser.values(), parser.values() + parser.valueCount());
    }
    return rows;
}

struct WireCase
{
    const char* name;
    std::string bytes;
    Rows rows;
};

// Readable test names: the case's name instead of its bytes.
static void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowParserWireFormat : public testing::TestWithParam<WireCase>
{
};

TEST_P(RowParserWireFormat, ParsesRows)
{
    RowParser parser;
    EXPECT_EQ(parseAll(parser, GetParam().bytes), GetParam().rows);
}

static const std::string kForty9s(40, '9');
static const std::string kUnderflow = "0." + std::string(50, '0') + "1";
// Sixty-four bytes ("0." and 62 zeros) is still read as a value. The 65-byte token below makes the
// parser give up its whole row instead.
static const std::string kLongestToken = "0." + std::string(62, '0'); // 64 bytes
static const std::string kOverlongToken = std::string(65, '1');       // 65 bytes

// A row opens at a line feed and closes at a carriage return, so bytes before the first line feed
// are skipped. Empty or malformed tokens vanish without leaving a gap. Spaces, stray line feeds
// and high bytes inside a token are skipped, so its digits join. Out-of-range values are dropped,
// and only the first three values of a row are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowParserWireFormat,
    testing::Values(WireCase{"FirstRowWithoutLineFeedIsLost", "1,2\r\n3,4\r\n", {{3, 4}}},
                    WireCase{"RowsEndedByCrLf", "\n1,2\r\n3,4\r\n5,6\r", {{1, 2}, {3, 4}, {5, 6}}},
                    WireCase{"ValueForms", "\n12,-3.5,.5\r\n5.,-.5\r", {{12, -3.5f, .5f}, {5, -.5f}}},
                    WireCase{"EmptyTokenLeavesNoGap", "\n1,,3\r", {{1, 3}}},
                    WireCase{"TwoFullStopsDropTheToken", "\n1.2.3,4\r", {{4}}},
                    WireCase{"HyphenOnlyFirst", "\n-5,5-\r", {{-5}}},
                    WireCase{"TwoHyphens", "\n--5,6\r", {{6}}},
                    WireCase{"SpaceJoinsTheParts", "\n1 000,2\r", {{1000, 2}}},
                    WireCase{"ExponentLetterIsSkipped", "\n1.5e-3\r", Rows(1)},
                    WireCase{"NoDigit", "\n-,.,-.\r", Rows(1)},
                    WireCase{"LineFeedInsideARowIsSkipped", "\n1\n2\r", {{12}}},
                    WireCase{"EmptyRow", "\n\r", Rows(1)},
                    WireCase{"OverflowIsDropped", "\n" + kForty9s + ",1\r", {{1}}},
                    WireCase{"UnderflowIsDropped", "\n" + kUnderflow + ",1\r", {{1}}},
                    WireCase{"BytesOutsideARowAreSkipped", "x,1\r9\n7\r", {{7}}},
                    WireCase{"HighBytesAreSkipped",
                             "\n1\xb0"
                             "2\r",
                             {{12}}},
                    WireCase{"AtMostThreeValues", "\n1,2,3,4,5\r", {{1, 2, 3}}},
                    WireCase{"LongestTokenIsAValue", "\n" + kLongestToken + ",1\r", {{0, 1}}},
                    WireCase{"OverlongTokenAbandonsTheRow", "\n" + kOverlongToken + ",1\r8\r\n9\r", {{9}}}),
    [](const testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

TEST(RowParser, ResetDropsARowCutOff)
{
    RowParser parser;
    // "\n1,2" opens a row that never closes. After reset, "3\r" lies outside any row and is
    // skipped, so only {4}, after the next line feed, comes out.
    EXPECT_TRUE(parseAll(parser, "\n1,2").empty());
    parser.reset();
    EXPECT_FALSE(parser.inRow());
    EXPECT_EQ(parseAll(parser, "3\r\n4\r"), (Rows{{4}}));
}

// A device that never closes its row: megabytes of digits, then of values, then of commas. The parser
// holds no more than one token and three values, and the next line feed starts clean.
TEST(RowParser, FloodsWithoutCarriageReturnStayBounded)
{
    RowParser parser;
    const size_t floodBytes = 4 * 1024 * 1024;

    // Each flood is preceded by a line feed, so its bytes count as the content of an open row.
    parseAll(parser, "\n");
    for (size_t i = 0; i < floodBytes; ++i)
        ASSERT_FALSE(parser.feed('7'));
    EXPECT_FALSE(parser.inRow()); // the overlong token gave the row up
    // The abandoned row takes "5\r" with it; the following line feed opens a clean row, {1,2}.
    EXPECT_EQ(parseAll(parser, "5\r\n1,2\r"), (Rows{{1, 2}}));

    parseAll(parser, "\n");
    for (size_t i = 0; i < floodBytes / 2; ++i)
    {
        parser.feed('1');
        parser.feed(',');
        // Millions of "1," pairs never raise the count past kMaxRowValues, and the row closes as
        // {1,1,1}.
        ASSERT_LE(parser.valueCount(), RowParser::kMaxRowValues);
    }
    EXPECT_EQ(parseAll(parser, "\r\n3\r"), (Rows{{1, 1, 1}, {3}}));

    parseAll(parser, "\n");
    // Commas alone make only empty tokens, which add no value however many there are.
    for (size_t i = 0; i < floodBytes; ++i)
        ASSERT_FALSE(parser.feed(','));
    EXPECT_EQ(parser.valueCount(), 0u);
    EXPECT_EQ(parseAll(parser, "6\r\n4\r"), (Rows{{6}, {4}}));
}

// Every value must be the float strtof makes of the same text, whichever way the parser converts it.
TEST(RowParser, ConvertsExactlyAsStrtof)
{
    std::mt19937_64 random(11);
    RowParser parser;
    for (int i = 0; i < 300000; ++i)
    {
        // One token in four is negative. It gets 0 to 9 integer digits and 0 to 11 fraction
        // digits, or no full stop when the draw is -1. A token without any digit gets a '7', so
        // each one yields exactly one value.
        std::string token = (random() % 4 == 0) ? "-" : "";
        const int integerDigits = static_cast<int>(random() % 10);
        const int fractionDigits = static_cast<int>(random() % 13) - 1; // -1: no full stop
        for (int d = 0; d < integerDigits; ++d)
            token += static_cast<char>('0' + random() % 10);
        if (fractionDigits >= 0)
            token += '.';
        for (int d = 0; d < fractionDigits; ++d)
            token += static_cast<char>('0' + random() % 10);
        if (token.find_first_of("0123456789") == std::string::npos)
            token += '7';

        const Rows rows = parseAll(parser, "\n" + token + "\r");
        const float expected = std::strtof(token.c_str(), nullptr);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 1u) << token;
        // Comparing bytes rather than floats also catches a sign difference in zero, such as "-0"
        // against "0", which == would treat as equal.
        ASSERT_EQ(std::memcmp(&rows[0][0], &expected, sizeof expected), 0) << token;
    }
}
