/*
 * Writes the job's objects out as rows of text and shows them in a read-only table, next to a page
 * for the EPS protocol. objectListRows reads the global job and selection and knows nothing of the
 * window; FormShow copies its rows into the table cell by cell. This happens on showing and on
 * resizing, so a change to the job in between appears only at the next of these or when FormShow
 * is called. The window's own texts are registered in the constructor and set by
 * ApplyLanguageTexts.
 */
#include "ui/surface/ObjectListWindow.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace {

// digits counts significant digits, not decimals: with 3, 12.34 becomes 12.3 and 123.4 becomes
// 123, while 1234 turns to 1.23e+03. QString::number writes a point in every locale, so the
// separator is exchanged afterwards.
QString general(double value, int digits) {
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), core::decimalSeparator());
}

QString joined(int32_t a, int32_t b, int32_t c, int32_t d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// The grid's texts; the column heads of coordinates and factors are field codes and stay as they are.
enum : uint32_t {
    // These numbers are keys for GetLanguageText, so they must agree with the language texts;
    // their order here has no effect.
    kTextNumber = 56800,
    kTextKind = 56801,
    kTextGroup = 56802,
    kTextSlant = 56803,
    kTextRotation = 56804,
    kTextSize = 56805,
    kTextReference = 56806,
    kTextEngraving = 56807,
    kTextPoly = 56808,
    kTextCircle = 56809,
    kTextText = 56810,
    kTextRectangle = 56811,
    kTextPicture = 56812,
    kTextDrillHole = 56813,
    kTextDrillPoint = 56814,
    kTextUnknownObject = 56815,
    kTextEngraveNone = 56816,
    kTextEngraveNormal = 56817,
    kTextEngraveFrame = 56818,
    kTextEngraveCutOut = 56819,
    kTextEngraveUnknown = 56820,
    kTextSelection = 56821,
};

QString kindText(const TQVObject& o) {
    switch (o.Kind) {
    case qokTextBlock:
        return GetLanguageText(kTextGroup);
    case qokPolyline:
        return GetLanguageText(kTextPoly);
    case qokEllipse:
        return GetLanguageText(kTextCircle);
    // A text shows its first line in quotes, to tell it from other texts in the list. The list of
    // lines may be empty, and first() must not be called then.
    case qokCharacter:
        return GetLanguageText(kTextText) + QStringLiteral("  \"") +
               (o.Part->Lines.isEmpty() ? QString() : o.Part->Lines.first()) + u'"';
    case qokRectangle:
        return GetLanguageText(kTextRectangle);
    case qokBitmap:
        return GetLanguageText(kTextPicture);
    case qokDrillHole:
        return GetLanguageText(kTextDrillHole);
    case qokDrillPoint:
        return GetLanguageText(kTextDrillPoint);
    default:
        return GetLanguageText(kTextUnknownObject);
    }
}

// The codes are those that objects carry in EngravingType; MakeDrillMark, for example, sets 1 for
// a drilled hole and 3 for a cut-out. Other values get the text for unknown.
QString engravingText(uint8_t type) {
    switch (type) {
    case 0:
        return GetLanguageText(kTextEngraveNone);
    case 1:
        return GetLanguageText(kTextEngraveNormal);
    case 2:
        return GetLanguageText(kTextEngraveFrame);
    case 3:
        return GetLanguageText(kTextEngraveCutOut);
    default:
        return GetLanguageText(kTextEngraveUnknown);
    }
}

} // namespace

namespace ui {

QList<QStringList> objectListRows() {
    QList<QStringList> rows;
    // The plate alone counts as 1. The header row is left out as well, so an empty list tells the
    // caller there is nothing to show.
    if (!CurrentJob || CurrentJob->Count() <= 1) return rows;
    // The order must match the row lists below, as nothing but the position ties a value to its
    // head. A new column needs an entry in both, 14 each at present.
    rows << QStringList{GetLanguageText(kTextNumber),
                        GetLanguageText(kTextKind),
                        GetLanguageText(kTextGroup),
                        QStringLiteral("XL,YL,XR,YR"),
                        QStringLiteral("UXL,UYL,UXR,UYR"),
                        GetLanguageText(kTextSlant),
                        GetLanguageText(kTextRotation),
                        QStringLiteral("ScaleX"),
                        QStringLiteral("ScaleY"),
                        GetLanguageText(kTextSize),
                        GetLanguageText(kTextReference),
                        GetLanguageText(kTextEngraving),
                        QStringLiteral("BPX"),
                        QStringLiteral("BPY")};
    const int n = CurrentJob->Count();
    for (int i = 1; i < n; ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        // Only text has a font height. For other objects the cell stays empty and Part isn't read,
        // so it need not exist for them.
        const bool sized =
            o.Kind == qokCharacter || (o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag)));
        // A star after the number marks a selected object, as in 3*. Slant and rotation are held
        // in tenths of a degree: 155 is shown as 15.5 degrees, with the separator in use.
        rows << QStringList{QString::number(i) + (o.Selected ? QStringLiteral("*") : QString()),
                            kindText(o),
                            QString::number(o.GroupId),
                            joined(o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom),
                            joined(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom),
                            general(o.Slant / 10.0, 3) + QStringLiteral("°"),
                            general(o.Rotation / 10.0, 3) + QStringLiteral("°"),
                            general(o.ScaleX, 4),
                            general(o.ScaleY, 4),
                            sized ? QString::number(o.Part->FontHeight) : QString(),
                            QString::number(o.ReferenceKind),
                            engravingText(o.EngravingType),
                            QString::number(o.ReferenceX),
                            QString::number(o.ReferenceY)};
    }
    // The constructor with a size fills the list with that many empty strings, so single cells can
    // be set by index and the row is as wide as the header.
    QStringList last(rows.first().size());
    last[1] = GetLanguageText(kTextSelection);
    if (CurrentSelection) {
        const TMarkObj& s = *CurrentSelection;
        // Put under the XL,YL,XR,YR head, so that the selection's bounds can be compared with the
        // object boxes above. Without a selection object the cell stays empty.
        last[3] = joined(s.MinX, s.MinY, s.MaxX, s.MaxY);
    }
    rows << last;
    return rows;
}

} // namespace ui

namespace {
enum : uint32_t {
    kTextCaption = 52630,
    kTextTablePage = 52631,
    kTextEpsPage = 52632,
};
} // namespace

TDebugFenster::TDebugFenster(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    Tabs = new QTabWidget(this);
    DebugTab = new QTableWidget(this);
    DebugTab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column heads are the first data row, so the table's own headers would only add plain
    // numbers.
    DebugTab->horizontalHeader()->hide();
    DebugTab->verticalHeader()->hide();
    EpsProtocol = new QPlainTextEdit(this);
    EpsProtocol->setReadOnly(true);
    Tabs->addTab(DebugTab, QString());
    Tabs->addTab(EpsProtocol, QString());
    // The page numbers follow the order of the addTab calls above. If a page is put in between,
    // they must change too, or the titles land on the wrong tabs.
    texts_.add(language::page(kTextTablePage, Tabs, 0));
    texts_.add(language::page(kTextEpsPage, Tabs, 1));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    resize(900, 400);
    // Comes last, when every text is registered; the tabs have empty titles until then.
    ApplyLanguageTexts();
}

void TDebugFenster::ApplyLanguageTexts() {
    texts_.apply();
}

void TDebugFenster::FormShow() {
    const QList<QStringList> rows = ui::objectListRows();
    // Must come before the column count, since first() needs at least one row.
    if (rows.isEmpty()) return;
    DebugTab->setRowCount(int(rows.size()));
    DebugTab->setColumnCount(int(rows.first().size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            // A cell that was never filled has no item yet. setItem hands the new item to the
            // table, which deletes it when the table shrinks or goes; existing items are used
            // again, so repeated filling doesn't pile them up.
            QTableWidgetItem* item = DebugTab->item(r, c);
            if (!item) DebugTab->setItem(r, c, item = new QTableWidgetItem);
            item->setText(rows[r][c]);
        }
}

void TDebugFenster::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDebugFenster::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The whole list is built again for each resize event, so anything slow added to
    // objectListRows is felt while the window is dragged larger.
    FormShow();
}
