#pragma once
// A line edit as the shared number checks see it.
#include <QLineEdit>

#include "model/NumericChecks.h"

namespace ui {

class LineEditField : public model::NumberEdit {
  public:
    explicit LineEditField(QLineEdit* edit) : edit_(edit) {}
    QString text() const override { return edit_->text(); }
    void setText(const QString& text) override { edit_->setText(text); }
    void setFocus() override { edit_->setFocus(); }

  private:
    QLineEdit* edit_;
};

} // namespace ui
