#include "library/Module.h"

#include "library/ExportThread.h"

#include "db/DriverChoice.h"
#include "framework/WindowPlatform.h"
#include "lookup/MultiSelectDialog.h"
#include "lookup/PickListDialog.h"
#include "platform/SharedLibrary.h"
#include "reports/PhRegisterWindow.h"
#include "session/DataModule.h"
#include "session/FormatSettings.h"
#include "traceability/FieldMaps.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>
#include <utility>

namespace r10::library {
namespace {

// QApplication keeps references to these for its whole life.
int applicationArgc = 1;
char applicationName[] = "r10ph";
char* applicationArgv[] = {applicationName, nullptr};

// Making a QApplication registers the widget library's accessibility factory with the GUI
// library, and nothing takes it back. A host that keeps the GUI library loaded (it uses it
// itself) but not the widget library would unload the latter with the module, and the next
// widget made in the process would call the stale factory. The widget library therefore stays
// loaded once the module has made an application object.
void keepWidgetLibraryLoaded() {
    platform::pinLibraryForever(reinterpret_cast<const void*>(&QApplication::exec));
}

// Keeps this library loaded while the module holds Qt objects: Qt keeps pointers into its code
// (the windows' classes) that only LibExit takes back, so a host that unloads it without LibExit
// must not unmap that code under them. Returns the handle that releases it, or null.
void* pinOwnLibrary() {
    return platform::pinLibraryContaining(reinterpret_cast<const void*>(&module));
}

void unpinOwnLibrary(void* handle) {
    platform::releaseLibraryPin(handle);
}

// Qt's plugins (the platform, the styles) installed beside the library, as a plant installs them
// on a workstation: found from the library's own place, wherever the host program is.
void addPluginsBesideLibrary() {
    const QString library = platform::libraryPathContaining(reinterpret_cast<const void*>(&module));
    if (library.isEmpty())
        return;
    const QString plugins = QFileInfo(library).dir().filePath(QStringLiteral("plugins"));
    if (QFileInfo(plugins).isDir())
        QCoreApplication::addLibraryPath(plugins);
}

// A modal window on screen: its event loop is running further up this thread's stack, inside a
// window LibExit would free.
bool modalWindowRunning() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QApplication::activeModalWidget() != nullptr;
}

} // namespace

Module::Module() : application_(std::make_unique<QObject>()), libraryPin_(pinOwnLibrary()) {
    application_->setObjectName(QStringLiteral("Application"));
    traceability::initializeFieldMaps();

    auto* library =
        new session::DataModule(db::createDriver(), db::createDriver(), application_.get());
    session::setDataModule(library);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        createWindowsOfLoadSequence();
    session::formatSettings() = session::FormatSettings::fromLocale(QLocale::system());
}

Module::~Module() = default;

void Module::ensureApplicationWindow() {
    if (released_)
        throw std::runtime_error("The module has been released by LibExit.");
    if (!QCoreApplication::instance()) {
        framework::UseOffscreenPlatformWithoutDisplay();
        framework::ProvideRuntimeDirectory();
        addPluginsBesideLibrary();
        ownApplication_ = std::make_unique<QApplication>(applicationArgc, applicationArgv);
        keepWidgetLibraryLoaded();
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        throw std::runtime_error("The host's Qt application object cannot show windows "
                                 "(it is not a QApplication).");
    }
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->setObjectName(QStringLiteral("ModuleMainWindow"));
        mainWindow_->setAttribute(Qt::WA_DontShowOnScreen);
        createWindowsOfLoadSequence();
    }
}

void Module::createWindowsOfLoadSequence() {
    // The single-selection and then the multi-selection lookup dialog, owned by the hidden main
    // window. A Qt host has its application object at load, before that window exists: the
    // dialogs are made then without an owner, and the window adopts them when it comes.
    if (!lookup::pickListDialog()) {
        lookup::setPickListDialog(new lookup::PickListDialog(mainWindow_.get()));
        lookup::setMultiSelectDialog(new lookup::MultiSelectDialog(mainWindow_.get()));
    } else if (mainWindow_) {
        for (QWidget* dialog : {static_cast<QWidget*>(lookup::pickListDialog()),
                                static_cast<QWidget*>(lookup::multiSelectDialog())})
            if (dialog && !dialog->parentWidget())
                dialog->setParent(mainWindow_.get(), dialog->windowFlags());
    }
}

session::DataModule& Module::dataModule() {
    session::DataModule* data = session::dataModule();
    if (released_ || !data)
        throw std::runtime_error("The module has been released by LibExit.");
    return *data;
}

void Module::libExit() {
    if (released_)
        return;
    // LibExit itself is one call in progress; another means it was called from inside one, such
    // as the event loop of a modal request window.
    if (exportCallsInProgress() > 1 || modalWindowRunning())
        throw std::runtime_error("LibExit cannot release the module while a modal window is open "
                                 "(its event loop is still running); close the window first, "
                                 "then call LibExit again. Nothing was released.");
    released_ = true;
    // Request windows still open work on the data module's connection: they go before it.
    if (mainWindow_) {
        for (reports::PhRegisterWindow* window :
             mainWindow_->findChildren<reports::PhRegisterWindow*>(Qt::FindDirectChildrenOnly))
            delete window;
    }
    // Lookup dialogs first (single-selection, then multi-selection), then the data module.
    if (lookup::PickListDialog* single = lookup::pickListDialog()) {
        lookup::setPickListDialog(nullptr);
        delete single;
    }
    if (lookup::MultiSelectDialog* multi = lookup::multiSelectDialog()) {
        lookup::setMultiSelectDialog(nullptr);
        delete multi;
    }
    if (session::DataModule* data = session::dataModule()) {
        session::setDataModule(nullptr);
        delete data;
    }
    // Last, the counterpart of the window set-up: the module's windows, and the application
    // object when the module made it. Doing this here rather than at unload keeps it clear of
    // the process's exit, when Qt's own globals may already be gone.
    mainWindow_.reset();
    ownApplication_.reset();
    application_.reset();
    traceability::finalizeFieldMaps();
    unpinOwnLibrary(std::exchange(libraryPin_, nullptr));
}

namespace {

Module* instance = nullptr;

// Unloading: a module that LibExit released holds nothing of Qt's, and goes. One that was never
// released is still pinned, so this runs only as the process exits, when Qt's own globals may
// already be gone: freeing its windows and application object then would crash the exit, so
// they are left to the end of the process, as the system frees everything else.
struct ReleasedModuleAtUnload {
    ~ReleasedModuleAtUnload() {
        if (instance && instance->released())
            delete std::exchange(instance, nullptr);
    }
} releasedModuleAtUnload;

} // namespace

Module& module() {
    // Built by the first export call on the module's thread, never while the library loads:
    // loading runs no code beyond constant initialisation.
    if (!instance)
        instance = new Module;
    return *instance;
}

} // namespace r10::library
