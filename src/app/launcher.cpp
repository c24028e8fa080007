// What the user starts: it asks for the allocator's settings that must be
// made before a process starts and then becomes the program proper, which
// lies beside it. It loads nothing but the C library, so it costs the start
// well under a millisecond.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/LargePages.h"

int main(int, char** argv) {
    platform::askForLargePages();
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "quorvel: cannot find the program's folder: %s\n", std::strerror(errno));
        return 127;
    }
    std::string program(self, std::size_t(length));
    program = program.substr(0, program.rfind('/') + 1) + QV_PROGRAM_NAME;
    execv(program.c_str(), argv);
    std::fprintf(stderr, "quorvel: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
