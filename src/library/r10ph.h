/*
 * libr10ph: the R10 pH register module, as the plant's host application loads it.
 *
 * Calling order: load the library; DBSyncXE once; SetEmpresa whenever the working company
 * changes; Ex_F_RMapaRegistroPHV6 as often as wanted; LibExit once; unload.
 *
 * Thread: the exports belong to the thread that makes the first call (DBSyncXE, on the host's
 * user-interface thread; with a Qt host, the thread of its application object). A call from any
 * other thread returns R10_FAILED with a last error that says so, and does nothing else.
 * Loading runs no code of the module; its objects are made by the first call, and until LibExit
 * the library keeps itself loaded. A host that exits without LibExit still exits cleanly.
 *
 * Every export returns 0 on success and a non-zero status on failure. No C++ exception ever
 * leaves the library. After a failure, R10LastError() returns the message of the failure for
 * the calling thread; the same message is written as one line to stderr.
 */
#ifndef R10PH_H
#define R10PH_H

#ifdef _WIN32
#define R10_CALL __stdcall
#else
#define R10_CALL
#endif

#if defined(_WIN32)
#define R10_EXPORT __declspec(dllexport)
#else
#define R10_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status values returned by the exports. */
#define R10_OK 0
#define R10_FAILED 1

/*
 * Hands the module the connection parameters and opens its database connection.
 * reserved1, reserved2: not read by the module.
 * connectionText: NUL-terminated text in the system's ANSI code page (Windows-1252), one
 *   "NAME=value" per line (CR, LF or CR LF): "SERVER NAME" (the database; for the embedded
 *   plant database its file path, optionally prefixed "sqlite:"), "USER NAME", "PASSWORD",
 *   "DEFAULT COMPANY". The text is read during the call only.
 * The role password comes from the setting R10_ROLE_PASSWORD or R10_ROLE_PASSWORD_FILE.
 */
R10_EXPORT int R10_CALL DBSyncXE(void* reserved1, void* reserved2, const char* connectionText);

/* Makes `company` the working company of the open database session. */
R10_EXPORT int R10_CALL SetEmpresa(double company);

/*
 * Opens a new request window of the pH register "R10 - Registro de pH em Meias Carcaças".
 * reserved: not read by the module. modal: 0 shows the window and returns at once; any other
 * value runs it modally and returns when the user has closed it.
 * The database server's clock is read first (a failure to read it fails the call and shows no
 * window). In modal mode, when the server's clock and the workstation's differ by more than three
 * hours (in whole seconds; exactly three hours is still fine), a warning box says so, no
 * window opens and the call succeeds.
 * A window opened without the modal flag lives on the thread's Qt event loop: a Qt host's own
 * loop runs it, as do the module's modal windows. A host without a Qt event loop must run one
 * (QApplication::exec, or processEvents regularly) for the window to react. It is destroyed
 * when the user closes it, or by LibExit if it is still open then.
 */
R10_EXPORT int R10_CALL Ex_F_RMapaRegistroPHV6(void* reserved, unsigned char modal);

/*
 * Releases the module's global objects. Call once, before unloading; no export after it.
 * Refused (R10_FAILED, nothing released) while a modal window is open, that is when called from
 * inside a modal window's event loop: close the window, then call LibExit again.
 */
R10_EXPORT int R10_CALL LibExit(void);

/*
 * The message of the last failed export on the calling thread, as UTF-8, or "" when the last
 * export on this thread succeeded. The text is owned by the module and stays valid until the
 * next export call on the same thread; copy it to keep it. Never returns NULL.
 */
R10_EXPORT const char* R10_CALL R10LastError(void);

#ifdef __cplusplus
}
#endif

#endif /* R10PH_H */
