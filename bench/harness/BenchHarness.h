#pragma once
// What every benchmark shares: the application and scripted prompts of a
// benchmark process, the first run of a routine timed in a fresh process of
// its own beside the median of the repeated runs, and checks of what a
// routine produced against the value kept beside the benchmark.
//
// A benchmark process exits with 1 when a check failed. QV_BENCH_KEEP=1 with
// QV_BENCH_KEPT=<the sources' bench/> writes the values found into the kept
// files instead (after a change that is meant to change the output).
#include <benchmark/benchmark.h>

#include "FirstRunMark.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace qvbench {

// What a benchmark times: run(), the routine a user waits for, false when it
// failed; before(), untimed, before every run (such as a fresh job to import
// into); baseline(), timed apart after every run (such as writing the same
// bytes again).
struct Routine {
    std::function<bool()> run;
    std::function<void()> before;
    std::function<void()> baseline;
};

// Times the routine: the first run in a fresh process (this program started
// again for this benchmark alone, after its set-up) as the counter
// "first_ms", the median of the repeated runs as "median_ms", and their
// quotient as "first_x", the same runs' processor time as "first_cpu_ms" and
// "median_cpu_ms" (the machine's load does not stretch it), the fresh
// process's peak memory as "first_peak_mb" and its time from launch as
// "first_process_ms" and "first_process_cpu_ms", the pages first touched as
// "first_faults" and "median_faults"; with a baseline, "ratio" is the
// median of run / baseline. A failed run fails the benchmark.
void timeRoutine(benchmark::State& state, const char* name, const Routine& routine);

// True in the process started for a first run only.
bool firstRunProcess();

// A first run in a fresh process: the run's wall and processor time, the
// process's peak memory, and the whole process's wall time from its launch to
// the run's end and its processor time by then (loading and start included).
struct FirstRun {
    double ms = -1.0;
    double cpuMs = -1.0;
    double peakMb = -1.0;
    double processMs = -1.0;
    double processCpuMs = -1.0;
    double faults = -1.0;
    std::string error; // empty: the run succeeded
};
// The named benchmark's first run (made once, then kept).
const FirstRun& firstRunOf(const char* name);
// A peer program's run, started fresh: it prints the line of FirstRunMark.h.
FirstRun firstRunOfPeer(const QString& program);

// Compares actual with the value kept under key in <benchmark>.kept beside the
// benchmark (or in the folder QV_BENCH_KEPT names); a difference or a missing
// value fails the benchmark and the process. The label shows the value either way.
bool checkKept(benchmark::State& state, const std::string& key, const std::string& actual);

// Fails the benchmark and the process.
void fail(benchmark::State& state, const std::string& why);

// The first 16 hex digits of the bytes' SHA-256 and their size: "<hash> <size> bytes".
std::string bytesDigest(const QByteArray& bytes);
// The same of a file's bytes; empty when it cannot be read.
std::string fileDigest(const QString& path);

// A benchmark's input file, made by make(path) once per benchmark program: a
// first-run process takes the one its parent made, so that its time from
// launch holds no making of its input. Empty when make failed. The file lies
// in the process's temporary folder, which is removed at its end, or, where
// QV_BENCH_INPUTS names a folder, there, kept for the next runs.
QString inputFile(const QString& name, const std::function<bool(const QString& path)>& make);

// The factory files: a copy of the laid-out program folder in the temporary
// folder, made once per benchmark program (its first-run processes share it).
QString programFolder();

} // namespace qvbench
