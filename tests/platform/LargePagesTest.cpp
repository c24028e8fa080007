/*
 * Tests the request for huge pages in two steps: first the function that builds the GLIBC_TUNABLES
 * value from the present value and the kernel's mode, then a real run of the launcher. The run
 * takes its expected value from that same function and the mode of the running kernel, so it holds
 * whatever that mode is.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>

#include "platform/LargePages.h"
#include "support/TestEnvironment.h"

namespace {

struct TunablesCase {
    const char* present; // nullptr: unset
    const char* kernelMode;
    const char* expected; // empty: left as it is
};

// The kernel puts the mode in force in brackets.
const char* const kMadvise = "always [madvise] never\n";

} // namespace

TEST(LargePages, AsksOnlyWhereTheKernelGivesHugePagesOnRequest) {
    // Tunables are separated by colons, so the request is added after what is already set. An
    // unset and an empty variable give the same result.
    const TunablesCase cases[] = {
        {nullptr, kMadvise, "glibc.malloc.hugetlb=1"},
        {"", kMadvise, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=0", kMadvise, "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        // The one who started us chose already.
        {"glibc.malloc.hugetlb=0", kMadvise, ""},
        {"glibc.malloc.hugetlb=1", kMadvise, ""},
        {nullptr, "[always] madvise never\n", ""},
        {nullptr, "always madvise [never]\n", ""},
        {nullptr, "", ""}, // no huge pages in this kernel
    };
    for (const TunablesCase& c : cases)
        EXPECT_EQ(platform::largePageTunables(c.present, c.kernelMode), c.expected)
            << (c.present ? c.present : "(unset)") << " / " << c.kernelMode;
}

// The launcher a user starts becomes the program beside it, with the same
// arguments and the request in its environment.
TEST(LargePages, LauncherStartsTheProgramBesideIt) {
    const QString folder = testsupport::makeTempFolder("launcher");
    // The launcher is copied so that the program beside it can be a script made here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/quorvel"), folder + "/quorvel"));
    QFile program(folder + "/quorvel-program");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // Prints the variable and the first two arguments with bars between; an argument split at its
    // space would shift the output.
    program.write("#!/bin/sh\nprintf '%s|%s|%s' \"$GLIBC_TUNABLES\" \"$1\" \"$2\"\n");
    // Closed before the start, so that the script is complete on disk and no longer open for
    // writing.
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);

    QFile modeFile(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    // Without the kernel's file the mode is empty, nothing is asked for, and the expected output
    // begins with the bar.
    const std::string mode = modeFile.open(QIODevice::ReadOnly) ? modeFile.readAll().toStdString() : "";
    const std::string asked = platform::largePageTunables(nullptr, mode);

    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from the test's own environment would be passed on and spoil the
    // comparison with the unset case.
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    launcher.setProcessEnvironment(environment);
    launcher.start(folder + "/quorvel", {QStringLiteral("plate one.job"), QStringLiteral("-x")});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_EQ(launcher.readAllStandardOutput().toStdString(), asked + "|plate one.job|-x");

    QFile::remove(folder + "/quorvel-program");
    launcher.start(folder + "/quorvel", {});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 127);
    EXPECT_TRUE(launcher.readAllStandardError().contains("cannot start"));
}
