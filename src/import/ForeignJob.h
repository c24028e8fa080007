#pragma once
// Job files of another engraving program (".job"): a line-oriented text
// file with the plate size and a list of text areas. Each text area becomes
// one text block of the current job with one character object per letter in
// an engraving font chosen by the font line. Nothing else of the file is read.
#include <QByteArray>
#include <QString>

// The engraving font that stands in for the other program's font line.
QString MapPexarFont(const QString& fontLine);

// Reads the file into CurrentJob, which the caller has emptied. A file
// without the anchor lines imports nothing; a bad number stops the import
// with a message, and the text areas read before it stay. False when the
// file could not be opened or the import stopped early.
bool ImportPexarJob(const QString& fileName);

namespace import {

struct ForeignJobResult {
    bool complete = true;
    int line = 0;  // the line of the number that stopped the import (from 1)
    QString token; // that number as it stood
};

// The reader itself: the file's bytes into CurrentJob, without any message.
ForeignJobResult importForeignJob(const QByteArray& bytes);

} // namespace import
