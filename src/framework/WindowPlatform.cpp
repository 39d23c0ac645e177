/*
 * Prepares the process environment for an application object about to be made, and keeps a module
 * window's closing from ending the host. The environment functions must run before that object is
 * constructed, and they leave values already set alone.
 */
#include "framework/WindowPlatform.h"

#include "reportengine/ReportFonts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace r10::framework {

void UseOffscreenPlatformWithoutDisplay() {
    reportengine::useShippedFontFolderForQt();
#ifndef Q_OS_WIN
    const bool hasDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!hasDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// A directory (not a link to one) that belongs to this user and that nobody else may enter.
bool isPrivateDirectory(const QByteArray& path) {
    // lstat examines a link itself, so a link to a private directory is refused. The mask 07777
    // includes the special bits: modes 0750 and 01700 both fail.
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

QByteArray userName() {
    // A user id without a password entry is used as a number: 1001 gives `runtime-1001`.
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QByteArray(entry->pw_name);
    return QByteArray::number(::geteuid());
}

} // namespace

void ProvideRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    const QByteArray shared = temporary + "/runtime-" + userName();
    // EEXIST says only that the name is taken, so the check below decides; other errors fall
    // through to the fresh directory.
    if (::mkdir(shared.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateDirectory(shared)) {
            qputenv("XDG_RUNTIME_DIR", shared);
            return;
        }
    }
    // The usual name is not usable: a fresh directory only this process knows of.
    QByteArray fresh = shared + "-XXXXXX";
    // mkdtemp writes the final name over the X characters in `fresh`. If it fails, the variable
    // stays unset.
    if (::mkdtemp(fresh.data()))
        qputenv("XDG_RUNTIME_DIR", fresh);
}

#else

void ProvideRuntimeDirectory() {}

#endif

void KeepHostRunningOnClose(QWidget& window) {
    window.setAttribute(Qt::WA_QuitOnClose, false);
}

} // namespace r10::framework
