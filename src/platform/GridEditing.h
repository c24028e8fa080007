#pragma once
// Typing into the cells of the program's grids. Qt stores the text of a cell
// that Enter ends only after the key has gone through the grid, so a grid that
// adds a row or reloads its cells on that key, or a command that does so while
// a cell is open, loses what was typed. These store it first.
class QAbstractItemView;

namespace platform {

// Stores the text of the view's open cell editor into its cell and closes the
// editor. False when no cell was open.
bool commitOpenEdit(QAbstractItemView* view);

// From now on Enter in a cell editor of the view stores the text and closes
// the editor at once, and then reaches the grid as a key of its own, so that
// what the grid does on Enter (the next row, a new row, a line separator) acts
// on the stored text. The key stays inside the grid, as it does while a cell
// is open. Multi-line editors keep their Enter.
void storeEditsOnEnter(QAbstractItemView* view);

} // namespace platform
