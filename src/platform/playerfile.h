// playerfile.h: how a player's file (a save, the settings, a screenshot) is written, so that a
// failed write never costs the file that was there, a reader or another game writing the same
// file only ever sees a whole old file or a whole new one, and nothing is ever written through a
// link. Where the files live is the caller's business: every function takes the file's full path.
//
// The bytes go to a temporary file of this write's own beside the target
// ("<path>.<process id>-XXXXXX.tmp", created exclusively, never through a link, readable by the
// owner only, locked while it is written), are flushed to the disk, get the old file's
// permissions (0644 less the umask for a new file) and then replace the target in one rename. A
// temporary that a killed writer left is removed by a later write of the same file, once its
// process is gone and its lock is free. A link, a folder or anything else that is not a plain
// file at the target is left alone and the write fails.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// A write in progress: begin, write into `stream`, finish.
struct PlayerFileWrite {
    FILE* stream = nullptr; // the temporary file, open for writing; null when begin failed
    std::string target;
    std::string temporary;
    unsigned mode = 0; // what the finished file's permissions will be
};

bool beginPlayerFile(PlayerFileWrite& write, const char* path); // false: nothing was made
// Flushes and renames the temporary over the target; with `ok` false, or when any step fails,
// removes the temporary instead and leaves the old file as it was. True when the new file is in place.
bool finishPlayerFile(PlayerFileWrite& write, bool ok);

bool writePlayerFile(const char* path, const void* bytes, size_t size); // the whole file at once
