#pragma once
// What every fuzz target runs inside: HOME, the XDG folders and a copy of the
// program folder in a private temporary folder, an application object, and a
// prompt service that cancels every question. Caches that live for a run are
// emptied after each input, so that the leak and memory checks see only what
// one input left behind.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Enters the sandbox once per process; later calls do nothing.
void enterSandbox();
QString sandboxFolder();
// The sandbox's copy of the program folder.
QString programFolderCopy();

// Writes data to a file of that name in the sandbox's input folder and returns its path.
QString writeInput(const QString& name, const QByteArray& data);
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Lives for one input: enters the sandbox, gives the prompt service a fresh
// record, and empties the run's caches when the input is done.
class InputScope {
  public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

// Stops the run when a property every input must keep is broken.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

} // namespace fuzzsupport
