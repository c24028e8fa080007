/*
 * Maps the German names held in the shipped data to captions in the current language and back. A
 * single name is looked up in a fixed table of text ids; a whole list goes through two further
 * passes that keep the captions of different entries apart. The way back works out the list's
 * captions again and searches them, so it needs the same list and language as when they were
 * shown.
 */
#include "language/ShippedCaptions.h"

#include <QHash>
#include <cstdint>

#include "language/LanguageText.h"

namespace language {

namespace {

// The lookup compares whole strings, case, blanks and punctuation included: "Datum" and "Datum:"
// are separate rows, and a name respelled here is no longer found under its old spelling.
struct Shipped {
    const char16_t* stored;
    uint32_t id;
};

// "%1 (factory)": a shipped entry whose caption a user's own entry shows too.
constexpr uint32_t kShippedMark = 56900;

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
    {u"Oberfläche weiß, Kern schwarz", 56700},
    {u"Oberfläche schwarz, Kern weiß", 56701},
    {u"Oberfläche blau, Kern weiß", 56702},
    {u"Oberfläche rot, Kern weiß", 56703},
    {u"Eloxiert, Gravur schwarz einfärben", 56704},
    {u"Ahorn furniert, Lasergravur", 56705},
    {u"Blank, Gravur ausgelegt", 56706},
    // The factory engraving sets of the main INI and laser sets of "laserpara.ini".
    {u"Laminat 1,6 mm", 56707},
    {u"Acryl", 56708},
    {u"Standard", 28706},
    // "SYSTEM\KT2_Script.ini": the commands' comments, panel titles, units and choices.
    {u"Höhe des Etiketts in 1/100 mm.", 56710},
    {u"Breite des Etiketts in 1/100 mm.", 56711},
    {u"Verschiebung des Druckbilds in Vorschubrichtung in 1/10 mm, mit Vorzeichen.", 56712},
    {u"Verschiebung des Druckbilds quer zur Vorschubrichtung in 1/10 mm, mit Vorzeichen.", 56713},
    {u"Anzahl der Etiketten nebeneinander (Matrix).", 56714},
    {u"Etikettenbreite plus Abstand zwischen zwei Spalten in 1/10 mm.", 56715},
    {u"Abstand zwischen zwei Etiketten in Vorschubrichtung in 1/100 mm.", 56716},
    {u"Schiebt die angegebene Anzahl Etiketten vor.", 56717},
    {u"Was nach dem Druck eines Etiketts geschieht.", 56718},
    {u"Schneidet nach der angegebenen Anzahl Etiketten (0 = kein Schnitt).", 56719},
    {u"Korrektur der Druckdunkelheit, mit Vorzeichen.", 56720},
    {u"Druckgeschwindigkeit in mm/s.", 56721},
    {u"Startet den Druck der angegebenen Anzahl Etiketten.", 56722},
    {u"Legt die Funktion eines Ports fest.", 56723},
    {u"Bereitet den externen Druckstart vor.", 56724},
    {u"Lage, Schrift und Größe eines Textfelds.", 56725},
    {u"Der Text eines Textfelds.", 56726},
    {u"Setzt ein Feld aus anderen Feldern und festen Texten zusammen.", 56727},
    {u"Ein Zählerfeld; die Werte kommen aus dem Zählertyp.", 56728},
    {u"Gibt einem Feld einen Namen.", 56729},
    {u"Ordnet einem Feld einen Textblock zu.", 56730},
    {u"Etiketten", 56731},
    {u"Ausgabe:", 42941},
    {u"Abreißen", 56732},
    {u"Schneiden", 31021},
    {u"Spenden", 56733},
    {u"Stufen", 56734},
    {u"Anzahl Etiketten", 56735},
    {u"Funktion:", 56736},
    {u"Eingang Druckstart", 56737},
    {u"Ausgang Druck aktiv", 56738},
    {u"Ausgang Fehler", 56739},
    {u"Feld:", 56740},
    {u"Text:", 56741},
    {u"Name:", 56742},
    {u"Textblock:", 56743},
    {u"Block 1", 56744},
    {u"Block 2", 56745},
    {u"Block 3", 56746},
    {u"Index", 56758},
    {u"Schriftsatz 1 Vektorschriften", 56747},
    {u"Schrift 1 Standard", 56748},
    {u"Schrift 2 Schmal", 56749},
    {u"Schrift 3 Fett", 56750},
    {u"Y-Position", 23028},
    {u"X-Position", 23027},
    {u"Drehung", 116},
    {u"Grad", 56751},
    {u"Phantomdruck", 56752},
    {u"Höhe", 68},
    {u"Breite", 67},
    {u"Strichstärke", 56753},
    {u"Bezugspunkt", 2048},
    {u"Typ", 56754},
    {u"Modus", 56755},
    {u"Startwert", 265},
    {u"Schrittweite", 13512},
    {u"Präfixart", 56756},
    {u"Präfix", 30080},
    {u"Länge", 13523},
    {u"Stellen", 56757},
    {u"Endwert", 266},
    // The editor's pop-up lists of option cells.
    {u"ja", 58},
    {u"nein", 59},
    {u"0 = numerisch", 56760},
    {u"1 = nur Buchstaben", 56761},
    {u"2-36 = Radix, Basis des Numerators", 56762},
    {u"0 = Standard", 56763},
    {u"1 = Startwert wieder herstellen", 56764},
    {u"2 = Startwert bei Druckstart eingeben (Default = bisheriger Startwert)", 56765},
    {u"3 = Startwert bei Druckstart eingeben (Default = letzter Endwert)", 56766},
    {u"4 = Startwert am Zyklusende wieder herstellen (nur für DPM IIIi)", 56767},
    {u"5 = Startwert über I/O Signal wieder herstellen", 56768},
    {u"6 = Zeitgesteuert rücksetzen", 56769},
    {u"7 =Zeitgesteuert rücksetzen mit Startwerteingabe (Default = letzter Endwert)", 56770},
    {u"automatisch", 56771},
    {u"11 (numerisch, 2000 Zeichen)*", 56772},
    {u"1 (numerisch, 500 Zeichen)", 56773},
    {u"2 (alphabetisch, 500 Zeichen)", 56774},
    {u"3 (alphabetisch + Punktierungen, 500 Zeichen)", 56775},
    {u"4 (alphanumerisch, 500 Zeichen)", 56776},
    {u"5 (sieben Bit, 500 Zeichen)", 56777},
    {u"6 (acht Bit, 500 Zeichen)", 56778},
    {u"7 (vorprogrammiert, 500 Zeichen)*", 56779},
    {u"12 (alphabetisch, 2000 Zeichen)", 56780},
    {u"14 (alphanumerisch, 2000 Zeichen)", 56781},
    {u"8=Kein Masking", 56782},
    {u"N=Numerisch", 56783},
    {u"A=Alphanumerisch", 56784},
    {u"keine Prüfzifferberechnung", 56785},
    {u"Prüfzifferberechnung", 56786},
    {u"invers - keine Prüfzifferberechnung", 56787},
    {u"invers - Prüfzifferberechnung", 56788},
    {u"addierend", 56789},
    {u"subtrahierend", 56790},
};

} // namespace

// The hash is built on the first call and kept. It holds ids, not texts, so a change of language
// needs no rebuild: the text is fetched at each call.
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
    // A language without this text shows the stored name instead of a blank entry.
    return text.isEmpty() ? stored : text;
}

// The result keeps the length and order of stored, so an index found in one is valid in the other;
// the functions below rely on that. The same name held twice gets the same caption both times.
// Entries are compared with one another, so call this once for a list, not once per entry.
QStringList shippedCaptions(const QStringList& stored) {
    QStringList shown;
    for (const QString& s : stored)
        shown << shippedCaption(s);
    // Another entry (not the same name twice) shows caption, or is stored as it.
    const auto clashes = [&](const QStringList& captions, int i, const QString& caption) {
        // Stored names count beside the captions because a fallback below may show the other entry
        // under its stored name.
        for (int j = 0; j < stored.size(); ++j)
            if (j != i && stored[j] != stored[i] && (captions[j] == caption || stored[j] == caption)) return true;
        return false;
    };
    // The pass reads shown and writes unique, so the order of the entries does not matter. If
    // "Messing" has the caption "Brass" and a user's own "Brass" is in the list, the first becomes
    // "Brass (factory)" and the second, shown as stored, is left alone. A mark without %1 could
    // not carry the caption, so the stored name stands in.
    const QString mark = GetLanguageText(kShippedMark);
    QStringList unique = shown;
    for (int i = 0; i < stored.size(); ++i)
        if (shown[i] != stored[i] && clashes(shown, i, shown[i]))
            unique[i] = mark.contains(u"%1") ? mark.arg(shown[i]) : stored[i];
    // Two shipped entries shown alike even so: they show their stored names.
    const QStringList marked = unique;
    // If "Schnitt" and "Schneiden" both have the caption "Cut", both are now "Cut (factory)"; each
    // finds the other in marked and both go back to their stored names. Reading unique here would
    // reset the first and leave the second marked.
    for (int i = 0; i < stored.size(); ++i)
        if (marked[i] != stored[i] && clashes(marked, i, marked[i])) unique[i] = stored[i];
    return unique;
}

// A name outside the list gets its plain caption, with no test for clashes.
QString shippedCaption(const QString& name, const QStringList& stored) {
    const qsizetype i = stored.indexOf(name);
    return i < 0 ? shippedCaption(name) : shippedCaptions(stored).at(i);
}

// The order of the steps matters. With "Messing" shown as "Brass (factory)" beside a user's
// "Brass", the first search gives "Messing" for the marked caption and "Brass" for the plain one;
// trying plain captions first would turn "Brass" into "Messing" if that entry came first.
QString shippedName(const QString& shown, const QStringList& stored) {
    const qsizetype i = shippedCaptions(stored).indexOf(shown);
    if (i >= 0) return stored.at(i);
    if (stored.contains(shown)) return shown;
    // Reached by a plain caption that the list shows in another form: "Cut" for the two entries
    // above gives whichever comes first in stored.
    for (const QString& s : stored)
        if (shippedCaption(s) == shown) return s;
    return shown;
}

} // namespace language
