#pragma once
// The job transfer file ("laserinfo.txt") another program drops into the text
// folder: parsed and checked whole before anything of the current job changes.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace texttable {

inline constexpr int kTransferLines = 17;

struct JobTransfer {
    uint32_t colour = 0;
    QString textFile;
    QString layoutFile;
    QString labelCount;
    QString plateSize;
    bool logo = false;
    uint32_t logoColour = 0;
    QString logoFile;
    int32_t logoX = 0; // 1/100 mm
    int32_t logoY = 0;
    bool diagram = false;
    uint32_t diagramColour = 0;
    QString diagramFile;
    int32_t diagramX = 0;
    int32_t diagramY = 0;
    // Only the print document's title, never a path.
    QString printName;
};

enum class TransferOutcome {
    NoStart, // no ":START" line: the file is dropped unprocessed
    Bad,     // a colour or position line is not readable
    Ready,
};

struct TransferParse {
    TransferOutcome outcome = TransferOutcome::NoStart;
    JobTransfer job;
    int badLine = 0; // 1-based line after ":START"
    QString badText;
};

TransferParse parseJobTransfer(const QByteArray& bytes);

// "r;g;b" as a Windows colour value, each part taken modulo 256.
bool parseTransferColour(const QString& line, uint32_t& colour);

} // namespace texttable
