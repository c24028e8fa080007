/*
 * Builds the side panels of the file choosers and keeps them in step with the selected file. A
 * panel object's attach sets the chooser's captions, creates the widget as a child of the dialog
 * and connects the dialog's currentChanged signal to it. Each change of selection stores the path,
 * reads the preview for it and redraws the picture. The check box works from that stored path:
 * ticking repeats the last selection, unticking blanks the picture.
 */
#include "ui/plate/ExtOpenDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "ui/plate/OpenDialogPreview.h"

namespace {

enum : uint32_t {
    kTextSymbolCaption = 21000,
    kTextSymbolFilter = 21001,
    kTextPreview = 21002,
    kTextJobCaption = 21003,
    kTextCustomer = 21004,
    kTextDate = 21005,
    kTextMaterial = 21006,
    kTextSize = 21007,
    kTextComment = 21008,
    kTextOpen = 178,
    kTextCancel = 179,
};

constexpr int kSymbolSide = 75;

// Fill colour for a picture area that has nothing to show, so that it blends with the panel around
// it.
QColor windowColour(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

// The label is four pixels larger than the picture each way, which leaves room for the sunken
// frame: a side of 75 gives a label of 79.
QLabel* previewLabel(QWidget* parent, int side) {
    auto* label = new QLabel(parent);
    label->setFixedSize(side + 4, side + 4);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("background: white"));
    return label;
}

// The dialog's captions and buttons, as the language gives them.
void captionChooser(QFileDialog& dialog, uint32_t caption, const char16_t* fallback) {
    dialog.setWindowTitle(GetLanguageText(caption));
    // The language texts may carry an ampersand as a shortcut mark; it is taken out here and would
    // otherwise be part of the label text.
    dialog.setLabelText(QFileDialog::Accept, GetLanguageText(kTextOpen).remove(u'&'));
    dialog.setLabelText(QFileDialog::Reject, GetLanguageText(kTextCancel).remove(u'&'));
}

// Holds no state of its own: the widget belongs to the dialog and is deleted with it, and the
// connection ends when either of them goes.
class JobFilePanel : public platform::FileChoicePanel {
  public:
    QWidget* attach(QFileDialog& dialog) override {
        captionChooser(dialog, kTextJobCaption, u"Datei \u00F6ffnen");
        auto* panel = new TExtOpenDialog(&dialog);
        QObject::connect(&dialog, &QFileDialog::currentChanged, panel,
                         &TExtOpenDialog::FormOpenDialogSelectionChange);
        panel->FormOpenDialogShow();
        return panel;
    }
};

// Works as JobFilePanel does, but also clears the name field on a change of folder.
class SymbolFilePanel : public platform::FileChoicePanel {
  public:
    QWidget* attach(QFileDialog& dialog) override {
        captionChooser(dialog, kTextSymbolCaption, u"Symbole \u00F6ffnen");
        auto* panel = new TSymbolOpenDialogForm(&dialog);
        QObject::connect(&dialog, &QFileDialog::currentChanged, panel,
                         &TSymbolOpenDialogForm::SymbolOpenDialogSelectionChange);
        // Another folder starts without a name in the name field.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [d = &dialog] { d->selectFile(QString()); });
        return panel;
    }
};

} // namespace

TExtOpenDialog::TExtOpenDialog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ExtOpenDialog"));
    auto* grid = new QGridLayout(this);
    // Value labels start as "---" and get an object name, by which they can be found from outside.
    auto value = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("---"), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    CustomerLabel = value("CustomerLabel");
    DateLabel = value("DateLabel");
    MaterialLabel = value("MaterialLabel");
    SizeLabel = value("SizeLabel");
    grid->addWidget(new QLabel(GetLanguageText(kTextCustomer), this), 0, 0);
    grid->addWidget(CustomerLabel, 0, 1);
    grid->addWidget(new QLabel(GetLanguageText(kTextDate), this), 1, 0);
    grid->addWidget(DateLabel, 1, 1);
    grid->addWidget(new QLabel(GetLanguageText(kTextMaterial), this), 2, 0);
    grid->addWidget(MaterialLabel, 2, 1);
    grid->addWidget(new QLabel(GetLanguageText(kTextSize), this), 3, 0);
    grid->addWidget(SizeLabel, 3, 1);
    grid->addWidget(new QLabel(GetLanguageText(kTextComment), this), 4, 0, 1, 2);
    CommentMemo = new QPlainTextEdit(this);
    // The memo only displays the file's comment, so it takes no input.
    CommentMemo->setEnabled(false);
    CommentMemo->setMaximumHeight(80);
    grid->addWidget(CommentMemo, 5, 0, 1, 2);
    PreviewImage = previewLabel(this, ui::kJobPreviewSide);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    grid->addWidget(PreviewImage, 6, 0, 1, 2);
    ShowPreviewCheckBox = new QCheckBox(GetLanguageText(kTextPreview), this);
    ShowPreviewCheckBox->setChecked(true);
    grid->addWidget(ShowPreviewCheckBox, 7, 0, 1, 2);
    // Row 8 holds no widget; it takes up the spare height, so that the rows above stay together at
    // the top.
    grid->setRowStretch(8, 1);
    // Connected after setChecked(true), so that setting the initial tick does not already ask for
    // a preview of an empty path.
    connect(ShowPreviewCheckBox, &QCheckBox::toggled, this, [this] { ShowPreviewCheckBoxClick(); });
}

// Resets the texts only; the picture area is not touched.
void TExtOpenDialog::FormOpenDialogShow() {
    for (QLabel* l : {CustomerLabel, DateLabel, MaterialLabel, SizeLabel})
        l->setText(QStringLiteral("---"));
    CommentMemo->clear();
}

// Always paints a full square, so nothing of the former picture remains. The picture is drawn
// unscaled from the top left corner: a smaller one leaves window colour around it, a larger one is
// cut off. A null picture or an unticked box gives the plain square.
void TExtOpenDialog::showPicture(const QImage& picture) {
    QImage shown(ui::kJobPreviewSide, ui::kJobPreviewSide, QImage::Format_RGB32);
    shown.fill(windowColour(this));
    if (!picture.isNull() && ShowPreviewCheckBox->isChecked()) {
        QPainter p(&shown);
        p.drawImage(0, 0, picture);
    }
    PreviewImage->setPixmap(QPixmap::fromImage(shown));
}

void TExtOpenDialog::FormOpenDialogSelectionChange(const QString& path) {
    // Kept before anything is read, as ShowPreviewCheckBoxClick needs it to repeat the selection.
    // The texts below are filled whether or not the preview is ticked; only showPicture looks at
    // the box.
    selected_ = path;
    const ui::JobFilePreview info = ui::jobFilePreview(path);
    CustomerLabel->setText(info.customer);
    DateLabel->setText(info.date);
    MaterialLabel->setText(info.material);
    SizeLabel->setText(info.size);
    CommentMemo->setPlainText(info.comment.join(u'\n'));
    showPicture(info.picture);
}

// The picture itself is not kept, so ticking goes through the whole selection change again and
// reads the file anew. Unticking leaves the texts standing.
void TExtOpenDialog::ShowPreviewCheckBoxClick() {
    if (ShowPreviewCheckBox->isChecked())
        FormOpenDialogSelectionChange(selected_);
    else
        showPicture(QImage());
}

TSymbolOpenDialogForm::TSymbolOpenDialogForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SymbolOpenDialogForm"));
    auto* box = new QVBoxLayout(this);
    PreviewImage = previewLabel(this, kSymbolSide);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    box->addWidget(PreviewImage);
    ShowPreviewCheckBox = new QCheckBox(GetLanguageText(kTextPreview), this);
    ShowPreviewCheckBox->setChecked(true);
    box->addWidget(ShowPreviewCheckBox);
    box->addStretch();
    connect(ShowPreviewCheckBox, &QCheckBox::toggled, this, [this] { ShowPreviewCheckBoxClick(); });
}

// Three outcomes: white when the file has no preview, the preview on white when the box is ticked,
// and the plain window colour when there is a preview but the box is not ticked.
void TSymbolOpenDialogForm::SymbolOpenDialogSelectionChange(const QString& path) {
    selected_ = path;
    QImage shown(kSymbolSide, kSymbolSide, QImage::Format_RGB32);
    shown.fill(Qt::white);
    const QImage preview = ui::symbolFilePreview(path);
    if (!preview.isNull()) {
        if (ShowPreviewCheckBox->isChecked()) {
            QPainter p(&shown);
            // Copies from the preview's top left corner without scaling. Starting at 3, at most 72
            // of its pixels fit each way into the 75 pixel square; the rest is clipped.
            p.drawImage(3, 3, preview, 0, 0, ui::kJobPreviewSide, ui::kJobPreviewSide);
        } else {
            shown.fill(windowColour(this));
        }
    }
    PreviewImage->setPixmap(QPixmap::fromImage(shown));
}

// Unticking paints the plain square directly, without reading the symbol file.
void TSymbolOpenDialogForm::ShowPreviewCheckBoxClick() {
    if (ShowPreviewCheckBox->isChecked()) {
        SymbolOpenDialogSelectionChange(selected_);
        return;
    }
    QImage shown(kSymbolSide, kSymbolSide, QImage::Format_RGB32);
    shown.fill(windowColour(this));
    PreviewImage->setPixmap(QPixmap::fromImage(shown));
}

namespace ui {

QString symbolOpenCaption() {
    return GetLanguageText(kTextSymbolCaption);
}

QString symbolFilter() {
    return GetLanguageText(kTextSymbolFilter);
}

// Each call makes a new object, so no two choosers share a panel.
std::shared_ptr<platform::FileChoicePanel> jobFilePanel() {
    return std::make_shared<JobFilePanel>();
}

std::shared_ptr<platform::FileChoicePanel> symbolFilePanel() {
    return std::make_shared<SymbolFilePanel>();
}

} // namespace ui
