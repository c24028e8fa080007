#pragma once
// Every modal question, message box and file chooser goes through here, so
// that tests can script the answers and nothing blocks.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// A panel of our own beside a chooser's file list (a preview of the selected
// file). attach makes the panel as a child of the dialog and follows the
// dialog's signals itself; the chooser only places it.
class FileChoicePanel {
  public:
    virtual ~FileChoicePanel() = default;
    virtual QWidget* attach(QFileDialog& dialog) = 0;
};

// A file chooser with its filter list, the entry shown first, the start
// folder and the proposed name.
struct FileChoice {
    enum Mode { Open, Save } mode = Open;
    QString caption;
    QString folder;
    QStringList filters; // "Plate file (*.bxf)"
    int selectedFilter = 0;
    QString proposedName;                   // a file name or a whole path
    QString defaultSuffix;                  // without the dot
    std::shared_ptr<FileChoicePanel> panel; // none: the plain chooser
};

// An empty path: the user cancelled. filter is the index of the filter
// entry the user chose last.
struct FileAnswer {
    QString path;
    int filter = 0;
    bool chosen() const { return !path.isEmpty(); }
};

// "Text|*.a|Text 2|*.b;*.c" as the file chooser's filter list.
QStringList fileFilterList(const QString& pairs);

// The title of a chooser whose caller gives none ("Open", "Save as" in the
// program's language), given by the window layer; none installed: Qt's own.
void setFileChooserTitles(std::function<QString(FileChoice::Mode)> titles);
// caption, or the installed title of the mode when caption is empty.
QString fileChooserTitle(FileChoice::Mode mode, const QString& caption);

class PromptService {
  public:
    virtual ~PromptService() = default;
    virtual PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                                 PromptButtons buttons) = 0;
    // Empty result: the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingFolder(const QString& caption, const QString& dir) = 0;
    virtual FileAnswer chooseFile(const FileChoice& choice) = 0;
    // Empty optional-like: ok == false when cancelled.
    virtual QString textInput(const QString& caption, const QString& label, const QString& initial,
                              bool password, bool* ok) = 0;
};

// The service in use; a widget-based one unless a test installed another.
PromptService& prompts();
// Installs a service and returns the previous one.
std::unique_ptr<PromptService> setPromptService(std::unique_ptr<PromptService> service);
// Whether a prompt asked through prompts() waits for its answer now (a person's, or a test's script).
bool promptStanding();

// While one lives, messages that offer only OK are kept instead of shown,
// each distinct one once; questions and choosers still reach the service.
// The innermost collector keeps them. A drawing collects what it meets and
// shows it once after it has ended.
class MessageCollector {
  public:
    struct Message {
        QString text;
        QString caption;
        PromptIcon icon = PromptIcon::None;
    };
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    void add(const QString& text, const QString& caption, PromptIcon icon);
    // The messages kept so far, in the order they came; the collector is empty afterwards.
    std::vector<Message> take();

  private:
    std::vector<Message> messages_;
    MessageCollector* outer_;
};

// Shows each message with an OK button (to the next collector out, if any).
void showMessages(const std::vector<MessageCollector::Message>& messages);

// Convenience: a message with only an OK button.
void showMessage(const QString& text, const QString& caption = QString(),
                 PromptIcon icon = PromptIcon::Information);

// The window a box or chooser of the widget-based service is centred over: the
// active window (a tool window such as a roll-up lends its owner), else the modal
// one, else the one holding the focus, else the first shown main window; null
// when no window shows.
QWidget* promptParent();

// The widget-based service: QMessageBox, QFileDialog, QInputDialog.
class WidgetPromptService : public PromptService {
  public:
    PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingFolder(const QString& caption, const QString& dir) override;
    FileAnswer chooseFile(const FileChoice& choice) override;
    QString textInput(const QString& caption, const QString& label, const QString& initial, bool password,
                      bool* ok) override;
};

// Answers from a script, and records what was asked. With the script empty,
// a message gets the first button of its set (Ok, Yes, Retry, Abort) and
// choosers get an empty answer (cancelled).
class ScriptedPromptService : public PromptService {
  public:
    struct Asked {
        enum Kind { Message, OpenFile, SaveFile, Folder, Text } kind;
        QString text;
        QString caption;
        PromptIcon icon = PromptIcon::None;
        PromptButtons buttons = PromptButtons::Ok;
    };

    void answer(PromptResult r) { results_.push_back(r); }
    // The next chooser's answer; filter is the entry the user picked (-1: the one shown first).
    void answerFile(const QString& path, int filter = -1) { files_.push_back({path, filter}); }
    // A cancelled text input is an answer of QString() with ok false.
    void answerText(const QString& text, bool ok = true) { texts_.push_back({text, ok}); }

    const std::vector<Asked>& asked() const { return asked_; }
    // Every file chooser shown through chooseFile, in order.
    const std::vector<FileChoice>& fileChoices() const { return choices_; }
    int messageCount() const;
    QString lastMessage() const;
    void clear();

    PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingFolder(const QString& caption, const QString& dir) override;
    FileAnswer chooseFile(const FileChoice& choice) override;
    QString textInput(const QString& caption, const QString& label, const QString& initial, bool password,
                      bool* ok) override;

  private:
    std::pair<QString, int> nextFile();
    std::deque<PromptResult> results_;
    std::deque<std::pair<QString, int>> files_;
    std::vector<FileChoice> choices_;
    std::deque<std::pair<QString, bool>> texts_;
    std::vector<Asked> asked_;
};

} // namespace platform
