// Command line entry point: parses options, picks a backend and runs the loop.
#include <cstdio>

#include "app/app_setup.h"
#include "app/command_line.h"

// Hands the parsed options to runGame, whose result becomes the exit status; help and version text
// go to stdout with status 0, a parse failure to stderr with the command's own code.
int main(int argc, char** argv) {
    const lookabout::CommandLine command = lookabout::parseCommandLine(argc, argv);
    switch (command.action) {
        case lookabout::CommandLine::Action::Help:
        case lookabout::CommandLine::Action::Version:
            // fputs adds no newline, unlike the failure branch's format.
            std::fputs(command.message.c_str(), stdout);
            return 0;
        case lookabout::CommandLine::Action::Fail:
            std::fprintf(stderr, "%s\n", command.message.c_str());
            return command.exitCode();
        case lookabout::CommandLine::Action::Run:
            break;
    }
    return lookabout::runGame(command.options);
}
