#pragma once
// The button row of the printer windows: some buttons at the left, the rest at the right.
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace printing {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

} // namespace printing
