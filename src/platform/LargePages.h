#pragma once
// The program's allocator asks the kernel for huge pages where the kernel
// gives them only on request. On virtual machines each fresh 4 KiB page is
// dear (tens of microseconds), and a fresh 2 MiB page costs about as much as
// one of them, so a first import or output no longer pays for every page it
// fills. glibc reads the request only at a process's start, so it is made
// before the program proper starts. Free of Qt: the launcher uses it.

#include <string>

namespace platform {

// The value GLIBC_TUNABLES should have, given its present value (nullptr when
// unset) and the kernel's huge-page mode (the text of
// /sys/kernel/mm/transparent_hugepage/enabled); empty when nothing is to
// change.
std::string largePageTunables(const char* tunables, const std::string& kernelMode);

// largePageTunables() for this process's environment and this kernel.
std::string largePageTunables();

// Sets GLIBC_TUNABLES for this process's next start and the programs it
// starts; true when it changed.
bool askForLargePages();

} // namespace platform
