// Every text a form shows comes from the language files: in INDEX mode each
// one carries its id in front, after the forms were made and the language
// applied, so that a live switch reaches every text too.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <deque>
#include <map>
#include <set>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "platform/GroupLabel.h"
#include "settings/ProgramOption.h"
#include "support/FormCatalogue.h"
#include "ui/common/Edition.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/OutputCommands.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"

namespace {

// Texts that are user data or what devices read, by form: what the form shows
// there is never a text of the program.
struct DataRule {
    const char* form;
    const char* pattern; // against "class objectName: text"
};
const DataRule kDataRules[] = {
    // Machine names and protocols of "machines.ini", and the serial ports.
    {"TPrgConfigDialog", R"(^QTreeWidget : (.*\[.*\]|DML2|HPGL|BXF2?|GGIS)$)"},
    {"TMachinePropertyDialog", R"(^QComboBox : (DML2|HPGL|BXF2?|TESSORUSB|CNC DIN66025|GGIS|COM\d+)$)"},
    // The handshake names of the serial line.
    {"TGGISPropertyDialog", R"(^QRadioButton : (RTS/CTS|XON/XOFF)$)"},
    // The characters of the chosen font.
    {"TSymbolWizWin", R"(^\w+ \w*: .$)"},
    // The serial ports and the handshake name of the auto-job and marker windows.
    {"TAutoJobSerialDlg", R"(^QComboBox \w*: (COM\d+|XON/XOFF)$)"},
    {"TAutoJobProcessDlg", R"(^QComboBox \w*: (COM\d+|XON/XOFF)$)"},
    {"TMarkerHardwareDialog", R"(^QComboBox \w*: COM\d+$)"},
    // The job editor's text grid shows the text table's column titles (number and letters).
    {"TJobEditorDlg", R"(^QTableView LabelTextGrid: )"},
    // The module editor shows the text table's own column and row titles.
    {"TModuleEditorDlg", R"(^QTableView ModuleTextList: )"},
    // The printer-script editor's frame characters, as the label printers read them.
    {"TPrinterScriptEditorDlg", R"(^QComboBox ComboBox1: (KT2|CAB) )"},
    // The text table panel shows the table's own column titles, in the main window too.
    {"TextTablePanel", R"(^QTableView TextList: )"},
    {"TForm1", R"(^QTableView TextList: )"},
    // The barcode symbologies by their proper names, as the barcode library gives them.
    {"TZintModuleSettings", R"(^QComboBox BarcodeTypeComboBox: )"},
};

bool userData(const std::string& form, const QString& whereAndText) {
    for (const DataRule& r : kDataRules)
        if (form == r.form && QRegularExpression(QString::fromUtf8(r.pattern)).match(whereAndText).hasMatch())
            return true;
    return false;
}

// Texts that no language file holds: the language dialog's names of the
// languages and its caption in each language (the dialog sets them itself),
// and the program's name.
bool fixedText(const QString& text) {
    static const QSet<QString> fixed = [] {
        QSet<QString> s = {QStringLiteral("&English"),    QStringLiteral("&Deutsch"),
                           QStringLiteral("&Nederlands"), QStringLiteral("Polski"),
                           QStringLiteral("&Français"),   QStringLiteral("&Italiano"),
                           QStringLiteral("Svenska"),      QStringLiteral("Dansk"),
                           QStringLiteral("E&spañol"),      QStringLiteral("English (USA)"),
                           QStringLiteral("Language"),    QStringLiteral("Sprache"),
                           QStringLiteral("Taal"),        QStringLiteral("Langue"),
                           QStringLiteral("Lingua"),      ui::productName()};
        for (int32_t e = 0; e < 3; ++e)
            s << ui::editionApplicationTitle(e) << ui::editionMainWindowCaption(e);
        return s;
    }();
    // A file name (fonts, layouts) is user data; the editions' product names stay.
    static const QRegularExpression fileName(QStringLiteral(R"(^[^/\\:]+\.[A-Za-z0-9]{2,4}$)"));
    return fixed.contains(text) || fileName.match(text).hasMatch() ||
           text.startsWith(ui::productName() + u' ');
}

// A number, a unit symbol, punctuation or a pictograph that stands for a
// button's picture alone; or a language text, after them.
bool carriesItsId(const QString& text) {
    static const QRegularExpression symbols(QStringLiteral(
        R"(^(?:[\s\d.,:;+\-−–/*%°'"x×()\[\]<>=#|…_!?&←→↑↓XYZ]|[↔↕⇕⇤⇥⇄≈≠Ω·✗²₂]|mm|cm|µm|inch|sec|pt|px|dpi|KB|MB)*)"));
    static const QRegularExpression id(QStringLiteral(R"(^\(\d+\) )"));
    const qsizetype lead = symbols.match(text).capturedLength();
    if (lead == text.size()) return true;
    // The symbols may have eaten the opening parenthesis of the id.
    for (qsizetype from = lead; from >= 0; --from)
        if (text[from] == u'(' && id.match(text.mid(from)).hasMatch()) return true;
    return false;
}

struct Shown {
    QString where;
    QString text;
};

QString plain(const QString& text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The texts one widget shows: captions, hints, entries, pages, column titles, actions.
void widgetTexts(QWidget* w, bool window, QList<Shown>& out) {
    const QString where = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty()) out.push_back({where, plain(text)});
    };
    if (window || qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w)) add(w->windowTitle());
    add(w->toolTip());
    add(w->statusTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* m = qobject_cast<QMenu*>(w)) add(m->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->placeholderText());
    if (auto* g = qobject_cast<TGroupLabel*>(w)) add(g->Caption());
    if (auto* t = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i) {
            add(t->tabText(i));
            add(t->tabToolTip(i));
        }
    if (auto* t = qobject_cast<QToolBox*>(w))
        for (int i = 0; i < t->count(); ++i)
            add(t->itemText(i));
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
        for (int i = 0; i < c->count(); ++i)
            add(c->itemText(i));
    if (auto* l = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < l->count(); ++i)
            add(l->item(i)->text());
    if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        if (!t->isHeaderHidden())
            for (int i = 0; i < t->columnCount(); ++i)
                add(t->headerItem()->text(i));
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            for (int i = 0; i < t->columnCount(); ++i)
                add((*it)->text(i));
    } else if (auto* v = qobject_cast<QTableView*>(w); v && v->model()) {
        if (!v->horizontalHeader()->isHidden())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                add(v->model()->headerData(i, Qt::Horizontal).toString());
    }
    for (QAction* a : w->actions()) {
        add(a->text());
        add(a->toolTip());
        add(a->statusTip());
    }
}

// The form and its controls, down to (not into) the other windows it owns; menus are its own.
void formTexts(QWidget* w, bool root, QList<Shown>& out) {
    widgetTexts(w, root, out);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() || qobject_cast<QMenu*>(child)) formTexts(child, false, out);
}

class LanguageCoverageTest : public uitest::ProgramWindowFixture {
  protected:
    void TearDown() override {
        ui::resetOutputRoutes();
        language::setCommandLineArguments({});
        uitest::ProgramWindowFixture::TearDown();
    }
};

TEST_F(LanguageCoverageTest, InIndexModeEveryTextOfEveryFormCarriesItsId) {
    const std::map<std::string, QWidget*> forms = uitest::makeEveryFormInIndexMode(window.get());

    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(form);
        QList<Shown> shown;
        formTexts(form, true, shown);
        QStringList without;
        for (const Shown& s : shown) {
            const QString line = s.where + QStringLiteral(": ") + s.text;
            if (!fixedText(s.text) && !carriesItsId(s.text) && !userData(name, line)) without << line;
        }
        EXPECT_TRUE(without.isEmpty()) << "texts without their id:\n"
                                       << without.join(u'\n').toStdString();
    }
}

TEST_F(LanguageCoverageTest, InIndexModeEveryMessageOfTheMachineFunctionsCarriesItsId) {
    language::setCommandLineArguments({QStringLiteral("INDEX")});
    ApplyLanguage();
    std::deque<QPoint> pointer;
    ui::outputRoutes().readLaserPointer = [&pointer](int32_t& x, int32_t& y) {
        if (pointer.empty()) return false;
        x = pointer.front().x();
        y = pointer.front().y();
        pointer.pop_front();
        return true;
    };
    QAction* const functions[] = {window->ReadLaserDotPositionTBXItem, window->ReadLaserpointerObjSizeTBXItem,
                                  window->ReadLaserPointerPageSizeTBXItem};
    // Without a selection each refuses.
    for (QAction* f : functions)
        f->trigger();
    // With one: a zero size, a size that cannot scale a line, and a measured page.
    TQVObject* line = uitest::addDefaultRectangle(1000, 1000, 3000, 1000, 1);
    CurrentSelection->SelectObject(line);
    CurrentSelection->RecalcBoxQuiet();
    pointer = {QPoint(1000, 2000), QPoint(1000, 5000)};
    window->ReadLaserpointerObjSizeTBXItem->trigger();
    pointer = {QPoint(0, 0), QPoint(4000, 4000)};
    window->ReadLaserpointerObjSizeTBXItem->trigger();
    pointer = {QPoint(0, 0), QPoint(4000, 4000)};
    prompts->answer(platform::PromptResult::No);
    window->ReadLaserPointerPageSizeTBXItem->trigger();

    QStringList without;
    for (const auto& asked : prompts->asked())
        for (const QString& text : {asked.text, asked.caption})
            if (!text.isEmpty() && !carriesItsId(text)) without << text;
    EXPECT_GE(prompts->asked().size(), 9u);
    EXPECT_TRUE(without.isEmpty()) << "texts without their id:\n" << without.join(u'\n').toStdString();
}

// Widget classes that a class of src/ derives from directly.
const QSet<QString> kWidgetBases = {
    QStringLiteral("QDialog"),     QStringLiteral("QWidget"),        QStringLiteral("QMainWindow"),
    QStringLiteral("QFrame"),      QStringLiteral("QLabel"),         QStringLiteral("QComboBox"),
    QStringLiteral("QListWidget"), QStringLiteral("QTableWidget"),   QStringLiteral("QTableView"),
    QStringLiteral("QTreeWidget"), QStringLiteral("QTreeView"),      QStringLiteral("QAbstractScrollArea"),
    QStringLiteral("QScrollArea"), QStringLiteral("QPlainTextEdit"), QStringLiteral("QTextEdit"),
    QStringLiteral("QLineEdit"),   QStringLiteral("QToolButton"),    QStringLiteral("QPushButton"),
    QStringLiteral("QTabWidget"),  QStringLiteral("QToolBar"),       QStringLiteral("QDockWidget"),
    QStringLiteral("QGroupBox"),   QStringLiteral("QStackedWidget"), QStringLiteral("QSplitter"),
    QStringLiteral("QListView"),   QStringLiteral("QMenu"),          QStringLiteral("QSpinBox"),
    QStringLiteral("QCheckBox"),   QStringLiteral("QFileDialog"),    QStringLiteral("QWizard"),
};

TEST_F(LanguageCoverageTest, EveryWidgetClassOfTheProgramIsACatalogueFormOrAPartOfOne) {
    std::set<std::string> known(uitest::formParts());
    for (const uitest::FormFactory& f : uitest::formFactories())
        known.insert(f.name);
    static const QRegularExpression declaration(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(Q\w+)\b)"));
    QStringList missing;
    int widgets = 0;
    QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (auto m = declaration.globalMatch(source); m.hasNext();) {
            const auto match = m.next();
            if (!kWidgetBases.contains(match.captured(2))) continue;
            ++widgets;
            if (!known.count(match.captured(1).toStdString())) missing << match.captured(1);
        }
    }
    EXPECT_GT(widgets, 100);
    EXPECT_TRUE(missing.isEmpty()) << "not in the form catalogue: " << missing.join(u' ').toStdString();
}

} // namespace
