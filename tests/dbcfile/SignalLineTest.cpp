/*
 * Feeds pairs of signal lines, the one in the file and the one the writer would produce, to
 * DbcSignalLine::KeepNumberSpellings and compares the merged line with the expected text.
 * Everything but the spelling of the four scaling numbers comes from the writer's line, so a
 * changed receiver or dropped blanks show up in the result.
 */
#include "dbcfile/DbcSignalLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Numbers are matched by value and one at a time: with 0.609 edited to 0.25, the factor is saved
// as 0.250000 while the untouched 255.000000 goes back to 255.
TEST(SignalLineTest, NumbersThatKeptTheirValueKeepTheFilesSpelling)
{
    // A row may expect a mix of both spellings as long as the line still has a decimal point:
    // 2.500000 supplies it, so 0.000000 may shrink to 0. If the file's line cannot be taken apart,
    // as with the missing bracket, saved equals now.
    const struct {
        const char* name;
        const char* before; // the file's line
        const char* now;    // the writer's line for the model now
        const char* saved;
    } cases[] = {
        {"an edited factor", "SG_ S : 7|8@0- (0.609,-0) [0|255] \"u\" A",
            "SG_ S : 7|8@0- (0.250000,-0.000000) [0.000000|255.000000] \"u\" A",
            "SG_ S : 7|8@0- (0.250000,-0) [0|255] \"u\" A"},
        {"only the receivers changed", "SG_ S : 0|16@1+ (1.0E-1,+0) [0|2.55E1] \"\" B",
            "SG_ S : 0|16@1+ (0.100000,0.000000) [0.000000|25.500000] \"\" C",
            "SG_ S : 0|16@1+ (1.0E-1,+0) [0|2.55E1] \"\" C"},
        {"blanks around the file's numbers", "SG_ S m2 : 0|8@1+ ( 0.5 , 1 ) [ 0 | 128.5 ] \"\" A",
            "SG_ S m2 : 0|8@1+ (0.500000,2.000000) [0.000000|128.500000] \"\" A",
            "SG_ S m2 : 0|8@1+ (0.5,2.000000) [0|128.5] \"\" A"},
        {"zero of another sign is another value", "SG_ S : 0|8@1+ (1.5,0) [0|1] \"\" A",
            "SG_ S : 0|8@1+ (1.500000,-0.000000) [0.000000|1.000000] \"\" A",
            "SG_ S : 0|8@1+ (1.5,-0.000000) [0|1] \"\" A"},
        {"brackets in the name and the unit", "SG_ a(b : 0|8@1+ (2.5,0) [0|1] \"[x|y]\" A",
            "SG_ a(b : 0|8@1+ (2.500000,0.000000) [0.000000|1.000000] \"[x|y]\" A",
            "SG_ a(b : 0|8@1+ (2.5,0) [0|1] \"[x|y]\" A"},
        // The reader takes a line with a decimal point for a real signal, one without for
        // an integer signal: the writer's choice stands where the file's would turn it.
        {"the file's spelling would drop the decimal point", "SG_ S : 0|8@1+ (1,0) [0|255] \"\" A",
            "SG_ S : 0|8@1+ (1.000000,0.000000) [0.000000|255.000000] \"\" A",
            "SG_ S : 0|8@1+ (1.000000,0.000000) [0.000000|255.000000] \"\" A"},
        {"the file's spelling would add one", "SG_ S : 0|8@1+ (0.5,0) [0|127.5] \"\" A",
            "SG_ S : 0|8@1+ (5e-1,0) [0|1275e-1] \"\" A", "SG_ S : 0|8@1+ (5e-1,0) [0|1275e-1] \"\" A"},
        {"a number the file did not write plainly", "SG_ S : 0|8@1+ (2.5x,1e999) [0|1] \"\" A",
            "SG_ S : 0|8@1+ (2.500000,1e999) [0.000000|1.000000] \"\" A",
            "SG_ S : 0|8@1+ (2.500000,1e999) [0|1] \"\" A"},
        {"a file's line of another shape", "SG_ S : 0|8@1+ (2.5,0) [0|1 \"\" A",
            "SG_ S : 0|8@1+ (2.500000,0.000000) [0.000000|1.000000] \"\" A",
            "SG_ S : 0|8@1+ (2.500000,0.000000) [0.000000|1.000000] \"\" A"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every failing row, told apart by its
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(DbcSignalLine::KeepNumberSpellings(c.before, c.now), c.saved) << c.name;
}

} // namespace
