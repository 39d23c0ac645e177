#pragma once

// The temporary files this process is writing (SafeFileWriter's, beside their targets), so that
// none outlives the process:
//  - a run ended by SIGINT, SIGTERM or SIGHUP (Ctrl+C, a kill, a closed terminal; on Windows a
//    console's Ctrl+C, Ctrl+Break or close) removes them before it ends, once the program has
//    asked for it (removeTemporariesOnTermination);
//  - one left by a process that could not clean up (SIGKILL, a power cut) carries that
//    process's id in its name, and the next writer of the same target removes it once no
//    process of that id runs any more.

#include <QString>

namespace r10::platform {

// Registers `path` as a temporary of this process. Returns the slot to give back with
// unregisterTemporary, or -1 when every slot is taken (the file is then only removed the usual
// way). Slots are few: a process writes one or two files at a time.
int registerTemporary(const QString& path) noexcept;
void unregisterTemporary(int slot) noexcept;

// Installs the termination handlers that remove the registered temporaries and then end the
// process as the signal would have. For programs (r10); a library leaves its host's signals
// alone.
void removeTemporariesOnTermination();

// The mark of this process in a temporary's name ("p" and the process id), and the reverse:
// whether the process a name's mark names has ended (false for a name without a mark).
QString processMark();
bool markedProcessHasEnded(const QString& mark);

} // namespace r10::platform
