#pragma once

// Opening the report request window for the host (what the export Ex_F_RMapaRegistroPHV6 does
// once the module's application object exists).

class QWidget;

namespace r10::db {
class Connection;
}

namespace r10::reports {

// Creates a request window on `connection` owned by `owner` (the module's hidden main window),
// makes it phRegisterWindow and reads the server's clock and then the workstation's. Modal: when
// the clocks differ by more than three hours, warns and frees the window; otherwise runs it modally
// and frees it when the user closes it. Not modal: shows it and returns; it is freed when the user
// closes it or with its owner. Throws (and shows nothing) when the window cannot be made or the
// clock not read.
void openRequestWindow(db::Connection& connection, QWidget* owner, bool modal);

// True when the server's and the workstation's clocks (days since 30/12/1899) are within three
// hours of each other, both ends included, counted in whole seconds: the server's clock has no
// fraction of a second, so the workstation's reading drops its fraction too.
bool clocksAgree(double serverDays, double localDays);

} // namespace r10::reports
