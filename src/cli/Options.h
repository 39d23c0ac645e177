#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace r10::cli {

// A command-line mistake: printed with the command's name, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Walks a command's arguments: options ("--name value" or "--name=value", flags) and
// positional arguments in any order.
class Options {
public:
    explicit Options(QStringList args) : args_(std::move(args)) {}

    bool atEnd() const { return pos_ >= args_.size(); }
    // The next argument when it is an option ("--x"), with any "=value" split off into
    // pendingValue; an empty text for a positional argument.
    QString nextOption();
    // The value of the option just read.
    QString value();
    // The positional argument just seen by nextOption().
    QString positional();
    [[noreturn]] void unknown(const QString& option) const;

private:
    QStringList args_;
    qsizetype pos_ = 0;
    QString pendingValue_;
    bool hasPendingValue_ = false;
    QString currentOption_;
};

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Prints "r10 <command>: <message>" on stderr.
void printError(const char* command, const QString& message);

} // namespace r10::cli
