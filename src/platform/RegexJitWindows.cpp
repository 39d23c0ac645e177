// Compiled into every Windows program and into the module's DLL (cmake/R10Layers.cmake,
// r10_add_windows_start): Qt's regular expressions run interpreted there.
//
// Qt compiles a pattern to machine code (PCRE2's JIT) on its first match. In the MinGW build
// that compilation crashes when it first happens on a thread the C++ library started (the
// report's statement and PDF threads do), with a null read inside PCRE2's JIT compiler. The
// module's patterns are few and short (declared column types, dates, error texts): interpreted
// they cost nothing measurable. The switch is Qt's own, read once, at the first match, so it is
// set here, while the program or the DLL loads. A value the environment gives wins.

#include <QByteArray>
#include <QtGlobal>

namespace {

const bool regexJitOff = [] {
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArray("0"));
    return true;
}();

} // namespace
