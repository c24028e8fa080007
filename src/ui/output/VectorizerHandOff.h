#pragma once
// The hand-off to the outside vectorizer program: it is started from the
// program folder, the user works in it while this program waits with a
// Cancel, and the plot file it leaves in its exchange folder is imported.
// Drive letters map to folders of the user data folder, as every fixed
// Windows path does, so the exchange stays in the user's own folders.
#include <QString>

namespace ui {

// What the hand-off asks of the main window.
class VectorizerHost {
  public:
    virtual ~VectorizerHost() = default;
    // Off while the outside program runs; the progress window with its Cancel stays usable.
    virtual void setWindowEnabled(bool on) = 0;
    virtual void setWaitCursor(bool on) = 0;
    // Reads the exchange plot file into the job; false when it could not be read.
    virtual bool importPlotFile(const QString& path) = 0;
};

enum class VectorizerResult { Imported, NotStarted, Cancelled, NoExchangeFile, ImportFailed };

QString vectorizerProgram(const QString& programFolder);
QString vectorizerSettingsFile(const QString& programFolder);
// The exchange file on the drive that the vectorizer's "LastDir" names;
// drive c when it names none.
QString vectorizerExchangeFile(const QString& programFolder);

// Makes the exchange folder and deletes an old exchange file on every drive folder.
void PrepareVectorExchange(const QString& programFolder);

// The whole command; every failure is said in a message, Cancel says nothing.
VectorizerResult Vektorisieren(VectorizerHost& host, const QString& programFolder);

} // namespace ui
