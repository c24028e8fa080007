#include "ui/surface/ObjectListWindow.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace {

QString general(double value, int digits) {
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), core::decimalSeparator());
}

QString joined(int32_t a, int32_t b, int32_t c, int32_t d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

QString kindText(const TQVObject& o) {
    switch (o.Kind) {
    case qokTextBlock:
        return QStringLiteral("Gruppe");
    case qokPolyline:
        return QStringLiteral("Poly");
    case qokEllipse:
        return QStringLiteral("Kreis");
    case qokCharacter:
        return QStringLiteral("Text  \"") + (o.Part->Lines.isEmpty() ? QString() : o.Part->Lines.first()) +
               u'"';
    case qokRectangle:
        return QStringLiteral("Rechteck");
    case qokBitmap:
        return QStringLiteral("Bild");
    case qokDrillHole:
        return QStringLiteral("Bohrung");
    case qokDrillPoint:
        return QStringLiteral("Bohrungsmarkierung");
    default:
        return QStringLiteral("Unb. Objekt");
    }
}

QString engravingText(uint8_t type) {
    switch (type) {
    case 0:
        return QStringLiteral("keine");
    case 1:
        return QStringLiteral("normal");
    case 2:
        return QStringLiteral("Rahmen");
    case 3:
        return QStringLiteral("Durchbruch");
    default:
        return QStringLiteral("Unbekannt");
    }
}

} // namespace

namespace ui {

QList<QStringList> objectListRows() {
    QList<QStringList> rows;
    if (!CurrentJob || CurrentJob->Count() <= 1) return rows;
    rows << QStringList{"Nr.",    "Typ",    "Gruppe", "XL,YL,XR,YR", "UXL,UYL,UXR,UYR", "Neige", "Dreh",
                        "ScaleX", "ScaleY", "Size",   "Bezug",       "Gravur",          "BPX",   "BPY"};
    const int n = CurrentJob->Count();
    for (int i = 1; i < n; ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        const bool sized =
            o.Kind == qokCharacter || (o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag)));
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
    QStringList last(rows.first().size());
    last[1] = QStringLiteral("Selection");
    if (CurrentSelection) {
        const TMarkObj& s = *CurrentSelection;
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
    DebugTab->horizontalHeader()->hide();
    DebugTab->verticalHeader()->hide();
    EpsProtocol = new QPlainTextEdit(this);
    EpsProtocol->setReadOnly(true);
    Tabs->addTab(DebugTab, QString());
    Tabs->addTab(EpsProtocol, QString());
    texts_.add(language::page(kTextTablePage, Tabs, 0));
    texts_.add(language::page(kTextEpsPage, Tabs, 1));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    resize(900, 400);
    ApplyLanguageTexts();
}

void TDebugFenster::ApplyLanguageTexts() {
    texts_.apply();
}

void TDebugFenster::FormShow() {
    const QList<QStringList> rows = ui::objectListRows();
    if (rows.isEmpty()) return;
    DebugTab->setRowCount(int(rows.size()));
    DebugTab->setColumnCount(int(rows.first().size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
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
    FormShow();
}
