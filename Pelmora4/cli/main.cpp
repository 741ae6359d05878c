/*
 * Runs the command-line tool on the arguments after the program name and turns an escaping
 * standard exception into an exit code.
 */
#include "CliCommands.h"
#include "CliExit.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        return RunCli(arguments, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "pelmora4-cli: " << error.what() << "\n";
        return ExitCode(CliExit::Internal);
    }
}
