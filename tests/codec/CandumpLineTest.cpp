/*
 * Feeds candump log lines to CandumpLine::Parse and checks the problem it returns and, where there
 * is none, the frame it fills in. A table of lines drives one parameterized test, a second test
 * looks at the texts kept as written, and a third sends prefixes of good lines and seeded noise
 * through the same call. A frame's texts point into the line it was read from, so the tests look
 * at a frame only while its line exists.
 */
#include "codec/CandumpLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct LineCase {
    const char* name;
    const char* line;
    // Compared first: in a row whose problem is not None, the fields below are not looked at.
    CandumpLine::Problem problem;
    CandumpFrame::Kind kind;
    // Bit 31 marks an extended identifier, which is what eight digits make it: 00000123 becomes
    // 0x80000123 although the number would fit 11 bits, while 123 stays 0x123.
    int64_t fileIdentifier;
    bool fd;
    std::vector<uint8_t> data;
};

using P = CandumpLine::Problem;
using K = CandumpFrame::Kind;

// 65 bytes.
const std::string kLongFd = "(1.0) can0 123##0" + std::string(130, 'A');

// The FdTooLong row keeps a pointer into kLongFd, so that string must be defined above the table:
// objects of one source file are initialized in order. In the ErrorFrame row the flag 0x20000000
// is taken out of the identifier and bit 31 added, so 20000080 reads as 0x80000080.
const LineCase kLines[] = {
    {"Classic", "(1436509052.249713) can0 123#DEADBEEF", P::None, K::Data, 0x123, false, {0xDE, 0xAD, 0xBE, 0xEF}},
    {"NoData", "(1.5) vcan1 7FF#", P::None, K::Data, 0x7FF, false, {}},
    {"Extended", "(1.0) can0 18FEF100#0102030405060708", P::None, K::Data, 0x80000000 | 0x18FEF100, false,
        {1, 2, 3, 4, 5, 6, 7, 8}},
    {"DottedBytes", "(1.0) can0 123#01.02.03", P::None, K::Data, 0x123, false, {1, 2, 3}},
    {"CrLfAndDirection", "(1.0) can0 123#01 R\r", P::None, K::Data, 0x123, false, {1}},
    {"LengthCode", "(1.0) can0 123#0102030405060708_C", P::None, K::Data, 0x123, false, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"Fd", "(1.0) can0 123##1DEADBEEF0011223344", P::None, K::Data, 0x123, true,
        {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x11, 0x22, 0x33, 0x44}},
    {"FdEmpty", "(1.0) can0 00000123##0", P::None, K::Data, 0x80000123, true, {}},
    {"Remote", "(1.0) can0 123#R", P::None, K::Remote, 0x123, false, {}},
    {"RemoteWithLength", "(1.0) can0 123#R4", P::None, K::Remote, 0x123, false, {}},
    {"ErrorFrame", "(1.0) can0 20000080#0000000000000000", P::None, K::Error, 0x80000080, false,
        {0, 0, 0, 0, 0, 0, 0, 0}},
    {"NoTime", "can0 123#00", P::NoTime, K::Data, 0, false, {}},
    {"BadTime", "(12a) can0 123#00", P::NoTime, K::Data, 0, false, {}},
    {"NoBus", "(1.0)", P::NoBus, K::Data, 0, false, {}},
    {"NoFrame", "(1.0) can0", P::NoFrame, K::Data, 0, false, {}},
    {"NoHash", "(1.0) can0 12300", P::NoFrame, K::Data, 0, false, {}},
    {"TwoDigitIdentifier", "(1.0) can0 12#00", P::BadIdentifier, K::Data, 0, false, {}},
    {"StandardBeyond11Bits", "(1.0) can0 800#00", P::BadIdentifier, K::Data, 0, false, {}},
    {"ExtendedBeyond29Bits", "(1.0) can0 40000000#00", P::BadIdentifier, K::Data, 0, false, {}},
    {"NotHexIdentifier", "(1.0) can0 12G#00", P::BadIdentifier, K::Data, 0, false, {}},
    {"OddDigits", "(1.0) can0 123#ABC", P::BadData, K::Data, 0, false, {}},
    {"NotHexData", "(1.0) can0 123#ZZ", P::BadData, K::Data, 0, false, {}},
    {"ClassicTooLong", "(1.0) can0 123#010203040506070809", P::TooLong, K::Data, 0, false, {}},
    {"FdTooLong", kLongFd.c_str(), P::TooLong, K::Data, 0, false, {}},
    {"FdNoFlags", "(1.0) can0 123##", P::BadFlags, K::Data, 0, false, {}},
    {"Trailing", "(1.0) can0 123#00 extra", P::TrailingText, K::Data, 0, false, {}},
};

class CandumpLines : public ::testing::TestWithParam<LineCase> { };

TEST_P(CandumpLines, ReadsTheFrameOrSaysWhy)
{
    const LineCase& c = GetParam();
    CandumpFrame frame;
    const P problem = CandumpLine::Parse(c.line, frame);
    ASSERT_EQ(problem, c.problem) << CandumpLine::ProblemText(problem);
    if (problem != P::None)
        return;
    EXPECT_EQ(frame.kind, c.kind);
    EXPECT_EQ(frame.FileIdentifier(), c.fileIdentifier);
    EXPECT_EQ(frame.fd, c.fd);
    if (frame.kind != K::Remote) { // a remote frame's length is the one it asks for
        EXPECT_EQ(std::vector<uint8_t>(frame.data.begin(), frame.data.begin() + frame.length), c.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CandumpLines, ::testing::ValuesIn(kLines),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CandumpLine, KeepsTimeAndBusAsWritten)
{
    CandumpFrame frame;
    ASSERT_EQ(CandumpLine::Parse("  (0001436509052.249713)\tcan_fd0   1F334455##3AA", frame), P::None);
    EXPECT_EQ(frame.time, "0001436509052.249713");
    EXPECT_EQ(frame.bus, "can_fd0");
    EXPECT_EQ(frame.identifierText, "1F334455");
    // The one digit after ## is the flags, so 3AA is flags 3 and the data byte AA.
    EXPECT_EQ(frame.fdFlags, 3);
    EXPECT_TRUE(CandumpLine::IsBlank(" \t\r"));
    EXPECT_FALSE(CandumpLine::IsBlank(" x"));
}

} // namespace

namespace {

// Every prefix of good lines, and random bytes, read without fault: a frame that reads
// has no more data than its kind holds, and its views lie inside the line.
TEST(CandumpLine, AnyTextReadsSafely)
{
    std::vector<std::string> texts = {"(1436509052.249713) can0 18FEF100##1" + std::string(128, 'A') + " T",
        "(1.5) vcan0 123#0102030405060708_9", "(2.0) can1 123#R8", "(3.0) can0 20000080#0011.2233"};
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        std::string noise(random() % 60, ' ');
        // The literal has 36 characters and its closing zero is the 37th, so zero bytes turn up in
        // the noise too; the divisor has to follow the literal's length.
        for (char& c : noise)
            c = "(0123456789.) #RrT_ABCDEFabcdefxyz\t\r"[random() % 37];
        texts.push_back(noise);
    }
    size_t read = 0;
    for (const std::string& text : texts) {
        for (size_t length = 0; length <= text.size(); ++length) {
            // A named copy, because the frame's views point into it and are compared with its
            // bounds below.
            const std::string line = text.substr(0, length);
            CandumpFrame frame;
            if (CandumpLine::Parse(line, frame) != CandumpLine::Problem::None)
                continue;
            ++read;
            EXPECT_LE(frame.length, frame.fd ? 64 : 8) << line;
            EXPECT_GE(frame.bus.data(), line.data());
            EXPECT_LE(frame.bus.data() + frame.bus.size(), line.data() + line.size());
        }
    }
    // The first text alone gives 65 of them, one for each even count of data digits from 0 to 128;
    // without this check a parser refusing everything would pass.
    EXPECT_GT(read, 50u); // the prefixes of the good lines that are whole frames
}

} // namespace
