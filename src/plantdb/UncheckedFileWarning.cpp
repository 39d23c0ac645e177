/*
 * Remembers the paths already warned about in a process-wide set behind a mutex and prints only
 * for a newly inserted one; paths compare as text, so two spellings of one file warn twice.
 */
#include "plantdb/UncheckedFileWarning.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace r10::plantdb {

void warnOfUncheckedFile(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    {
        const std::lock_guard lock(mutex);
        if (!warned.insert(path).second)
            return;
    }
    std::fprintf(stderr,
                 "r10: warning: the plant database %s keeps no page checksums, so a damaged page "
                 "may go unnoticed; 'r10 demo-db' makes a file that keeps them\n",
                 path.c_str());
    std::fflush(stderr);
}

} // namespace r10::plantdb
