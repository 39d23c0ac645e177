#include "reportengine/ReportFonts.h"

#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace r10::reportengine {

QString shippedFontFolder() {
    const QString configured = qEnvironmentVariable("R10_FONT_DIR");
    if (!configured.isEmpty())
        return configured;
    static const char anchor = 0; // any address inside this module's code or data
    const QString module = platform::libraryPathContaining(&anchor);
    return module.isEmpty() ? QString() : QFileInfo(module).dir().filePath(QStringLiteral("fonts"));
}

void useShippedFontFolderForQt() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    const QString folder = shippedFontFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        qputenv("QT_QPA_FONTDIR", QFile::encodeName(folder));
}

const QStringList& registerShippedFontsIfMissing() {
    static const QStringList registered = [] {
        QStringList families;
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return families;
        if (QFontDatabase::hasFamily(QStringLiteral("Arial")) ||
            QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
            return families;
        const QString folder = shippedFontFolder();
        if (folder.isEmpty())
            return families;
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
            if (id >= 0)
                families += QFontDatabase::applicationFontFamilies(id);
        }
        families.removeDuplicates();
        return families;
    }();
    return registered;
}

} // namespace r10::reportengine
