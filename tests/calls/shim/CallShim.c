/* Preloaded into a test run: records every call that opens, renames, links,
 * removes or makes a name, with its flags, the name made absolute and what lay
 * under the name before the call, one line each into the file $QV_CALL_LOG,
 * while the run has switched recording on (qv_calls_start, or QV_CALL_RECORD=1). glibc's own calls
 * inside fopen and opendir are not seen, so fopen itself is recorded; Qt opens
 * through open64 and renames through renameat2, and syscall() is watched for
 * the same calls made directly. */
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static atomic_int recording;
static int logFd = -1;

/* The next definition of name: glibc's own. */
#define REAL(name, type)                                                                                     \
    ({                                                                                                       \
        static type next;                                                                                    \
        if (!next) next = (type)dlsym(RTLD_NEXT, #name);                                                     \
        next;                                                                                                \
    })

typedef int (*open_t)(const char*, int, ...);
typedef int (*openat_t)(int, const char*, int, ...);
typedef int (*open2_t)(const char*, int);
typedef int (*openat2_t)(int, const char*, int);
typedef int (*creat_t)(const char*, mode_t);
typedef FILE* (*fopen_t)(const char*, const char*);
typedef int (*rename_t)(const char*, const char*);
typedef int (*renameat_t)(int, const char*, int, const char*);
typedef int (*renameat2_t)(int, const char*, int, const char*, unsigned int);
typedef int (*linkat_t)(int, const char*, int, const char*, int);
typedef int (*unlinkat_t)(int, const char*, int);
typedef int (*unlink_t)(const char*);
typedef int (*mkdir_t)(const char*, mode_t);
typedef int (*mkdirat_t)(int, const char*, mode_t);
typedef long (*syscall_t)(long, ...);

/* The name made absolute: relative to the working folder or to the folder dirfd holds. */
static void absolute(int dirfd, const char* name, char* out, size_t size) {
    if (!name) {
        snprintf(out, size, "?");
        return;
    }
    if (name[0] == '/') {
        snprintf(out, size, "%s", name);
        return;
    }
    char base[PATH_MAX] = "?";
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) strcpy(base, "?");
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        base[n > 0 ? n : 0] = 0;
    }
    snprintf(out, size, "%s/%s", base, name);
}

/* What lay under the name: f regular, d folder, p FIFO, c/b device, s socket, l link, - nothing. */
static char kindAt(const char* path, int follow) {
    struct stat st;
    if ((follow ? stat(path, &st) : lstat(path, &st)) != 0) return '-';
    if (S_ISREG(st.st_mode)) return 'f';
    if (S_ISDIR(st.st_mode)) return 'd';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISCHR(st.st_mode)) return 'c';
    if (S_ISBLK(st.st_mode)) return 'b';
    if (S_ISSOCK(st.st_mode)) return 's';
    if (S_ISLNK(st.st_mode)) return 'l';
    return '?';
}

/* Tabs, line ends and backslashes escaped, so that any name stays on its line. */
static size_t escaped(char* out, size_t size, const char* s) {
    size_t n = 0;
    for (; *s && n + 3 < size; ++s) {
        if (*s == '\t' || *s == '\n' || *s == '\\') {
            out[n++] = '\\';
            out[n++] = *s == '\t' ? 't' : *s == '\n' ? 'n' : '\\';
        } else {
            out[n++] = *s;
        }
    }
    out[n] = 0;
    return n;
}

/* call TAB flags(hex) TAB kind TAB path TAB second path */
static void record(const char* call, long flags, char kind, const char* path, const char* second) {
    if (logFd < 0) return;
    char line[3 * PATH_MAX + 256];
    char a[PATH_MAX * 2], b[PATH_MAX * 2];
    escaped(a, sizeof a, path ? path : "");
    escaped(b, sizeof b, second ? second : "");
    const int n = snprintf(line, sizeof line, "%s\t%lx\t%c\t%s\t%s\n", call, flags, kind, a, b);
    if (n > 0) {
        const int saved = errno;
        ssize_t ignored = write(logFd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
        (void)ignored;
        errno = saved;
    }
}

static void recordOpen(const char* call, int dirfd, const char* name, int flags) {
    if (!atomic_load(&recording)) return;
    char path[PATH_MAX * 2];
    absolute(dirfd, name, path, sizeof path);
    record(call, flags, kindAt(path, !(flags & O_NOFOLLOW)), path, 0);
}

static void recordTwo(const char* call, long flags, int fromfd, const char* from, int tofd, const char* to) {
    if (!atomic_load(&recording)) return;
    char a[PATH_MAX * 2], b[PATH_MAX * 2];
    absolute(fromfd, from, a, sizeof a);
    absolute(tofd, to, b, sizeof b);
    record(call, flags, kindAt(b, 0), a, b);
}

static void recordOne(const char* call, long flags, int dirfd, const char* name) {
    if (!atomic_load(&recording)) return;
    char path[PATH_MAX * 2];
    absolute(dirfd, name, path, sizeof path);
    record(call, flags, kindAt(path, 0), path, 0);
}

/* The run switches recording on once its files are planted, naming the watched folder. */
void qv_calls_start(const char* watched) {
    if (logFd < 0) {
        const char* log = getenv("QV_CALL_LOG");
        if (log) logFd = REAL(open, open_t)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    record("watched", 0, '-', watched, 0);
    atomic_store(&recording, 1);
}

void qv_calls_stop(void) {
    atomic_store(&recording, 0);
}

/* QV_CALL_RECORD=1: from the start, with no watched folder named (the run's children record nothing). */
__attribute__((constructor)) static void recordFromStart(void) {
    const char* from = getenv("QV_CALL_RECORD");
    if (!from || strcmp(from, "1") != 0) return;
    unsetenv("QV_CALL_RECORD");
    const char* log = getenv("QV_CALL_LOG");
    if (log) logFd = REAL(open, open_t)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    atomic_store(&recording, 1);
}

static mode_t modeArg(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("open", AT_FDCWD, name, flags);
    return REAL(open, open_t)(name, flags, mode);
}

int open64(const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("open64", AT_FDCWD, name, flags);
    return REAL(open64, open_t)(name, flags, mode);
}

int __open_2(const char* name, int flags) {
    recordOpen("open", AT_FDCWD, name, flags);
    return REAL(__open_2, open2_t)(name, flags);
}

int __open64_2(const char* name, int flags) {
    recordOpen("open64", AT_FDCWD, name, flags);
    return REAL(__open64_2, open2_t)(name, flags);
}

int openat(int dirfd, const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("openat", dirfd, name, flags);
    return REAL(openat, openat_t)(dirfd, name, flags, mode);
}

int openat64(int dirfd, const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("openat64", dirfd, name, flags);
    return REAL(openat64, openat_t)(dirfd, name, flags, mode);
}

int __openat_2(int dirfd, const char* name, int flags) {
    recordOpen("openat", dirfd, name, flags);
    return REAL(__openat_2, openat2_t)(dirfd, name, flags);
}

int __openat64_2(int dirfd, const char* name, int flags) {
    recordOpen("openat64", dirfd, name, flags);
    return REAL(__openat64_2, openat2_t)(dirfd, name, flags);
}

int creat(const char* name, mode_t mode) {
    recordOpen("creat", AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC);
    return REAL(creat, creat_t)(name, mode);
}

int creat64(const char* name, mode_t mode) {
    recordOpen("creat64", AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC);
    return REAL(creat64, creat_t)(name, mode);
}

/* The open flags an fopen mode stands for; fopen never asks for O_NOFOLLOW or O_NONBLOCK. */
static int fopenFlags(const char* mode) {
    int flags = mode[0] == 'r'   ? O_RDONLY
                : mode[0] == 'w' ? O_WRONLY | O_CREAT | O_TRUNC
                                 : O_WRONLY | O_CREAT | O_APPEND;
    for (const char* m = mode + 1; *m && *m != ','; ++m) {
        if (*m == '+') flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
        if (*m == 'e') flags |= O_CLOEXEC;
        if (*m == 'x') flags |= O_EXCL;
    }
    return flags;
}

FILE* fopen(const char* name, const char* mode) {
    recordOpen("fopen", AT_FDCWD, name, fopenFlags(mode));
    return REAL(fopen, fopen_t)(name, mode);
}

FILE* fopen64(const char* name, const char* mode) {
    recordOpen("fopen64", AT_FDCWD, name, fopenFlags(mode));
    return REAL(fopen64, fopen_t)(name, mode);
}

int rename(const char* from, const char* to) {
    recordTwo("rename", 0, AT_FDCWD, from, AT_FDCWD, to);
    return REAL(rename, rename_t)(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
    recordTwo("renameat", 0, fromfd, from, tofd, to);
    return REAL(renameat, renameat_t)(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
    recordTwo("renameat2", flags, fromfd, from, tofd, to);
    return REAL(renameat2, renameat2_t)(fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to) {
    recordTwo("link", 0, AT_FDCWD, from, AT_FDCWD, to);
    return REAL(linkat, linkat_t)(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
    recordTwo("linkat", flags, fromfd, from, tofd, to);
    return REAL(linkat, linkat_t)(fromfd, from, tofd, to, flags);
}

int unlink(const char* name) {
    recordOne("unlink", 0, AT_FDCWD, name);
    return REAL(unlink, unlink_t)(name);
}

int unlinkat(int dirfd, const char* name, int flags) {
    recordOne("unlinkat", flags, dirfd, name);
    return REAL(unlinkat, unlinkat_t)(dirfd, name, flags);
}

int mkdir(const char* name, mode_t mode) {
    recordOne("mkdir", 0, AT_FDCWD, name);
    return REAL(mkdir, mkdir_t)(name, mode);
}

int mkdirat(int dirfd, const char* name, mode_t mode) {
    recordOne("mkdirat", 0, dirfd, name);
    return REAL(mkdirat, mkdirat_t)(dirfd, name, mode);
}

/* The same calls made through syscall() directly. */
long syscall(long number, ...) {
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    switch (number) {
    case SYS_open:
        recordOpen("sys_open", AT_FDCWD, (const char*)a[0], (int)a[1]);
        break;
    case SYS_openat:
        recordOpen("sys_openat", (int)a[0], (const char*)a[1], (int)a[2]);
        break;
    case SYS_rename:
        recordTwo("sys_rename", 0, AT_FDCWD, (const char*)a[0], AT_FDCWD, (const char*)a[1]);
        break;
    case SYS_renameat:
        recordTwo("sys_renameat", 0, (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3]);
        break;
    case SYS_renameat2:
        recordTwo("sys_renameat2", a[4], (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3]);
        break;
    case SYS_link:
        recordTwo("sys_link", 0, AT_FDCWD, (const char*)a[0], AT_FDCWD, (const char*)a[1]);
        break;
    case SYS_linkat:
        recordTwo("sys_linkat", a[4], (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3]);
        break;
    default:
        break;
    }
    return REAL(syscall, syscall_t)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
