#pragma once

// The module's lifecycle inside the host process: what exists from load to LibExit, and the
// application object that owns it.
//
// The load sequence runs at the first export call (normally DBSyncXE), not in the library's
// static initialisation: the traceability field maps, then the global data module, then the
// two lookup dialogs' slots, then the module's format settings (short date format
// "dd/mm/yyyy", the user's separators).
// LibExit: refused while a modal window runs; else request windows still open, the
// single-selection dialog, the multi-selection dialog, then the data module, each reference
// emptied before its object is freed; last the module's windows and, when the module made it,
// its application object. From the load sequence to LibExit the library keeps itself loaded; a
// host that exits without LibExit leaves the module's objects to the end of the process rather
// than have them freed after Qt's globals are gone.
//
// Widgets need an application object, which a non-Qt host does not have at load: the module
// creates its own on the first DBSyncXE when the process has none (a Qt host keeps its own),
// with the offscreen platform when there is no display. The lookup dialogs, being windows, are
// created as soon as an application object exists.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QApplication;

namespace r10::session {
class DataModule;
}

namespace r10::library {

class Module {
public:
    Module();
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The module's application object: the owner of its global objects and windows.
    QObject& application() { return *application_; }

    // Makes sure an application object and the module's hidden top-level window exist.
    void ensureApplicationWindow();
    QWidget* mainWindow() const { return mainWindow_.get(); }

    // Throws when LibExit has released the module.
    session::DataModule& dataModule();

    // Throws, releasing nothing, while a modal window runs (see ExportThread.h).
    void libExit();
    bool released() const { return released_; }

private:
    void createWindowsOfLoadSequence();

    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<QObject> application_;
    std::unique_ptr<QWidget> mainWindow_;
    void* libraryPin_ = nullptr;
    bool released_ = false;
};

// The module instance of this process: made by the first call, on the module's thread.
Module& module();

} // namespace r10::library
