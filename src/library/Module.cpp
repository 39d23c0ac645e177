#include "library/Module.h"

#include "db/sqlite/EmbeddedDriver.h"
#include "framework/WindowPlatform.h"
#include "lookup/MultiSelectDialog.h"
#include "lookup/PickListDialog.h"
#include "reports/PhRegisterWindow.h"
#include "session/DataModule.h"
#include "session/FormatSettings.h"
#include "traceability/FieldMaps.h"

#include <QApplication>
#include <QLocale>

#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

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
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&QApplication::exec), &info) != 0 && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace

Module::Module() : application_(std::make_unique<QObject>()) {
    application_->setObjectName(QStringLiteral("Application"));
    traceability::initializeFieldMaps();

    auto* library = new session::DataModule(db::sqlite::createEmbeddedDriver(),
                                            db::sqlite::createEmbeddedDriver(), application_.get());
    session::setDataModule(library);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        createWindowsOfLoadSequence();
    session::formatSettings() = session::FormatSettings::fromLocale(QLocale::system());
}

Module::~Module() {
    libExit();
    application_.reset();
    traceability::finalizeFieldMaps();
}

void Module::ensureApplicationWindow() {
    if (released_)
        throw std::runtime_error("The module has been released by LibExit.");
    if (!QCoreApplication::instance()) {
        framework::UseOffscreenPlatformWithoutDisplay();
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

session::DataModule& Module::globalLibrary() {
    session::DataModule* library = session::dataModule();
    if (released_ || !library)
        throw std::runtime_error("The module has been released by LibExit.");
    return *library;
}

void Module::libExit() {
    if (released_)
        return;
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
    if (session::DataModule* library = session::dataModule()) {
        session::setDataModule(nullptr);
        delete library;
    }
    // Last, the counterpart of the window set-up: the module's windows, and the application
    // object when the module made it. Doing this here rather than at unload keeps it clear of
    // the process's exit, when Qt's own globals may already be gone.
    mainWindow_.reset();
    ownApplication_.reset();
}

Module& module() {
    static Module instance;
    return instance;
}

namespace {
// Builds the module when the library is loaded, not at the first call.
const bool builtAtLoad = (module(), true);
} // namespace

} // namespace r10::library
