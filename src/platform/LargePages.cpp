/*
 * Builds a GLIBC_TUNABLES value that asks malloc for huge pages and puts it into the environment.
 * An empty string means "change nothing" throughout: an unreadable kernel setting, a mode other
 * than madvise and a choice already made all end in one, and the environment is then left alone.
 */
#include "platform/LargePages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char* const kTunables = "GLIBC_TUNABLES";

std::string kernelHugePageMode() {
    std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file) return {};
    char mode[128] = {};
    // The kernel lists its modes on one line with the active one in brackets.
    const bool read = std::fgets(mode, sizeof mode, file) != nullptr;
    std::fclose(file);
    return read ? mode : "";
}

} // namespace

std::string largePageTunables(const char* tunables, const std::string& kernelMode) {
    // "always" gives huge pages unasked and "never" refuses them.
    if (kernelMode.find("[madvise]") == std::string::npos) return {};
    const std::string present = tunables ? tunables : "";
    // Whoever started us chose already (perhaps "=0"): theirs holds.
    if (present.find("glibc.malloc.hugetlb=") != std::string::npos) return {};
    const std::string request = "glibc.malloc.hugetlb=1";
    // Tunables are separated by colons, so "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
    return present.empty() ? request : present + ":" + request;
}

std::string largePageTunables() {
    return largePageTunables(std::getenv(kTunables), kernelHugePageMode());
}

bool askForLargePages() {
    const std::string value = largePageTunables();
    return !value.empty() && setenv(kTunables, value.c_str(), 1) == 0;
}

} // namespace platform
