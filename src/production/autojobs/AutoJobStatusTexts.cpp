#include "production/autojobs/AutoJobStatusTexts.h"

#include <array>
#include <cstdint>

#include "language/LanguageText.h"

namespace labels {

namespace {

struct StatusText {
    uint32_t id;
    const char16_t* stored;
};

// Longer leads before the shorter ones they begin with.
constexpr std::array kStatusTexts{
    StatusText{55150, u"Warte auf Jobdateien ...."},
    StatusText{55151, u"Status: Verarbeitung läuft ... (Datenquelle: Überwachtes Verzeichnis)"},
    StatusText{55152, u"Status: Verarbeitung läuft ... (Datenquelle: Serielle Schnittstelle)"},
    StatusText{55153, u"Status: Verarbeitung läuft ..."},
    StatusText{55154, u"Status: Verarbeitung gestoppt!"},
    StatusText{55155, u"Druckjob wird gestartet ..."},
    StatusText{55156, u"Jobname: "},
    StatusText{55157, u"FEHLER! Datei nicht gefunden"},
    StatusText{55158, u"FEHLER! Datei kann nicht geschrieben werden: "},
    StatusText{55167, u"FEHLER! Layout kann nicht geladen werden: "},
    StatusText{55169, u"FEHLER! "},
    StatusText{55159, u"Datenquelle: Serielle Schnittstelle "},
    StatusText{55160, u"Warnung: Dateiende ohne \":#eof;\" erreicht"},
    StatusText{55161, u"Verwendetes Layout: "},
    StatusText{55162, u"Anzahl Kopien: "},
    StatusText{55163, u"Druck nicht ausgeführt! Die Datei bleibt im Verzeichnis."},
    StatusText{55164, u"Anzahl gedruckter Etiketten: "},
    StatusText{55165, u"Druck beendet!"},
    StatusText{55166, u"Layout liegt nicht im Jobverzeichnis und wird nicht gespeichert: "},
    StatusText{55168, u"Datei konnte nicht archiviert werden und wird nicht erneut ausgeführt: "},
};

} // namespace

QString shownStatusLine(const QString& stored) {
    for (const StatusText& t : kStatusTexts) {
        const QString lead = QString::fromUtf16(t.stored);
        if (stored.startsWith(lead)) return GetLanguageText(t.id) + stored.mid(lead.size());
    }
    return stored;
}

QStringList shownStatusLines(const QStringList& stored) {
    QStringList shown;
    shown.reserve(stored.size());
    for (const QString& line : stored)
        shown << shownStatusLine(line);
    return shown;
}

} // namespace labels
