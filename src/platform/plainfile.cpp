// plainfile.cpp: opening outside files without blocking, plain files only.
#include "platform/plainfile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// O_NONBLOCK: opening a pipe would otherwise wait for its other end for ever.
FILE* openWithoutWaiting(const char* path, int how, const char* mode, PlainFileOpen& result) {
    // O_NOCTTY keeps a terminal at the path from becoming the process's controlling terminal.
    const int fd = open(path, how | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A pipe with no reader refuses a writer with ENXIO.
        result = errno == ENOENT || errno == ENOTDIR ? PLAIN_FILE_MISSING
                 : errno == ENXIO                    ? PLAIN_FILE_NOT_PLAIN
                                                     : PLAIN_FILE_FAILED;
        return nullptr;
    }
    struct stat info {};
    // Asking the descriptor, not the path, ties the answer to the file actually opened, even if
    // the name is replaced meanwhile.
    const bool known = fstat(fd, &info) == 0;
    const bool plain = known && S_ISREG(info.st_mode);
    const int flags = plain ? fcntl(fd, F_GETFL) : -1;
    // Emptying comes last, once the file is known to be plain; O_RDONLY has no O_WRONLY bit, so
    // reading skips it.
    if (!plain || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ((how & O_WRONLY) && ftruncate(fd, 0) != 0)) {
        // close may overwrite errno, which callers read after PLAIN_FILE_FAILED.
        const int error = errno;
        result = known && !plain ? PLAIN_FILE_NOT_PLAIN : PLAIN_FILE_FAILED;
        close(fd);
        errno = error;
        return nullptr;
    }
    FILE* file = fdopen(fd, mode);
    // Once fdopen succeeds, the stream owns the descriptor and fclose releases it.
    if (!file) close(fd);
    result = file ? PLAIN_FILE_OPENED : PLAIN_FILE_FAILED;
    return file;
}

} // namespace

FILE* openPlainFile(const char* path, PlainFileOpen& result) {
    return openWithoutWaiting(path, O_RDONLY, "rb", result);
}

FILE* createPlainFile(const char* path, PlainFileOpen& result) {
    // No O_TRUNC here: an existing file keeps its contents until the checks pass.
    return openWithoutWaiting(path, O_WRONLY | O_CREAT, "wb", result);
}

FILE* openPlainFile(const char* path) {
    PlainFileOpen result;
    FILE* file = openPlainFile(path, result);
    // A missing or failed file prints nothing; the caller just gets null.
    if (result == PLAIN_FILE_NOT_PLAIN) tellNotPlainFile(path);
    return file;
}

void tellNotPlainFile(const char* path) { std::fprintf(stderr, "Not reading %s: it is not a regular file\n", path); }
