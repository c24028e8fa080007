#include "platform/LargePages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

const char* const kTunables = "GLIBC_TUNABLES";

std::string kernelHugePageMode() {
    std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file) return {};
    char mode[128] = {};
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
    return present.empty() ? request : present + ":" + request;
}

std::string largePageTunables() {
    return largePageTunables(std::getenv(kTunables), kernelHugePageMode());
}

bool askForLargePages() {
    const std::string value = largePageTunables();
    return !value.empty() && setenv(kTunables, value.c_str(), 1) == 0;
}

void restartWithLargePages(char** argv) {
    if (!argv || !argv[0]) return;
    const char* before = std::getenv(kTunables);
    const std::string saved = before ? before : "";
    const bool hadValue = before != nullptr;
    if (!askForLargePages()) return;
    execv("/proc/self/exe", argv);
    // Going on as started: the request is not passed on to programs it runs.
    if (hadValue) setenv(kTunables, saved.c_str(), 1);
    else unsetenv(kTunables);
}

} // namespace platform
