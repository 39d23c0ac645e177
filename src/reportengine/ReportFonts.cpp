/*
 * Finds the folder of shipped fonts and offers it to Qt in two ways: through an environment
 * variable, or by registering its files with the running application. Both ways take the folder
 * from the same lookup and do nothing when it yields an empty path.
 */
#include "reportengine/ReportFonts.h"

#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <atomic>
#include <mutex>

namespace r10::reportengine {

QString shippedFontFolder() {
    const QString configured = qEnvironmentVariable("R10_FONT_DIR");
    if (!configured.isEmpty())
        return configured;
    // Its address lets the platform find the file this code was loaded from, which may be a
    // library rather than the program.
    static const char anchor = 0; // any address inside this module's code or data
    const QString module = platform::libraryPathContaining(&anchor);
    return module.isEmpty() ? QString() : QFileInfo(module).dir().filePath(QStringLiteral("fonts"));
}

void useShippedFontFolderForQt() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    const QString folder = shippedFontFolder();
    // A folder that does not exist leaves the variable unset.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        qputenv("QT_QPA_FONTDIR", QFile::encodeName(folder));
}

void registerShippedFontsIfMissing() {
    // Decided once, with an application object in place: a call before one exists (no font
    // database yet) decides nothing.
    static std::atomic<bool> decided{false};
    if (decided.load(std::memory_order_acquire) ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    static std::mutex deciding;
    const std::lock_guard lock(deciding);
    // Checked again under the lock: a thread that waited here finds the decision made and does not
    // register the fonts twice. The mutex already orders the accesses, so a relaxed load is
    // enough.
    if (decided.load(std::memory_order_relaxed))
        return;
    decided.store(true, std::memory_order_release);
    if (QFontDatabase::hasFamily(QStringLiteral("Arial")) ||
        QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        return;
    const QString folder = shippedFontFolder();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(dir.filePath(name));
}

} // namespace r10::reportengine
