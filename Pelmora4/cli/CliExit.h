#pragma once

#include <span>

// The exit codes of every command of the command-line tool, with what each means (the
// help lists them from this table).
enum class CliExit : int {
    Done = 0,
    Findings = 1,    // check: findings or reading notes; diff: the files differ; decode-log, decode --batch: bad lines
    Unreadable = 2,  // an input file cannot be read (missing, too large, not DBC)
    CannotWrite = 3, // the output file cannot be written
    EditRefused = 4, // edit, encode: an operation or a value was refused, or names nothing; nothing written
    Usage = 64,      // the command line is wrong
    Internal = 70,   // the tool failed (out of memory, ...)
};

struct CliExitMeaning {
    CliExit code;
    const char* meaning;
};

inline std::span<const CliExitMeaning> CliExitMeanings()
{
    static constexpr CliExitMeaning kMeanings[] = {
        {CliExit::Done, "done"},
        {CliExit::Findings, "check found something (findings, reading notes); diff found differences; decode-log "
                              "found bad lines"},
        {CliExit::Unreadable, "an input file cannot be read (missing, over --max-size, not a DBC file)"},
        {CliExit::CannotWrite, "the output file cannot be written"},
        {CliExit::EditRefused, "an edit or a value was refused, or names nothing in the database (why on standard "
                               "error); nothing written"},
        {CliExit::Usage, "the command line is wrong"},
        {CliExit::Internal, "the tool itself failed (out of memory, ...)"},
    };
    return kMeanings;
}

constexpr int ExitCode(CliExit code)
{
    return static_cast<int>(code);
}
