/*
 * Walks the arguments with one cursor: nextOption() consumes an option or leaves a positional
 * argument for positional(), and value() takes the text after "=" or the next argument. Callers
 * test atEnd() first, since nextOption() reads at the cursor without a range check.
 */
#include "cli/Options.h"

#include "platform/FileName.h"

#include <cstdio>

namespace r10::cli {

QString Options::nextOption() {
    hasPendingValue_ = false;
    const QString& arg = args_.at(pos_);
    if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
        currentOption_.clear();
        return {};
    }
    ++pos_;
    const qsizetype eq = arg.indexOf(u'=');
    // Splits at the first "=" alone: "--output=a=b.pdf" gives the option "--output" and the value
    // "a=b.pdf".
    if (eq > 0) {
        currentOption_ = arg.left(eq);
        pendingValue_ = arg.mid(eq + 1);
        hasPendingValue_ = true;
    } else {
        currentOption_ = arg;
    }
    return currentOption_;
}

QString Options::value() {
    if (hasPendingValue_) {
        hasPendingValue_ = false;
        return pendingValue_;
    }
    if (pos_ >= args_.size())
        throw UsageError("option " + currentOption_.toStdString() + " needs a value");
    return args_.at(pos_++);
}

QString Options::positional() {
    // A "--" is stepped over and the argument behind it taken as it stands, even if it starts with
    // dashes.
    if (args_.at(pos_) == QLatin1String("--"))
        ++pos_;
    if (pos_ >= args_.size())
        return {};
    return args_.at(pos_++);
}

void Options::unknown(const QString& option) const {
    throw UsageError("unknown option " + option.toStdString());
}

void printError(const char* command, const QString& message) {
    std::fprintf(stderr, "r10 %s: %s\n", command, platform::encodeFileName(message).constData());
}

} // namespace r10::cli
