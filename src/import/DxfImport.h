#pragma once
// ASCII DXF drawings read into the current job: lines, polylines (with the
// arcs of their bulges), circles, arcs, solids and hatch boundaries become one
// polyline object each, texts a text block with its characters. Blocks whose
// names contain "A$" are drawn again, shifted, at each INSERT of them.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace import {

struct DxfImportOptions {
    double factor = 100.0;   // plate units per drawing unit: 2540 for inch, else 100
    int32_t plateHeight = 0; // the drawing's $EXTMIN lands on the plate's lower left corner
    QString largeTextFont = QStringLiteral("UNIVRS55.EF2"); // texts above 4 mm
};

struct DxfImportResult {
    bool read = false;        // false: the data holds no section; nothing was added
    bool cut = false;         // the data ends inside a section: damaged, nothing was added
    int32_t objectsAdded = 0; // objects appended to the job (characters included)
    bool missingY = false;    // an x came without its y (reported once)
    bool missingX = false;    // a y came without its x (reported once)
    bool leftOut = false;     // points beyond what a plate can hold were left out
    bool placed = false;      // the header's $EXTMIN put the drawing's corner on the plate's
};

// Reads the data into CurrentJob, appending unselected objects made from the
// defaults object. No messages: the caller reports what the result says.
DxfImportResult ReadDXF(const QByteArray& data, const DxfImportOptions& options);

// The import of a file as the main window and the DXF spool manager use it:
// the selection is cleared first, the options come from the measuring system
// and the plate; an unreadable file or one without a section is reported
// (texts 9 and 255), a file that ends inside a section as damaged (36700),
// an x or y without its partner once each (253, 254),
// points left out once. A drawing that its header does not place lands with
// its top left corner on the plate's, as a plot file does.
// True when the file was read.
bool ImportDXF(const QString& fileName);

} // namespace import
