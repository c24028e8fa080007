#pragma once
// A fresh model with a recording set of selection services, and helpers to
// lay out objects for selection tests.
#include <QStringList>

#include "model/MarkObj.h"
#include "model/ScreenFactors.h"
#include "support/ModelFixture.h"
#include "support/RecordingSelectionServices.h"

namespace testsupport {

class SelectionFixture : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        services = &RecordingSelectionServices::install();
        ScreenFactors->Scale = 1.0;
    }

    TMarkObj& selection() { return *CurrentSelection; }

    // An object whose box and outer box are (l, t)–(r, b), reference point top-left.
    static TQVObject* addBoxed(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b,
                               int32_t groupId = 0) {
        TQVObject* o = addObject(kind, groupId);
        setBox(o, l, t, r, b);
        return o;
    }
    static void setBox(TQVObject* o, int32_t l, int32_t t, int32_t r, int32_t b) {
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = apTopLeft;
        o->UpdateAnchor();
    }
    void setBoxOfSelection(int32_t l, int32_t t, int32_t r, int32_t b) {
        selection().MinX = l;
        selection().MinY = t;
        selection().MaxX = r;
        selection().MaxY = b;
    }
    // Indexes (in the job) of the selected objects.
    static QList<int> selectedIndexes() {
        QList<int> result;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Selected) result << i;
        return result;
    }

    RecordingSelectionServices* services = nullptr;
};

} // namespace testsupport
