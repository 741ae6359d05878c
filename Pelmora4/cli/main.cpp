#include "CliCommands.h"
#include "CliExit.h"
#include "CliInput.h"
#include "ProcessHeap.h"

#include <exception>
#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    // The one command is all this process does: its models need not be freed one element at a time.
    CommandModel::LeaveModelsToProcessExit();
    ProcessHeap::AllowLargeReadSetup();
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        return RunCli(arguments, CliStreams{std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
    } catch (const std::exception& error) {
        std::cerr << "pelmora4-cli: " << error.what() << "\n";
        return ExitCode(CliExit::Internal);
    }
}
