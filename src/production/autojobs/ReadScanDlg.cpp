#include "production/autojobs/ReadScanDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "production/autojobs/AutoJobManualLogic.h"

namespace labels {

TReadScanDlg* ReadScanDlg = nullptr;

TReadScanDlg::TReadScanDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReadScanDlg"));
    texts_.add(language::caption(55550, this));
    ScanEdit = new QLineEdit;
    ScanEdit->setObjectName(QStringLiteral("ScanEdit"));
    QPalette green = ScanEdit->palette();
    green.setColor(QPalette::Base, QColor(0x00, 0xff, 0x00));
    ScanEdit->setPalette(green);
    CancelButton = texts_.text(55001, new QPushButton);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScanEdit);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CancelButton);
    layout->addLayout(bottom);
    resize(360, 100);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ScanEdit, &QLineEdit::returnPressed, this, [this] { ScanEditEntered(); });
    ApplyLanguageTexts();
}

void TReadScanDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TReadScanDlg::~TReadScanDlg() {
    if (ReadScanDlg == this) ReadScanDlg = nullptr;
}

bool TReadScanDlg::Execute() {
    ScanEdit->clear();
    return exec() == QDialog::Accepted;
}

void TReadScanDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ScanEdit->setFocus();
}

void TReadScanDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void TReadScanDlg::ScanEditEntered() {
    addScannedRow(ScanEdit->text());
    if (rowAdded) rowAdded();
    ScanEdit->clear();
    ScanEdit->setFocus();
}

} // namespace labels
