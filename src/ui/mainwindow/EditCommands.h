#pragma once
// The edit commands of the main window on the current job and its selection:
// undo, select all, delete, the clipboards, grouping, splitting and merging
// texts, turning the selection into one curve, mirroring, the order of
// objects, quick alignment to the plate margins, and what the object pop-up
// menu offers. Commands that change the job refuse a locked job; those that
// the running output would disturb return at once while it runs.
#include <QByteArray>
#include <QImage>

#include "ui/mainwindow/MenuCommands.h"

namespace ui {

void Undo(MenuCommandHost& host);
void SelectAll(MenuCommandHost& host);
void DeleteSelection(MenuCommandHost& host);
// Copies of the selected objects into the program's own clipboard; the
// system clipboard is emptied, so that a later paste takes these.
void Copy();
void Cut(MenuCommandHost& host);
// systemPicture and systemMetafile: what the system clipboard holds (null or
// empty when nothing). Either wins over the program's own objects; a metafile
// is kept as "TEMP.WMF" in the data folder and imported as drawn objects.
void Paste(MenuCommandHost& host, const QImage& systemPicture, const QByteArray& systemMetafile = {});
// The picture the system clipboard holds now; null when it holds none.
QImage systemClipboardPicture();
// The Windows metafile the system clipboard holds now; empty when it holds none.
QByteArray systemClipboardMetafile();
void Group(MenuCommandHost& host);
void Ungroup(MenuCommandHost& host);
void SplitText(MenuCommandHost& host);
void MergeTexts(MenuCommandHost& host);
void ConvertToCurve(MenuCommandHost& host);
void Mirror(MenuCommandHost& host, bool horizontal);
void SendToBackground(MenuCommandHost& host);
// The alignment dialog may open: the Align right, a selection and an unlocked job.
bool mayOpenAlignmentDialog();

enum class QuickAlignTarget { Left, Middle, Right, Top, Center, Bottom };
void QuickAlign(MenuCommandHost& host, QuickAlignTarget target);

// Which entries of the object pop-up menu are enabled.
struct ObjectPopupState {
    bool paste = false;
    bool cut = false;
    bool copy = false;
    bool remove = false;
    bool changeText = false;
    bool extendedEditor = false;
    bool changeVariableText = false;
};
ObjectPopupState objectPopupState(bool systemHasPicture);

} // namespace ui
