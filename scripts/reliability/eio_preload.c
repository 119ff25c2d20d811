/* Fails writes to the save with EIO, as a failing device would: loaded with LD_PRELOAD by
 * reliability.sh. CROSSWAY_EIO_AFTER=N lets the first N writes to the save's files through
 * (default 0); CROSSWAY_EIO_FOR=N then fails only the next N (default: all). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long seen = 0;

static int is_save(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    return strstr(path, "/prefs.db") != NULL;
}

static int should_fail(int fd) {
    if (!is_save(fd)) return 0;
    const char* after = getenv("CROSSWAY_EIO_AFTER");
    const char* span = getenv("CROSSWAY_EIO_FOR");
    long n = seen++;
    long first = after ? atol(after) : 0;
    if (n < first) return 0;
    if (span && n >= first + atol(span)) return 0;
    return 1;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    if (should_fail(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    return pwrite64(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd > 2 && should_fail(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buf, count);
}
