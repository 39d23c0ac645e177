/*
 * Registers a command that ignores its arguments, prints one fixed version line to stdout and
 * returns 0.
 */
#include "cli/Command.h"

#include <cstdio>

namespace r10::cli {
namespace {

const CommandRegistration registration{{
    "version",
    "print the module's version",
    "usage: r10 version\n\nPrints the version of the R10 pH register module.\n",
    [](const QStringList&) {
        std::puts("r10 0.1.0");
        return 0;
    },
}};

} // namespace
} // namespace r10::cli
