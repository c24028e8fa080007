/* Preloaded into a test run: records every call that opens, looks at, lists,
 * renames, links, removes or makes a name, with its flags, the name made
 * absolute, what lay under the name before the call, the process and the
 * object that made the call (the program, Qt, the C++ library), one line each
 * into the file $QV_CALL_LOG, while the run has switched recording on
 * (qv_calls_start or qv_calls_scenario, or QV_CALL_RECORD=1). A thread that
 * plays a producer of the watched folder pauses its recording (qv_calls_pause).
 * glibc's own calls inside fopen, opendir and remove are not seen, so those
 * are recorded themselves; Qt opens through open64, looks through statx and
 * renames through renameat2, and syscall() is watched for the same calls made
 * directly. */
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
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
/* A thread inside the shim (its own looks at a name) or playing a producer records nothing. */
static __thread int inShim;
static __thread int paused;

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
typedef int (*symlink_t)(const char*, const char*);
typedef int (*symlinkat_t)(const char*, int, const char*);
typedef int (*unlinkat_t)(int, const char*, int);
typedef int (*unlink_t)(const char*);
typedef int (*mkdir_t)(const char*, mode_t);
typedef int (*mkdirat_t)(int, const char*, mode_t);
typedef int (*stat_t)(const char*, struct stat*);
typedef int (*fstatat_t)(int, const char*, struct stat*, int);
typedef int (*stat64_t)(const char*, struct stat64*);
typedef int (*fstatat64_t)(int, const char*, struct stat64*, int);
typedef int (*xstat_t)(int, const char*, struct stat*);
typedef int (*fxstatat_t)(int, int, const char*, struct stat*, int);
typedef int (*statx_t)(int, const char*, int, unsigned int, struct statx*);
typedef int (*access_t)(const char*, int);
typedef int (*faccessat_t)(int, const char*, int, int);
typedef DIR* (*opendir_t)(const char*);
typedef DIR* (*fdopendir_t)(int);
typedef int (*scandir_t)(const char*, struct dirent***, int (*)(const struct dirent*),
                         int (*)(const struct dirent**, const struct dirent**));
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
    if (!name[0])
        snprintf(out, size, "%s", base);
    else
        snprintf(out, size, "%s/%s", base, name);
}

/* What lay under the name: f regular, d folder, p FIFO, c/b device, s socket, l link, - nothing. */
static char kindAt(const char* path, int follow) {
    struct stat st;
    if (REAL(fstatat, fstatat_t)(AT_FDCWD, path, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return '-';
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

/* The object whose code made the call: the program's own file or a library's (its file name). */
static const char* callerOf(const void* address) {
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname) return "?";
    const char* slash = strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}

/* The program's own code: its base and the ranges of its executable segments. */
static uintptr_t programBase;
static uintptr_t programCode[8][2];
static int programRanges = -1;

static int findProgram(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    programBase = info->dlpi_addr;
    programRanges = 0;
    for (int i = 0; i < info->dlpi_phnum && programRanges < 8; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        if (segment->p_type != PT_LOAD || !(segment->p_flags & PF_X)) continue;
        programCode[programRanges][0] = info->dlpi_addr + segment->p_vaddr;
        programCode[programRanges][1] = info->dlpi_addr + segment->p_vaddr + segment->p_memsz;
        ++programRanges;
    }
    return 1; /* the first object is the program itself */
}

/* The innermost frames of the stack in the program's own code, as offsets into its file, comma
 * separated: the reader of the log tells by their functions whose code made the call, the
 * program's or the test's. */
static void programFrames(char* out, size_t size) {
    out[0] = 0;
    if (programRanges < 0) dl_iterate_phdr(findProgram, 0);
    void* frames[64];
    const int n = backtrace(frames, 64);
    size_t used = 0;
    int kept = 0;
    for (int i = 1; i < n && kept < 6; ++i) {
        const uintptr_t at = (uintptr_t)frames[i] - 1;
        for (int r = 0; r < programRanges; ++r) {
            if (at < programCode[r][0] || at >= programCode[r][1]) continue;
            const int w = snprintf(out + used, size - used, "%s%lx", kept ? "," : "", (unsigned long)(at - programBase));
            if (w > 0 && (size_t)w < size - used) used += (size_t)w;
            ++kept;
            break;
        }
    }
}

/* call TAB flags(hex) TAB kind TAB path TAB second path TAB process TAB caller TAB program frames TAB
 * parent process (a forked child's calls belong to its parent's scenario) */
static void record(const char* call, long flags, char kind, const char* path, const char* second,
                   const char* caller) {
    if (logFd < 0) return;
    char line[3 * PATH_MAX + 512];
    char a[PATH_MAX * 2], b[PATH_MAX * 2];
    char frames[256] = "";
    escaped(a, sizeof a, path ? path : "");
    escaped(b, sizeof b, second ? second : "");
    if (caller && caller[0]) programFrames(frames, sizeof frames);
    const int n = snprintf(line, sizeof line, "%s\t%lx\t%c\t%s\t%s\t%d\t%s\t%s\t%d\n", call, flags, kind, a, b,
                           (int)getpid(), caller ? caller : "", frames, (int)getppid());
    if (n > 0) {
        const int saved = errno;
        ssize_t ignored = write(logFd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
        (void)ignored;
        errno = saved;
    }
}

/* Whether this call is recorded; a true answer enters the shim until left(). */
static int entered(void) {
    if (inShim || paused || !atomic_load(&recording)) return 0;
    inShim = 1;
    return 1;
}

static void left(void) {
    inShim = 0;
}

#define CALLER __builtin_return_address(0)

static void recordOpen(const char* call, int dirfd, const char* name, int flags, const void* caller) {
    if (!entered()) return;
    char path[PATH_MAX * 2];
    absolute(dirfd, name, path, sizeof path);
    record(call, flags, kindAt(path, !(flags & O_NOFOLLOW)), path, 0, callerOf(caller));
    left();
}

static void recordTwo(const char* call, long flags, int fromfd, const char* from, int tofd, const char* to,
                      const void* caller) {
    if (!entered()) return;
    char a[PATH_MAX * 2], b[PATH_MAX * 2];
    absolute(fromfd, from, a, sizeof a);
    absolute(tofd, to, b, sizeof b);
    record(call, flags, kindAt(b, 0), a, b, callerOf(caller));
    left();
}

static void recordOne(const char* call, long flags, int dirfd, const char* name, int follow,
                      const void* caller) {
    if (!entered()) return;
    char path[PATH_MAX * 2];
    absolute(dirfd, name, path, sizeof path);
    char kind = kindAt(path, follow);
    struct stat st;
    /* A removal tells an empty file ("e") from one that holds bytes. */
    if (kind == 'f' && strstr(call, "unlink") && REAL(fstatat, fstatat_t)(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_size == 0)
        kind = 'e';
    record(call, flags, kind, path, 0, callerOf(caller));
    left();
}

/* A look at a name (stat and the like): flags hold AT_SYMLINK_NOFOLLOW when it looks at a link itself.
 * A look at a descriptor by an empty name is no look at a name. */
static void recordLook(const char* call, int dirfd, const char* name, int flags, const void* caller) {
    if (name && !name[0] && (flags & AT_EMPTY_PATH)) return;
    recordOne(call, flags & AT_SYMLINK_NOFOLLOW, dirfd, name, !(flags & AT_SYMLINK_NOFOLLOW), caller);
}

static void openLog(void) {
    if (logFd >= 0) return;
    const char* log = getenv("QV_CALL_LOG");
    if (log) logFd = REAL(open, open_t)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/* The run switches recording on once its files are planted, naming the watched folder. */
void qv_calls_start(const char* watched) {
    openLog();
    record("watched", 0, '-', watched, 0, "");
    atomic_store(&recording, 1);
}

void qv_calls_stop(void) {
    atomic_store(&recording, 0);
}

/* A scenario of a test begins (name) over its watched folder (empty: none), and is recorded from here. */
void qv_calls_scenario(const char* name, const char* watched) {
    openLog();
    record("scenario", 0, '-', watched, name, "");
    atomic_store(&recording, 1);
}

/* The calling thread plays a producer of the folder (paused non-zero) or the program again. */
void qv_calls_pause(int pause) {
    paused += pause ? 1 : -1;
}

/* QV_CALL_RECORD=1: from the start, with no watched folder named until a scenario names one. */
__attribute__((constructor)) static void recordFromStart(void) {
    const char* from = getenv("QV_CALL_RECORD");
    if (!from || strcmp(from, "1") != 0) return;
    unsetenv("QV_CALL_RECORD");
    openLog();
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
    recordOpen("open", AT_FDCWD, name, flags, CALLER);
    return REAL(open, open_t)(name, flags, mode);
}

int open64(const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("open64", AT_FDCWD, name, flags, CALLER);
    return REAL(open64, open_t)(name, flags, mode);
}

int __open_2(const char* name, int flags) {
    recordOpen("open", AT_FDCWD, name, flags, CALLER);
    return REAL(__open_2, open2_t)(name, flags);
}

int __open64_2(const char* name, int flags) {
    recordOpen("open64", AT_FDCWD, name, flags, CALLER);
    return REAL(__open64_2, open2_t)(name, flags);
}

int openat(int dirfd, const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("openat", dirfd, name, flags, CALLER);
    return REAL(openat, openat_t)(dirfd, name, flags, mode);
}

int openat64(int dirfd, const char* name, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    recordOpen("openat64", dirfd, name, flags, CALLER);
    return REAL(openat64, openat_t)(dirfd, name, flags, mode);
}

int __openat_2(int dirfd, const char* name, int flags) {
    recordOpen("openat", dirfd, name, flags, CALLER);
    return REAL(__openat_2, openat2_t)(dirfd, name, flags);
}

int __openat64_2(int dirfd, const char* name, int flags) {
    recordOpen("openat64", dirfd, name, flags, CALLER);
    return REAL(__openat64_2, openat2_t)(dirfd, name, flags);
}

int creat(const char* name, mode_t mode) {
    recordOpen("creat", AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC, CALLER);
    return REAL(creat, creat_t)(name, mode);
}

int creat64(const char* name, mode_t mode) {
    recordOpen("creat64", AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC, CALLER);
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
    recordOpen("fopen", AT_FDCWD, name, fopenFlags(mode), CALLER);
    return REAL(fopen, fopen_t)(name, mode);
}

FILE* fopen64(const char* name, const char* mode) {
    recordOpen("fopen64", AT_FDCWD, name, fopenFlags(mode), CALLER);
    return REAL(fopen64, fopen_t)(name, mode);
}

int rename(const char* from, const char* to) {
    recordTwo("rename", 0, AT_FDCWD, from, AT_FDCWD, to, CALLER);
    return REAL(rename, rename_t)(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
    recordTwo("renameat", 0, fromfd, from, tofd, to, CALLER);
    return REAL(renameat, renameat_t)(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
    recordTwo("renameat2", flags, fromfd, from, tofd, to, CALLER);
    return REAL(renameat2, renameat2_t)(fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to) {
    recordTwo("link", 0, AT_FDCWD, from, AT_FDCWD, to, CALLER);
    return REAL(linkat, linkat_t)(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
    recordTwo("linkat", flags, fromfd, from, tofd, to, CALLER);
    return REAL(linkat, linkat_t)(fromfd, from, tofd, to, flags);
}

/* A symbolic link: the name made is the second, what it leads to the first (as written). */
int symlink(const char* target, const char* name) {
    recordTwo("symlink", 0, AT_FDCWD, target, AT_FDCWD, name, CALLER);
    return REAL(symlink, symlink_t)(target, name);
}

int symlinkat(const char* target, int dirfd, const char* name) {
    recordTwo("symlinkat", 0, AT_FDCWD, target, dirfd, name, CALLER);
    return REAL(symlinkat, symlinkat_t)(target, dirfd, name);
}

int unlink(const char* name) {
    recordOne("unlink", 0, AT_FDCWD, name, 0, CALLER);
    return REAL(unlink, unlink_t)(name);
}

int unlinkat(int dirfd, const char* name, int flags) {
    recordOne("unlinkat", flags, dirfd, name, 0, CALLER);
    return REAL(unlinkat, unlinkat_t)(dirfd, name, flags);
}

int remove(const char* name) {
    recordOne("remove", 0, AT_FDCWD, name, 0, CALLER);
    return REAL(remove, unlink_t)(name);
}

int rmdir(const char* name) {
    recordOne("rmdir", AT_REMOVEDIR, AT_FDCWD, name, 0, CALLER);
    return REAL(rmdir, unlink_t)(name);
}

int mkdir(const char* name, mode_t mode) {
    recordOne("mkdir", 0, AT_FDCWD, name, 0, CALLER);
    return REAL(mkdir, mkdir_t)(name, mode);
}

int mkdirat(int dirfd, const char* name, mode_t mode) {
    recordOne("mkdirat", 0, dirfd, name, 0, CALLER);
    return REAL(mkdirat, mkdirat_t)(dirfd, name, mode);
}

/* Looks at a name: stat follows a link, lstat does not, the *at forms say so in their flags. */
int stat(const char* name, struct stat* st) {
    recordLook("stat", AT_FDCWD, name, 0, CALLER);
    return REAL(stat, stat_t)(name, st);
}

int stat64(const char* name, struct stat64* st) {
    recordLook("stat64", AT_FDCWD, name, 0, CALLER);
    return REAL(stat64, stat64_t)(name, st);
}

int lstat(const char* name, struct stat* st) {
    recordLook("lstat", AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, CALLER);
    return REAL(lstat, stat_t)(name, st);
}

int lstat64(const char* name, struct stat64* st) {
    recordLook("lstat64", AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, CALLER);
    return REAL(lstat64, stat64_t)(name, st);
}

int fstatat(int dirfd, const char* name, struct stat* st, int flags) {
    recordLook("fstatat", dirfd, name, flags, CALLER);
    return REAL(fstatat, fstatat_t)(dirfd, name, st, flags);
}

int fstatat64(int dirfd, const char* name, struct stat64* st, int flags) {
    recordLook("fstatat64", dirfd, name, flags, CALLER);
    return REAL(fstatat64, fstatat64_t)(dirfd, name, st, flags);
}

/* The older entry points that libraries built against an older glibc still call. */
int __xstat(int version, const char* name, struct stat* st) {
    recordLook("stat", AT_FDCWD, name, 0, CALLER);
    return REAL(__xstat, xstat_t)(version, name, st);
}

int __xstat64(int version, const char* name, struct stat* st) {
    recordLook("stat64", AT_FDCWD, name, 0, CALLER);
    return REAL(__xstat64, xstat_t)(version, name, st);
}

int __lxstat(int version, const char* name, struct stat* st) {
    recordLook("lstat", AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, CALLER);
    return REAL(__lxstat, xstat_t)(version, name, st);
}

int __lxstat64(int version, const char* name, struct stat* st) {
    recordLook("lstat64", AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, CALLER);
    return REAL(__lxstat64, xstat_t)(version, name, st);
}

int __fxstatat(int version, int dirfd, const char* name, struct stat* st, int flags) {
    recordLook("fstatat", dirfd, name, flags, CALLER);
    return REAL(__fxstatat, fxstatat_t)(version, dirfd, name, st, flags);
}

int __fxstatat64(int version, int dirfd, const char* name, struct stat* st, int flags) {
    recordLook("fstatat64", dirfd, name, flags, CALLER);
    return REAL(__fxstatat64, fxstatat_t)(version, dirfd, name, st, flags);
}

int statx(int dirfd, const char* name, int flags, unsigned int mask, struct statx* st) {
    recordLook("statx", dirfd, name, flags, CALLER);
    return REAL(statx, statx_t)(dirfd, name, flags, mask, st);
}

int access(const char* name, int mode) {
    recordLook("access", AT_FDCWD, name, 0, CALLER);
    return REAL(access, access_t)(name, mode);
}

int euidaccess(const char* name, int mode) {
    recordLook("euidaccess", AT_FDCWD, name, 0, CALLER);
    return REAL(euidaccess, access_t)(name, mode);
}

int faccessat(int dirfd, const char* name, int mode, int flags) {
    recordLook("faccessat", dirfd, name, flags, CALLER);
    return REAL(faccessat, faccessat_t)(dirfd, name, mode, flags);
}

/* Listings: by a name (following a link there), or of a folder held open. */
DIR* opendir(const char* name) {
    recordOne("opendir", O_RDONLY | O_DIRECTORY, AT_FDCWD, name, 1, CALLER);
    return REAL(opendir, opendir_t)(name);
}

DIR* fdopendir(int fd) {
    recordOne("fdopendir", O_RDONLY | O_DIRECTORY, fd, "", 1, CALLER);
    return REAL(fdopendir, fdopendir_t)(fd);
}

int scandir(const char* name, struct dirent*** list, int (*filter)(const struct dirent*),
            int (*compare)(const struct dirent**, const struct dirent**)) {
    recordOne("scandir", O_RDONLY | O_DIRECTORY, AT_FDCWD, name, 1, CALLER);
    return REAL(scandir, scandir_t)(name, list, filter, compare);
}

/* The same calls made through syscall() directly. */
long syscall(long number, ...) {
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    const void* caller = CALLER;
    switch (number) {
    case SYS_open:
        recordOpen("sys_open", AT_FDCWD, (const char*)a[0], (int)a[1], caller);
        break;
    case SYS_openat:
        recordOpen("sys_openat", (int)a[0], (const char*)a[1], (int)a[2], caller);
        break;
    case SYS_rename:
        recordTwo("sys_rename", 0, AT_FDCWD, (const char*)a[0], AT_FDCWD, (const char*)a[1], caller);
        break;
    case SYS_renameat:
        recordTwo("sys_renameat", 0, (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], caller);
        break;
    case SYS_renameat2:
        recordTwo("sys_renameat2", a[4], (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], caller);
        break;
    case SYS_link:
        recordTwo("sys_link", 0, AT_FDCWD, (const char*)a[0], AT_FDCWD, (const char*)a[1], caller);
        break;
    case SYS_linkat:
        recordTwo("sys_linkat", a[4], (int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], caller);
        break;
    case SYS_unlink:
        recordOne("sys_unlink", 0, AT_FDCWD, (const char*)a[0], 0, caller);
        break;
    case SYS_unlinkat:
        recordOne("sys_unlinkat", a[2], (int)a[0], (const char*)a[1], 0, caller);
        break;
    case SYS_rmdir:
        recordOne("sys_rmdir", AT_REMOVEDIR, AT_FDCWD, (const char*)a[0], 0, caller);
        break;
    case SYS_mkdir:
        recordOne("sys_mkdir", 0, AT_FDCWD, (const char*)a[0], 0, caller);
        break;
    case SYS_mkdirat:
        recordOne("sys_mkdirat", 0, (int)a[0], (const char*)a[1], 0, caller);
        break;
    case SYS_stat:
        recordLook("sys_stat", AT_FDCWD, (const char*)a[0], 0, caller);
        break;
    case SYS_lstat:
        recordLook("sys_lstat", AT_FDCWD, (const char*)a[0], AT_SYMLINK_NOFOLLOW, caller);
        break;
    case SYS_newfstatat:
        recordLook("sys_fstatat", (int)a[0], (const char*)a[1], (int)a[3], caller);
        break;
    case SYS_statx:
        recordLook("sys_statx", (int)a[0], (const char*)a[1], (int)a[2], caller);
        break;
    default:
        break;
    }
    return REAL(syscall, syscall_t)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
