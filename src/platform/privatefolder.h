// privatefolder.h: a folder of this process's own under $TMPDIR (or /tmp), for files that must
// touch nothing of the player's (a replay's settings and saves): made private (0700) under a name
// nobody can guess, "<prefix><process id>-XXXXXX", and locked while the process runs. The process
// removes it at exit; a folder that a killed process left is removed by a later start, once the
// process is gone and the lock is free.
#pragma once
#include <string>

std::string privateFolderBase(); // $TMPDIR when set, else /tmp
// The folder's path, without a slash at the end; "" with `error` saying why when none can be made.
std::string makePrivateFolder(const char* prefix, std::string& error);
void removePrivateFolder(const std::string& folder); // with all that is in it
int removeStalePrivateFolders(const char* prefix);   // those whose process is gone; how many went
