#pragma once
// The line a first-run process prints when its run ends, for the benchmark
// process that started it: the run's wall and processor time, whether it
// succeeded, the process's peak memory, the moment the run ended and the
// processor time of the whole process so far (loading and start included)
// and the run's page faults.
// Peer programs that link nothing of ours print it too.
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace qvbench {

inline constexpr char kFirstRunMark[] = "qv-first-run ";

inline double clockMilliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's peak memory so far, in MB. Not getrusage's maximum: Linux
// keeps that across exec, so a fresh child would report its parent's.
inline double peakMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1.0;
    char line[256];
    long kilobytes = -1;
    while (kilobytes < 0 && std::fgets(line, sizeof line, status))
        std::sscanf(line, "VmHWM: %ld kB", &kilobytes);
    std::fclose(status);
    return double(kilobytes) / 1024.0;
}

// Pages first touched cost a fault each; what only a first run pays is mostly these.
inline double minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
}

// faults: the run's page faults; -1 where they were not counted.
inline void printFirstRun(double ms, double cpuMs, bool ok, double faults = -1.0) {
    std::printf("%s%.3f %.3f %s %.1f %.3f %.3f %.0f\n", kFirstRunMark, ms, cpuMs, ok ? "ok" : "failed",
                peakMegabytes(), clockMilliseconds(CLOCK_MONOTONIC), clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID),
                faults);
    std::fflush(stdout);
}

} // namespace qvbench
