// The one argument parser of every command, by a table of command lines.
#include "CliArguments.h"

#include <gtest/gtest.h>

namespace {

using CliArguments::Option;

// The number is how many values an option takes: 0 makes it a flag, and --add-message takes
// exactly the next four arguments.
const CliArguments::OptionSpec kKnown[] = {
    {"--help", 0},
    {"--encoding", 1},
    {"--normalize", 0},
    {"--rename", 2},
    {"--add-message", 4},
};

// Flattens a parse result to one string so that the table can hold expected results as plain text.
// Positionals come first, then options in their order of appearance, so where an option stood
// among the positionals is lost, which is what the first cases rely on. An empty value shows as
// <>, distinct from a flag, which shows no brackets.
std::string Describe(const CliArguments::Parsed& parsed)
{
    std::string text;
    for (const std::string& positional : parsed.positionals)
        text += "[" + positional + "]";
    for (const Option& option : parsed.options) {
        text += " " + option.name;
        for (const std::string& value : option.values)
            text += " <" + value + ">";
    }
    return text;
}

// Two rules decide most cases. An argument starting with two dashes is not accepted as a value, so
// "--encoding --normalize" lacks one, while "-1" is. With the = form, the text after the first =
// is the first value and further values follow as separate arguments: "--rename=node:A B=C" gives
// node:A and B=C.
TEST(CliArguments, OptionsAnywhereAndTheirValues)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* parsed; // positionals in [], options with their <values>; "" if refused
        const char* error;
    };
    const Case cases[] = {
        {"positionals only", {"check", "a.dbc"}, "[check][a.dbc]", ""},
        {"option before the positionals", {"--encoding", "GBK", "check", "a.dbc"}, "[check][a.dbc] --encoding <GBK>", ""},
        {"option between them", {"check", "--encoding", "GBK", "a.dbc"}, "[check][a.dbc] --encoding <GBK>", ""},
        {"option after them", {"check", "a.dbc", "--encoding", "GBK"}, "[check][a.dbc] --encoding <GBK>", ""},
        {"= form", {"check", "--encoding=GBK", "a.dbc"}, "[check][a.dbc] --encoding <GBK>", ""},
        {"= form with an empty value", {"check", "--encoding=", "a.dbc"}, "[check][a.dbc] --encoding <>", ""},
        {"= form keeps later =", {"--rename=node:A", "B=C"}, " --rename <node:A> <B=C>", ""},
        {"several values", {"edit", "--add-message", "0x100", "M", "8", "ECU", "in"},
            "[edit][in] --add-message <0x100> <M> <8> <ECU>", ""},
        {"values keep their order and repeats",
            {"edit", "--rename", "node:A", "B", "in", "--rename", "node:B", "C", "--normalize"},
            "[edit][in] --rename <node:A> <B> --rename <node:B> <C> --normalize", ""},
        {"a value may start with one dash", {"--rename", "signal:1:X", "-1"}, " --rename <signal:1:X> <-1>", ""},
        {"-- ends the options", {"check", "--", "--encoding", "-x"}, "[check][--encoding][-x]", ""},
        {"a lone dash is positional", {"dump", "-"}, "[dump][-]", ""},
        {"-h is --help", {"-h"}, " --help", ""},
        {"unknown option", {"check", "--frobnicate", "a.dbc"}, "", "unknown option --frobnicate"},
        {"unknown option with =", {"check", "--frob=1"}, "", "unknown option --frob"},
        {"unknown short option", {"check", "-x"}, "", "unknown option -x"},
        {"missing value at the end", {"dump", "--encoding"}, "", "--encoding needs a value"},
        {"an option is no value", {"dump", "--encoding", "--normalize", "a.dbc"}, "", "--encoding needs a value"},
        {"-- is no value", {"dump", "--encoding", "--", "a.dbc"}, "", "--encoding needs a value"},
        {"too few values", {"edit", "--add-message", "1", "M", "8"}, "", "--add-message needs 4 values"},
        {"a flag takes no value", {"resave", "--normalize=yes"}, "", "--normalize takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto parsed = CliArguments::Parse(c.arguments, kKnown, &error);
        // An empty expected text marks a refusal, so a command line that parses to nothing at all
        // could not be listed here as a success.
        if (*c.parsed == '\0') {
            // The streamed text is evaluated only when the expectation fails, that is when parsed
            // holds a result, so the dereference is valid.
            EXPECT_FALSE(parsed) << Describe(*parsed);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(Describe(*parsed), c.parsed);
    }
}

TEST(CliArguments, TheLastOccurrenceCounts)
{
    // Passing a null error pointer is allowed when the caller does not want the text.
    const auto parsed = CliArguments::Parse({"--encoding", "GBK", "x", "--encoding=UTF-8"}, kKnown, nullptr);
    ASSERT_TRUE(parsed);
    // Last gives something testable that leads to the values of the final occurrence; here UTF-8
    // replaces the earlier GBK although the two use different forms.
    ASSERT_TRUE(parsed->Last("--encoding"));
    EXPECT_EQ(parsed->Last("--encoding")->front(), "UTF-8");
    EXPECT_FALSE(parsed->Has("--normalize"));
}

} // namespace
