#pragma once
// Every form the program can make, each with a factory, so that a check can
// open them all. A new form class joins this list (the language check fails
// on a widget class of src/ that is neither here nor among the form parts).
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace uitest {

enum class FormLife {
    Lasting, // lives past one showing or stays open beside the main window: a language change must re-caption
             // it
    EachShowing, // modal and made anew for every showing: takes its texts when made
};

struct FormFactory {
    const char* name; // the form class
    FormLife life;
    // Makes the form under parent (the main window); needs the program's services.
    std::function<QWidget*(QWidget* parent)> make;
};

const std::vector<FormFactory>& formFactories();

// Every form under parent, with the language applied in INDEX mode after the
// lasting ones exist: a form that takes its texts only when it is made keeps
// them through a switch, and a check over these forms finds it.
std::map<std::string, QWidget*> makeEveryFormInIndexMode(QWidget* parent);

// Widget classes of src/ that are parts of a form (paint boxes, panels, pages)
// and are checked with the form that holds them.
const std::set<std::string>& formParts();

} // namespace uitest
