#pragma once

#include <QStringList>

#include <functional>

namespace r10::cli {

// One subcommand of `r10`. `run` gets the arguments after the command's name and returns the
// process exit code; it prints its own errors on stderr.
struct Command {
    const char* name;
    const char* summary;
    const char* usage; // full help text, shown by `r10 help NAME` and `r10 NAME --help`
    std::function<int(const QStringList& args)> run;
};

// Commands register themselves from their own source file with a static CommandRegistration,
// so that adding a command touches no shared list.
class CommandRegistration {
public:
    explicit CommandRegistration(Command command);
};

const std::vector<Command>& commands();

} // namespace r10::cli
