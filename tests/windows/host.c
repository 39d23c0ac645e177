/*
 * The plant's host as a plain Win32 program (no Qt, no C++): loads r10ph.dll, resolves the
 * exports by their undecorated names as __stdcall functions and calls them in the host's order:
 * DBSyncXE, SetEmpresa, the request window without and then with the modal flag, LibExit, and
 * unloads the library. The windows are closed the way a user closes them, with WM_CLOSE: the
 * non-modal one from the host's own message loop, the modal one from a thread timer that the
 * module's modal loop dispatches. With --no-libexit the library is unloaded without LibExit.
 *
 * usage: r10_test_win32_host LIBRARY CONNECTION-FILE COMPANY [--no-libexit]
 * Exit status 0 when every call returned 0 and every step happened.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int(__stdcall* DBSyncXEFn)(void*, void*, const char*);
typedef int(__stdcall* SetEmpresaFn)(double);
typedef int(__stdcall* OpenWindowFn)(void*, unsigned char);
typedef int(__stdcall* LibExitFn)(void);
typedef const char*(__stdcall* LastErrorFn)(void);

static const wchar_t kTitle[] = L"R10 - Registro de pH em Meias Carca\u00e7as";
static int closedModal = 0;

/* Through the generic function type, which converts to any other without a warning. */
typedef void (*AnyFunction)(void);

static AnyFunction resolve(HMODULE library, const char* name) {
    FARPROC address = GetProcAddress(library, name);
    if (!address) {
        fprintf(stderr, "host: no export %s\n", name);
        exit(1);
    }
    return (AnyFunction)address;
}

static int report(const char* call, int status, LastErrorFn lastError) {
    if (status == 0)
        printf("%s -> 0\n", call);
    else
        printf("%s -> %d: %s\n", call, status, lastError());
    fflush(stdout);
    return status == 0;
}

/* Closes the request window as soon as it is on screen; runs inside the modal window's loop. */
static void CALLBACK closeModalWindow(HWND unused, UINT message, UINT_PTR id, DWORD time) {
    HWND window = FindWindowW(NULL, kTitle);
    (void)unused;
    (void)message;
    (void)time;
    if (window && IsWindowVisible(window)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        KillTimer(NULL, id);
        closedModal = 1;
    }
}

/* The host's own message loop, until the non-modal window has been shown and closed. */
static int runUntilWindowCloses(void) {
    DWORD start = GetTickCount();
    int seen = 0;
    while (GetTickCount() - start < 60000) {
        MSG message;
        HWND window;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        window = FindWindowW(NULL, kTitle);
        if (window && IsWindowVisible(window)) {
            if (!seen)
                PostMessageW(window, WM_CLOSE, 0, 0);
            seen = 1;
        } else if (seen) {
            return 1;
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
    fprintf(stderr, "host: the non-modal window %s\n", seen ? "did not close" : "never showed");
    return 0;
}

static char* readFile(const char* path) {
    FILE* file = fopen(path, "rb");
    char* text;
    long size;
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    size = ftell(file);
    fseek(file, 0, SEEK_SET);
    text = (char*)calloc((size_t)size + 1, 1);
    if (text && fread(text, 1, (size_t)size, file) != (size_t)size) {
        free(text);
        text = NULL;
    }
    fclose(file);
    return text;
}

int main(int argc, char** argv) {
    HMODULE library;
    char* connection;
    int ok = 1;
    int callLibExit = !(argc > 4 && strcmp(argv[4], "--no-libexit") == 0);
    DBSyncXEFn dbSync;
    SetEmpresaFn setEmpresa;
    OpenWindowFn openWindow;
    LibExitFn libExit;
    LastErrorFn lastError;

    if (argc < 4) {
        fprintf(stderr, "usage: %s LIBRARY CONNECTION-FILE COMPANY [--no-libexit]\n", argv[0]);
        return 2;
    }
    connection = readFile(argv[2]);
    if (!connection) {
        fprintf(stderr, "host: cannot read %s\n", argv[2]);
        return 1;
    }
    library = LoadLibraryA(argv[1]);
    if (!library) {
        fprintf(stderr, "host: cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    dbSync = (DBSyncXEFn)resolve(library, "DBSyncXE");
    setEmpresa = (SetEmpresaFn)resolve(library, "SetEmpresa");
    openWindow = (OpenWindowFn)resolve(library, "Ex_F_RMapaRegistroPHV6");
    libExit = (LibExitFn)resolve(library, "LibExit");
    lastError = (LastErrorFn)resolve(library, "R10LastError");

    ok &= report("DBSyncXE", dbSync(NULL, NULL, connection), lastError);
    ok &= report("SetEmpresa", setEmpresa(atof(argv[3])), lastError);
    if (ok) {
        ok &= report("Ex_F_RMapaRegistroPHV6 (non-modal)", openWindow(NULL, 0), lastError);
        ok = ok && runUntilWindowCloses();
    }
    if (ok) {
        SetTimer(NULL, 0, 100, closeModalWindow);
        ok &= report("Ex_F_RMapaRegistroPHV6 (modal)", openWindow(NULL, 1), lastError);
        if (!closedModal) {
            fprintf(stderr, "host: the modal call returned before its window was closed\n");
            ok = 0;
        }
    }
    if (callLibExit)
        ok &= report("LibExit", libExit(), lastError);
    if (!FreeLibrary(library)) {
        fprintf(stderr, "host: FreeLibrary failed (error %lu)\n", GetLastError());
        ok = 0;
    }
    printf("unloaded\n");
    free(connection);
    return ok ? 0 : 1;
}
