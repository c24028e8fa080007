#pragma once
// A caption followed by an etched horizontal line: the heading of a group of
// controls on the settings and other dialogs. The language service sets its
// caption.
#include <QFont>
#include <QString>
#include <QWidget>

class TGroupLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TGroupLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    // A new text repaints at once; the same text does nothing.
    void SetCaption(const QString& caption);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);

    // Where the divider starts: the caption's width plus 10 pixels.
    int dividerStart() const;
    // The refreshes done so far (each change repaints at once).
    int refreshCount() const { return refreshes_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    QString caption_;
    QFont font_;
    int refreshes_ = 0;
};
