#include "platform/ProgramStart.h"

#include "platform/FileName.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#endif

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace r10::platform {

QStringList programArguments(int argc, char** argv) {
    QStringList arguments;
#ifdef _WIN32
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments << decodeFileName(argv[i]);
#endif
    return arguments;
}

void useBinaryStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void keepSecretsOutOfCoreDumps() {
#ifdef __linux__
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
#if !defined(__SANITIZE_ADDRESS__)
    // Also no memory reading by other processes of the user. AddressSanitizer's leak check reads
    // the process the same way, so a sanitizer build keeps only the core-size limit.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
#endif
}

} // namespace r10::platform
