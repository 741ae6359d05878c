/*
 * Checks how numbers are turned into text and back. Two ways of reading are kept apart: the Parse
 * functions take the numeric prefix of a text and clamp what is too large, while the Read
 * functions want the whole text to be one number and otherwise return nothing. Formatting is
 * checked for exact results that do not change with the locale. The tables run through the limits
 * of the 32-bit and 64-bit ranges, where clamping starts.
 */
#include "model/TextNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>

using namespace TextNumbers;

namespace {

TEST(TextNumbersTest, ParsesLikeTheCLibrary)
{
    struct Case {
        const char* text;
        int64_t integer;
        double real;
    };
    // The integer reading stops at the first character that is no digit, while the real reading
    // goes on through fractions, exponents and the hexadecimal form. So "1e-07" gives 1 and 1e-7,
    // and "0x10" gives 0 and 16. A text without a number gives 0 in both.
    const Case cases[] = {
        {"42", 42, 42.0},
        {"  -7xyz", -7, -7.0},
        {"+127", 127, 127.0},
        {"0.5", 0, 0.5},
        {"1e-07", 1, 1e-7},
        {"-3.25E2)", -3, -325.0},
        {"", 0, 0.0},
        {"abc", 0, 0.0},
        {".5", 0, 0.5},
        {"--1", 0, 0.0},
        {"0x10", 0, 16.0},
        {"-0X1p4", 0, -16.0},
        {"4294967295", 4294967295LL, 4294967295.0},
        {"99999999999999999999999", INT64_MAX, 1e23},
        // Around the end of the range: 18 digits never overflow, 19 may.
        {"-999999999999999999", -999999999999999999LL, -999999999999999999.0},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", INT64_MAX, 9223372036854775808.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInt64(c.text), c.integer);
        EXPECT_DOUBLE_EQ(ParseReal(c.text), c.real);
    }
    EXPECT_EQ(ParseInt("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseInt("-99999999999"), INT32_MIN);
    EXPECT_TRUE(std::isinf(ParseReal("1e999")));
    EXPECT_EQ(ParseReal("1e-999"), 0.0);
}

// What a user types must be one number and nothing else.
TEST(TextNumbersTest, ReadsAWholeTextAsOneNumber)
{
    struct Case {
        const char* text;
        std::optional<int64_t> integer;
        std::optional<double> real;
    };
    // Hexadecimal is accepted for integers and not for reals. Twenty nines overflow 64 bits, so
    // there is no integer, but the real 1e20 remains. Blanks, trailing letters and a second sign
    // refuse the whole text instead of being skipped.
    const Case cases[] = {
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"+127", 127, 127.0},
        {"0x7FF", 0x7FF, std::nullopt},
        {"0X80000100", 0x80000100LL, std::nullopt},
        {"2147483904", 2147483904LL, 2147483904.0},
        {"0.5", std::nullopt, 0.5},
        {"-1e-3", std::nullopt, -1e-3},
        {"", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"0x-5", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, 1e20},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadInteger(c.text), c.integer);
        EXPECT_EQ(ReadReal(c.text), c.real);
    }
}

TEST(TextNumbersTest, FormatsIndependentlyOfTheLocale)
{
    // A decimal-comma locale must not change file data.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The string setlocale returned may be overwritten by the next call, so the name is copied
    // before the locale changes.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale is really active

    EXPECT_EQ(FormatFixed(0.5), "0.500000");
    EXPECT_EQ(ParseReal("0.5"), 0.5);
    EXPECT_EQ(ParseReal("1.25e-3"), 0.00125);
    EXPECT_EQ(FormatShortest(1e-7), "1e-07");
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatShortest(4294967295.0), "4294967295");
    // The float form looks for the shortest text that gives the same float. Widened to double,
    // 0.1f would need many more digits.
    EXPECT_EQ(FormatShortestFloat(0.1f), "0.1");
    EXPECT_EQ(FormatInt(-2147483649LL), "-2147483649");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which do not leave the function early and skip this line.
    std::setlocale(LC_ALL, saved.c_str());
}

// What the editors show of factors, offsets and ranges: plain decimals where they are
// short, the exponent form where zeros would hide the number; always exact.
TEST(TextNumbersTest, DecimalsArePlainWhereShort)
{
    // The switch to the exponent form lies between 0.000001 and 1e-7 for small numbers. For large
    // ones, 2^64 is still written out with its 20 digits, while 1e20, which would need 21, is not.
    const std::pair<double, const char*> cases[] = {
        {0.0001, "0.0001"},
        {-0.0005, "-0.0005"},
        {0.000001, "0.000001"},
        {1e-7, "1e-07"},
        {1e-12, "1e-12"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {0.0, "0"},
        {255.0, "255"},
        {1000000.0, "1000000"},
        {1234567.5, "1234567.5"},
        {18446744073709551616.0, "18446744073709551616"},
        {1e20, "1e+20"},
        {-1.5e300, "-1.5e+300"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatDecimal(value), text) << text;
        EXPECT_EQ(ParseReal(FormatDecimal(value)), value) << text;
    }
}

TEST(TextNumbersTest, TruncationSaturates)
{
    // Casting a double outside the integer's range is undefined in C++, so the functions have to
    // decide these cases themselves: too large gives the nearest limit, NaN gives 0.
    EXPECT_EQ(TruncateToInt32(2.9), 2);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
    EXPECT_EQ(TruncateToInt32(1e20), INT32_MAX);
    EXPECT_EQ(TruncateToInt32(NAN), 0);
    EXPECT_EQ(TruncateToInt64(-1e30), INT64_MIN);
}

// Whether a field of the range holds what ParseInt64 reads, instead of a clamped value.
TEST(TextNumbersTest, IntegerFitsTellsWhereParsingWouldSaturate)
{
    struct Case {
        const char* text;
        int64_t minimum;
        int64_t maximum;
        bool fits;
    };
    // The pairs step over each limit by one, such as 2147483647 and 2147483648. A long text need
    // not be a large number: the zeros before 42 do not count. An empty text reads as 0, which
    // lies outside 1 to 5.
    const Case cases[] = {
        {"2147483647", INT32_MIN, INT32_MAX, true},
        {"2147483648", INT32_MIN, INT32_MAX, false},
        {"-2147483648", INT32_MIN, INT32_MAX, true},
        {"-2147483649", INT32_MIN, INT32_MAX, false},
        {"4294967295", 0, UINT32_MAX, true},
        {"-1", 0, UINT32_MAX, false},
        {"9223372036854775807", INT64_MIN, INT64_MAX, true},
        {"9223372036854775808", INT64_MIN, INT64_MAX, false},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, true},
        {"-9223372036854775809", INT64_MIN, INT64_MAX, false},
        {"99999999999999999999999", INT64_MIN, INT64_MAX, false},
        // As ParseInt64 reads them: the numeric prefix, leading zeros, nothing at all.
        {"000000000000000000000000042", 0, 42, true},
        {"  +12xyz", 0, 12, true},
        {"12.9e99", 0, 12, true},
        {"abc", 0, 0, true},
        {"", 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IntegerFits(c.text, c.minimum, c.maximum), c.fits);
        // Where the text fits, the parsed value must lie in the range too, which ties the answer
        // to what ParseInt64 really returns.
        if (c.fits) {
            EXPECT_GE(ParseInt64(c.text), c.minimum);
            EXPECT_LE(ParseInt64(c.text), c.maximum);
        }
    }
}

} // namespace
