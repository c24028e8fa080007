/*
 * Puts every prompt through one front object, which counts it as standing and then picks who
 * answers. An unattended service comes first, then a living message collector, then the installed
 * service, with the Qt widget service made when none is installed. The collector holds back plain
 * OK messages and passes all other prompts on to the installed service. The scripted service
 * answers from queues filled beforehand and records what was asked. The installed service, the
 * active collector and the standing count are plain shared state without locks.
 */
#include "platform/PromptService.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/UnattendedPrompts.h"

namespace platform {

namespace {
// Null until a service is installed or a prompt first needs one, so the widget service is not
// built before then.
std::unique_ptr<PromptService>& current() {
    static std::unique_ptr<PromptService> service;
    return service;
}

// The innermost living collector; the ones around it are reached through each collector's outer_.
MessageCollector* activeCollector = nullptr;

// Stands in front of the installed service while a collector lives.
class CollectingService : public PromptService {
  public:
    PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override {
        // Only a message with a lone OK button has an answer known in advance. Anything that
        // offers a choice must reach the user now, because the caller acts on the result.
        if (buttons != PromptButtons::Ok || !activeCollector)
            return installed().message(text, caption, icon, buttons);
        activeCollector->add(text, caption, icon);
        return PromptResult::Ok;
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override {
        return installed().openFileName(caption, dir, filter);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override {
        return installed().saveFileName(caption, dir, filter);
    }
    QString existingFolder(const QString& caption, const QString& dir) override {
        return installed().existingFolder(caption, dir);
    }
    FileAnswer chooseFile(const FileChoice& choice) override { return installed().chooseFile(choice); }
    QString textInput(const QString& caption, const QString& label, const QString& initial, bool password,
                      bool* ok) override {
        return installed().textInput(caption, label, initial, password, ok);
    }

  private:
    // Goes to the stored service directly. Calling target() or prompts() here would lead back to
    // this object while a collector lives, without end.
    static PromptService& installed() {
        if (!current()) current() = std::make_unique<WidgetPromptService>();
        return *current();
    }
};

// The answer given when a script holds none: the first button of the set, so OkCancel, which takes
// the default branch, gives Ok.
PromptResult firstButton(PromptButtons b) {
    switch (b) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptResult::Yes;
    case PromptButtons::RetryCancel:
        return PromptResult::Retry;
    case PromptButtons::AbortRetryIgnore:
        return PromptResult::Abort;
    default:
        return PromptResult::Ok;
    }
}
} // namespace

QStringList fileFilterList(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // The text alternates description and patterns: "Pictures|*.bmp;*.png|All|*.*" becomes
    // "Pictures (*.bmp *.png)" and "All (*.*)", the form Qt's file dialog takes. A last part
    // without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + u')';
    }
    return filters;
}

namespace {
std::function<QString(FileChoice::Mode)>& chooserTitles() {
    static std::function<QString(FileChoice::Mode)> titles;
    return titles;
}
} // namespace

// An empty function turns the titles off again; fileChooserTitle then returns an empty caption
// unchanged.
void setFileChooserTitles(std::function<QString(FileChoice::Mode)> titles) {
    chooserTitles() = std::move(titles);
}

QString fileChooserTitle(FileChoice::Mode mode, const QString& caption) {
    // A caption given by the caller wins over the installed titles.
    if (!caption.isEmpty() || !chooserTitles()) return caption;
    return chooserTitles()(mode);
}

namespace {
// A count rather than a flag, since a prompt can open while another is still waiting in its event
// loop.
int promptsStanding = 0;

// The service a prompt goes to now.
PromptService& target() {
    // Nobody at the screen: nothing is collected to be shown later either.
    if (PromptService* unattended = unattendedPromptService()) return *unattended;
    if (activeCollector) {
        // One object serves all collectors, because it looks at activeCollector anew on each
        // message.
        static CollectingService collecting;
        return collecting;
    }
    if (!current()) current() = std::make_unique<WidgetPromptService>();
    return *current();
}

// Every prompt passes here: it counts as standing until it is answered, whichever service answers.
class StandingFront : public PromptService {
  public:
    PromptResult message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override {
        // Lives until the function is left, so the count drops again after the answer, also when
        // an exception passes through.
        const Standing s;
        return target().message(text, caption, icon, buttons);
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override {
        const Standing s;
        return target().openFileName(caption, dir, filter);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override {
        const Standing s;
        return target().saveFileName(caption, dir, filter);
    }
    QString existingFolder(const QString& caption, const QString& dir) override {
        const Standing s;
        return target().existingFolder(caption, dir);
    }
    FileAnswer chooseFile(const FileChoice& choice) override {
        const Standing s;
        return target().chooseFile(choice);
    }
    QString textInput(const QString& caption, const QString& label, const QString& initial, bool password,
                      bool* ok) override {
        const Standing s;
        return target().textInput(caption, label, initial, password, ok);
    }

  private:
    // The decision to count is taken once, at construction. The destructor uses the same value, so
    // the count stays balanced even if the unattended state changes while the prompt is open.
    struct Standing {
        // An unattended route's prompts are answered at once and asked of nobody.
        const bool counts = !unattended();
        Standing() {
            if (counts) ++promptsStanding;
        }
        ~Standing() {
            if (counts) --promptsStanding;
        }
        Standing(const Standing&) = delete;
        Standing& operator=(const Standing&) = delete;
    };
};
} // namespace

PromptService& prompts() {
    // The front never changes, so a reference to it stays valid across setPromptService; the
    // service behind it is chosen anew for each prompt.
    static StandingFront front;
    return front;
}

bool promptStanding() {
    return promptsStanding > 0;
}

// Passing null makes the next prompt that needs it create the widget service. The result is null
// when no service had been installed or created yet; handing it back in restores the earlier
// state.
std::unique_ptr<PromptService> setPromptService(std::unique_ptr<PromptService> service) {
    std::unique_ptr<PromptService> old = std::move(current());
    current() = std::move(service);
    return old;
}

// Collectors nest: the new one takes over and remembers the one before it. They must end in
// reverse order of creation, as scoped objects do, or activeCollector would be set to one that is
// gone.
MessageCollector::MessageCollector() : outer_(activeCollector) {
    activeCollector = this;
}

MessageCollector::~MessageCollector() {
    activeCollector = outer_;
}

void MessageCollector::add(const QString& text, const QString& caption, PromptIcon icon) {
    for (const Message& m : messages_)
        if (m.text == text && m.caption == caption) return;
    messages_.push_back({text, caption, icon});
}

std::vector<MessageCollector::Message> MessageCollector::take() {
    std::vector<Message> taken;
    // The swap empties the collector, which can go on collecting; a message already taken is then
    // no longer a duplicate.
    taken.swap(messages_);
    return taken;
}

// The messages go through prompts() again, so while a collector still lives they land in it
// instead of on the screen. Show them after the collector that gathered them has ended.
void showMessages(const std::vector<MessageCollector::Message>& messages) {
    for (const MessageCollector::Message& m : messages)
        prompts().message(m.text, m.caption, m.icon, PromptButtons::Ok);
}

void showMessage(const QString& text, const QString& caption, PromptIcon icon) {
    prompts().message(text, caption, icon, PromptButtons::Ok);
}

// Finds the window a box should belong to by trying the active window, the active modal one and
// the focus widget's window in turn, then climbing to an owner that is a normal window or dialog.
// Null leaves the box without a parent.
QWidget* promptParent() {
    QWidget* window = QApplication::activeWindow();
    // Right after a modal window closes, the window system may not have moved the
    // activation yet: the modal window left below it is the one the box belongs to.
    if (!window || !window->isVisible()) window = QApplication::activeModalWidget();
    if (!window)
        if (QWidget* focus = QApplication::focusWidget()) window = focus->window();
    // A box over a tool window or a popup belongs to the window that owns it.
    while (window && window->windowType() != Qt::Window && window->windowType() != Qt::Dialog &&
           window->parentWidget())
        window = window->parentWidget()->window();
    // The climb can end at a hidden owner, so visibility is checked again here before the result
    // is used.
    if (window && window->isVisible()) return window;
    // No window manager gave any window the focus: the main window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->parentWidget() && top->windowType() == Qt::Window) return top;
    return nullptr;
}

PromptResult WidgetPromptService::message(const QString& text, const QString& caption, PromptIcon icon,
                                          PromptButtons buttons) {
    QMessageBox box(promptParent());
    box.setText(text);
    // An empty caption falls back to the application's name, so the box has a title wherever that
    // name is set.
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    switch (icon) {
    case PromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case PromptIcon::None:
        break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case PromptButtons::Ok:
        sb = QMessageBox::Ok;
        break;
    case PromptButtons::OkCancel:
        sb = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case PromptButtons::YesNo:
        sb = QMessageBox::Yes | QMessageBox::No;
        break;
    case PromptButtons::YesNoCancel:
        sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case PromptButtons::RetryCancel:
        sb = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    case PromptButtons::AbortRetryIgnore:
        sb = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        break;
    }
    box.setStandardButtons(sb);
    // exec() runs its own event loop until the box closes, so other program code can run before
    // this returns. A result not listed below counts as Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptResult::Ok;
    case QMessageBox::Yes:
        return PromptResult::Yes;
    case QMessageBox::No:
        return PromptResult::No;
    case QMessageBox::Retry:
        return PromptResult::Retry;
    case QMessageBox::Abort:
        return PromptResult::Abort;
    case QMessageBox::Ignore:
        return PromptResult::Ignore;
    default:
        return PromptResult::Cancel;
    }
}

QString WidgetPromptService::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(promptParent(),
                                        fileChooserTitle(FileChoice::Open, caption), dir, filter);
}

QString WidgetPromptService::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(promptParent(),
                                        fileChooserTitle(FileChoice::Save, caption), dir, filter);
}

// Sets the dialog up fully before exec(): filters before the selected one, and the panel last,
// once the dialog's layout can be extended.
FileAnswer WidgetPromptService::chooseFile(const FileChoice& choice) {
    QFileDialog dialog(promptParent(), fileChooserTitle(choice.mode, choice.caption),
                       choice.folder);
    // The extra panel is placed in the dialog's own Qt layout, which a native dialog would not
    // show.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(choice.mode == FileChoice::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, while opening takes one existing file.
    dialog.setFileMode(choice.mode == FileChoice::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(choice.filters);
    // An index outside the list is ignored, and the dialog keeps its own first choice.
    if (choice.selectedFilter >= 0 && choice.selectedFilter < choice.filters.size())
        dialog.selectNameFilter(choice.filters[choice.selectedFilter]);
    if (!choice.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(choice.defaultSuffix);
    if (!choice.proposedName.isEmpty()) dialog.selectFile(choice.proposedName);
    // In a grid of 3 columns and 4 rows the panel goes to row 0, column 3 and spans all 4 rows.
    // Without a panel widget or a grid nothing is added here.
    if (choice.panel) {
        QWidget* panel = choice.panel->attach(dialog);
        // The non-native dialog lays its parts out in a grid: the panel takes a column of its own.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && panel)
            grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    }
    FileAnswer answer;
    // On cancel the answer goes back as it was constructed, with no path filled in.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.path = dialog.selectedFiles().constFirst();
    // indexOf gives -1 when the dialog's filter is not in the list, for instance when no filters
    // were given; that becomes 0.
    answer.filter = std::max<int>(0, int(choice.filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

QString WidgetPromptService::existingFolder(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(promptParent(), caption, dir);
}

QString WidgetPromptService::textInput(const QString& caption, const QString& label, const QString& initial,
                                       bool password, bool* ok) {
    return QInputDialog::getText(promptParent(), caption, label,
                                 password ? QLineEdit::Password : QLineEdit::Normal, initial, ok);
}

int ScriptedPromptService::messageCount() const {
    return int(
        std::count_if(asked_.begin(), asked_.end(), [](const Asked& a) { return a.kind == Asked::Message; }));
}

QString ScriptedPromptService::lastMessage() const {
    // Searches from the newest entry back, skipping file, folder and text prompts asked since.
    for (auto it = asked_.rbegin(); it != asked_.rend(); ++it)
        if (it->kind == Asked::Message) return it->text;
    return QString();
}

// Drops both the answers still queued and the record of what was asked, so a new script starts
// from nothing.
void ScriptedPromptService::clear() {
    results_.clear();
    files_.clear();
    choices_.clear();
    texts_.clear();
    asked_.clear();
}

PromptResult ScriptedPromptService::message(const QString& text, const QString& caption, PromptIcon icon,
                                            PromptButtons buttons) {
    // Recorded before an answer is looked for, so a prompt without a scripted answer is still on
    // record.
    asked_.push_back({Asked::Message, text, caption, icon, buttons});
    if (results_.empty()) return firstButton(buttons);
    // The scripted result is returned as it stands, without a check that the button set offers it.
    PromptResult r = results_.front();
    results_.pop_front();
    return r;
}

// Open, save, choose and folder prompts all draw from this one queue, so answers must be queued in
// the order the prompts come. An empty queue gives an empty path, and -1 stands for no filter
// named.
std::pair<QString, int> ScriptedPromptService::nextFile() {
    if (files_.empty()) return {QString(), -1};
    auto f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPromptService::openFileName(const QString& caption, const QString&, const QString&) {
    asked_.push_back({Asked::OpenFile, QString(), fileChooserTitle(FileChoice::Open, caption)});
    return nextFile().first;
}

QString ScriptedPromptService::saveFileName(const QString& caption, const QString&, const QString&) {
    asked_.push_back({Asked::SaveFile, QString(), fileChooserTitle(FileChoice::Save, caption)});
    return nextFile().first;
}

FileAnswer ScriptedPromptService::chooseFile(const FileChoice& choice) {
    // Recorded with the title the user would see.
    asked_.push_back({choice.mode == FileChoice::Save ? Asked::SaveFile : Asked::OpenFile, QString(),
                      fileChooserTitle(choice.mode, choice.caption)});
    choices_.push_back(choice);
    // The stored copy gets the resolved title, so it agrees with the entry in asked_.
    choices_.back().caption = asked_.back().caption;
    const auto [path, filter] = nextFile();
    // A negative filter keeps the one the caller preselected: with selectedFilter 2, a queued -1
    // answers 2 and a queued 0 answers 0.
    return FileAnswer{path, filter < 0 ? choice.selectedFilter : filter};
}

QString ScriptedPromptService::existingFolder(const QString& caption, const QString&) {
    asked_.push_back({Asked::Folder, QString(), caption});
    return nextFile().first;
}

QString ScriptedPromptService::textInput(const QString& caption, const QString& label, const QString&, bool,
                                         bool* ok) {
    asked_.push_back({Asked::Text, label, caption});
    // With no text queued the prompt counts as cancelled: ok becomes false and the initial text is
    // not returned. ok may be null here and below.
    if (texts_.empty()) {
        if (ok) *ok = false;
        return QString();
    }
    auto t = texts_.front();
    texts_.pop_front();
    // The second half of the queued pair is what ok reports, so a script can also play a cancelled
    // input.
    if (ok) *ok = t.second;
    return t.first;
}

} // namespace platform
