// Feeds one fuzz target every prefix of every seed of its corpus folder, as a
// download stopped anywhere would hand it over. Each input is named on stdout
// before it runs, so that the test watching this process names the input that
// hangs or crashes it. After each input, whatever the temporary folder or the
// sandbox holds beyond what the whole seeds left is named, and the run stops.
//
//   fuzz_prefix_runner <target> <corpus folder> <most cuts per file> <temporary folder>
//
// Lines out, fields split by tabs: "input <file> <cut>", "left <file> <cut> <path>",
// "done <inputs> <peak KiB>".
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FuzzEntries.h"
#include "Sandbox.h"

namespace {

namespace fs = std::filesystem;

// Room a reader may take beyond what the process held after the whole seeds.
constexpr long long kMemoryRoom = 1LL << 30;

void say(const std::string& line) {
    const std::string out = line + '\n';
    for (size_t at = 0; at < out.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
        if (n <= 0) std::_Exit(4);
        at += size_t(n);
    }
}

// The names in a folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Every file below root (all but folders: a load makes the working folders
// its options name), as the part of its path after root.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) paths.insert(it->path().native().substr(root.native().size()));
    return paths;
}

long long addressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Each length from 0 to size, or evenly spaced lengths from 0 to size.
std::vector<qsizetype> cutsOf(qsizetype size, qsizetype most) {
    std::vector<qsizetype> cuts;
    if (size + 1 <= most) {
        for (qsizetype n = 0; n <= size; ++n)
            cuts.push_back(n);
        return cuts;
    }
    for (qsizetype k = 0; k < most; ++k)
        cuts.push_back(qsizetype(double(size) * double(k) / double(most - 1) + 0.5));
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// Planted faults, one at one cut each, for the test that the watch catches them.
int hangsAt3(const uint8_t*, size_t size) {
    while (size == 3)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}
int failsAt4(const uint8_t*, size_t size) {
    fuzzsupport::check(size != 4, "planted");
    return 0;
}
int takes2GiBAt5(const uint8_t*, size_t size) {
    if (size == 5) {
        std::vector<char> room(size_t(2) << 30, 'x');
        return room.back();
    }
    return 0;
}
int leavesAFileAt6(const uint8_t*, size_t size) {
    if (size == 6)
        QFile(fuzzsupport::sandboxFolder() + QStringLiteral("/input/planted")).open(QIODevice::WriteOnly);
    return 0;
}
int leavesATemporaryAt7(const uint8_t*, size_t size) {
    if (size == 7) QFile(QDir::tempPath() + QStringLiteral("/planted")).open(QIODevice::WriteOnly);
    return 0;
}
const FuzzEntry kPlanted[] = {
    {"(hangs at 3)", hangsAt3},
    {"(fails at 4)", failsAt4},
    {"(takes 2 GiB at 5)", takes2GiBAt5},
    {"(leaves a file at 6)", leavesAFileAt6},
    {"(leaves a temporary at 7)", leavesATemporaryAt7},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder> <most cuts per file> <temporary folder>\n",
                     argv[0]);
        return 2;
    }
    const std::string target = argv[1];
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    const qsizetype most = std::max(2, std::atoi(argv[3]));
    const fs::path temporary = argv[4];

    const FuzzEntry* entry = nullptr;
    for (const FuzzEntry& e : kFuzzEntries)
        if (target == e.name) entry = &e;
    for (const FuzzEntry& e : kPlanted)
        if (target == e.name) entry = &e;
    if (!entry) {
        std::fprintf(stderr, "no fuzz target %s\n", target.c_str());
        return 2;
    }

    // The sandbox and everything a reader puts in the temporary folder land below the given folder.
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const fs::path sandbox = fuzzsupport::sandboxFolder().toStdString();

    std::vector<std::pair<std::string, QByteArray>> seeds;
    for (const QString& name : corpus.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(corpus.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
            return 2;
        }
        seeds.emplace_back(name.toStdString(), f.readAll());
    }

    // What the whole seeds leave is the target's own; a cut seed may leave no more.
    const auto run = [&](const QByteArray& bytes, qsizetype cut) {
        const std::vector<uint8_t> input(bytes.constData(), bytes.constData() + cut);
        entry->run(input.data(), input.size());
    };
    say("input\t(empty)\t0");
    run(QByteArray(), 0);
    for (const auto& [name, bytes] : seeds) {
        say("input\t" + name + '\t' + std::to_string(bytes.size()));
        run(bytes, bytes.size());
    }
    const std::set<std::string> sandboxed = filesBelow(sandbox);
    const auto strayTemporary = [&]() -> std::string {
        for (const std::string& name : namesIn(temporary))
            if (name != sandbox.filename().string()) return (temporary / name).string();
        return {};
    };
    if (const std::string stray = strayTemporary(); !stray.empty()) {
        say("left\t(whole seeds)\t0\t" + stray);
        return 1;
    }

    const rlimit room{rlim_t(addressSpace() + kMemoryRoom), rlim_t(addressSpace() + kMemoryRoom)};
    ::setrlimit(RLIMIT_AS, &room);

    long long inputs = 0;
    for (const auto& [name, bytes] : seeds)
        for (const qsizetype cut : cutsOf(bytes.size(), most)) {
            const std::string at = name + '\t' + std::to_string(cut);
            say("input\t" + at);
            run(bytes, cut);
            ++inputs;
            if (const std::string stray = strayTemporary(); !stray.empty()) {
                say("left\t" + at + '\t' + stray);
                return 1;
            }
            for (const std::string& path : filesBelow(sandbox))
                if (!sandboxed.contains(path)) {
                    say("left\t" + at + '\t' + sandbox.string() + path);
                    return 1;
                }
        }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    say("done\t" + std::to_string(inputs) + '\t' + std::to_string(usage.ru_maxrss));
    return 0;
}
