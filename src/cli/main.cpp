/*
 * Collects the commands that register themselves during static initialisation and hands the
 * arguments to the one named first. main prepares the streams, the temporary-file clean-up and the
 * core-dump handling before it looks at an argument. It then answers a help request itself or runs
 * the command with the remaining arguments, and the command's return value becomes the exit code.
 */
#include "cli/Command.h"
#include "platform/FileName.h"
#include "platform/ProgramStart.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace r10::cli {
namespace {

// The list is built on the first call, so registrations in other source files can add to it
// whatever order their static objects are constructed in.
std::vector<Command>& registry() {
    static std::vector<Command> list;
    return list;
}

void printOverview() {
    std::fputs("r10 - command-line host of the R10 pH register module\n\n"
               "usage: r10 COMMAND [OPTIONS]\n\ncommands:\n",
               stdout);
    auto sorted = registry();
    // One side becomes a std::string so that the characters are compared, not the pointers.
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
    for (const auto& c : sorted)
        std::printf("  %-10s %s\n", c.name, c.summary);
    std::fputs("\n'r10 help COMMAND' or 'r10 COMMAND --help' shows a command's options.\n", stdout);
}

const Command* find(const QString& name) {
    for (const auto& c : registry())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace

CommandRegistration::CommandRegistration(Command command) {
    registry().push_back(std::move(command));
}

const std::vector<Command>& commands() {
    return registry();
}

} // namespace r10::cli

int main(int argc, char** argv) {
    using namespace r10::cli;
    r10::platform::useBinaryStandardStreams();
    // Ctrl+C, a kill or a closed terminal leave no temporary file beside an output.
    r10::platform::removeTemporariesOnTermination();
    r10::platform::keepSecretsOutOfCoreDumps();
    const QStringList args = r10::platform::programArguments(argc, argv); // names keep their bytes
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args.size() >= 2 && args[0] == "help") {
            if (const Command* c = find(args[1])) {
                std::fputs(c->usage, stdout);
                return 0;
            }
            std::fprintf(stderr, "r10: unknown command '%s'\n",
                         r10::platform::encodeFileName(args[1]).constData());
            return 2;
        }
        printOverview();
        // The same text is a usage mistake (2) when no command was given and a success (0) when
        // help was asked for.
        return args.isEmpty() ? 2 : 0;
    }
    const Command* command = find(args[0]);
    if (!command) {
        std::fprintf(stderr, "r10: unknown command '%s' (see 'r10 --help')\n",
                     r10::platform::encodeFileName(args[0]).constData());
        return 2;
    }
    const QStringList rest = args.mid(1);
    // Help wins wherever it stands among the arguments, even in the place of another option's
    // value, so run is not called.
    if (rest.contains("--help") || rest.contains("-h")) {
        std::fputs(command->usage, stdout);
        return 0;
    }
    return command->run(rest);
}
