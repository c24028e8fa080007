#include "language/ShippedCaptions.h"

#include <QHash>
#include <cstdint>

#include "language/LanguageText.h"

namespace language {

namespace {

struct Shipped {
    const char16_t* stored;
    uint32_t id;
};

// The names as the shipped files hold them; a name some window already shows
// keeps that window's id.
const Shipped kShipped[] = {
    // "SYSTEM\KT2_Script.ini": sections and commands.
    {u"Etikettenformat", 56480},
    {u"Etikettenhöhe", 54450},
    {u"Etikettenbreite", 54451},
    {u"Offset Y", 56481},
    {u"Offset X", 56482},
    {u"Etiketten nebeneinander", 56483},
    {u"Spaltenabstand", 6525},
    {u"Zeilenabstand", 56484},
    {u"Drucksteuerung", 56485},
    {u"Vorschub", 56486},
    {u"Etikettenende", 56487},
    {u"Schnitt", 56488},
    {u"Druckdunkelheit", 56489},
    {u"Druckgeschwindigkeit", 56490},
    {u"Druckstart", 54457},
    {u"Ein- und Ausgänge", 56491},
    {u"Portfunktion", 56492},
    {u"Externen Start vorbereiten", 56493},
    {u"Textfelder", 54459},
    {u"Textfeld anlegen", 56494},
    {u"Feldinhalt", 56495},
    {u"Verkettung", 56496},
    {u"Zähler", 30050},
    {u"Feldzuordnung", 56497},
    {u"Feldname", 56498},
    {u"Textblock", 56499},
    // "SYSTEM\KT2_Demo_Files.ini".
    {u"Etikett einmessen und Testseite", 56500},
    {u"Etikett 60 x 30 mm mit zwei Textfeldern", 56501},
    // The legends' workbooks "DrawingTextValE/M.xlsx": names and texts.
    {u"Titel", 56502},
    {u"Zeichner", 56503},
    {u"Datum", 30051},
    {u"Etikett-Zeichnung", 56504},
    {u"Gezeichnet:", 56505},
    {u"Datum:", 56506},
    {u"Materiallayout", 54434},
    // The factory materials and their colours.
    {u"Laminat 2-schichtig", 56507},
    {u"Aluminium eloxiert", 56508},
    {u"Messing", 56509},
    {u"Holz", 56510},
    {u"Gold", 56511},
    {u"Holz natur", 56512},
    {u"Messing poliert", 56513},
    {u"Silber", 56514},
    {u"Weiß/Schwarz", 56515},
    {u"Schwarz/Weiß", 56516},
    {u"Blau/Weiß", 56517},
    {u"Rot/Weiß", 56518},
};

} // namespace

QString shippedCaption(const QString& stored) {
    static const QHash<QString, uint32_t> ids = [] {
        QHash<QString, uint32_t> h;
        for (const Shipped& s : kShipped)
            h.insert(QString::fromUtf16(s.stored), s.id);
        return h;
    }();
    const auto it = ids.constFind(stored);
    if (it == ids.constEnd()) return stored;
    const QString text = GetLanguageText(*it);
    return text.isEmpty() ? stored : text;
}

QStringList shippedCaptions(const QStringList& stored) {
    QStringList shown;
    for (const QString& s : stored)
        shown << shippedCaption(s);
    return shown;
}

} // namespace language
