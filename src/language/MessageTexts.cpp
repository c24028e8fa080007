/*
 * Keeps the texts that code shows directly in global strings and fills them from one table, which
 * ties each string to its text ids, its length limit and its German start-up words. At program
 * start the table's German words are written; each later load walks the same table, fetches the
 * ids through GetLanguageText, joins and cuts them, and overwrites the strings. The two column
 * titles stand outside the table and are set after it. The strings are plain globals without a
 * lock, so a load must not overlap with a reader on another thread, and a copy taken before a load
 * keeps the old language.
 */
#include "language/MessageTexts.h"

#include "language/LanguageText.h"

// A message text lives in three places that must agree: its definition here, its extern line in
// the header and its row in kSlots. Without the row it still compiles but stays empty, because
// both the reset and the load reach the strings only through the table.
QString MessageText1;
// The start-up words of 2, 3 and 4 carry their own spaces, so two numbers set between them read
// "Gültige Werte liegen zwischen 1 und 5!". No limit applies to the three, so a longer translation
// keeps its end.
QString MessageText2;
QString MessageText3;
QString MessageText4;
QString MessageText5;
QString MessageText6;
QString MessageText7;
QString MessageText8;
QString MessageText9;
QString MessageText10;
QString MessageText11;
QString MessageText12;
QString MessageText13;
QString MessageText14;
// The limit holds for the joined text, carriage return included. Two texts of 100 characters make
// 100 + 1 + 100 = 201, and the cut to 151 leaves only the first 50 characters of text 16.
QString MessageText15_16;
QString MessageText17;
QString MessageText18;
QString MessageText19;
QString MessageText20;
// The fourth and last string without a limit, after 2, 3 and 4. Its start-up words end at the full
// stop with no space, so anything appended follows directly.
QString MessageText21;
QString MessageText22;
QString MessageText23;
QString MessageText24;
QString MessageText25;
QString MessageText26;
QString MessageText27;
QString MessageText28;
QString MessageText29;
QString MessageText30;
QString MessageText31;
QString MessageText32;
QString MessageText33;
QString MessageText34;
QString MessageText35_36;
QString MessageText37_38;
QString MessageText39_40;
QString MessageText41;
QString MessageText42_43;
// The only string made of three texts, which fills the whole id array of its row. Three texts of
// 60 characters make 182 with the two carriage returns, so the cut to 151 leaves 29 characters of
// text 46.
QString MessageText44_46;
QString MessageText47;
QString MessageText48;
QString MessageText49;
QString MessageText50;
QString MessageText51;
QString MessageText52;
QString MessageText53;
QString MessageText54;
QString MessageText55;
QString MessageText56;
QString MessageText57;
QString MessageText58;
QString MessageText59;
QString MessageText60;
// In diagnostic mode the id in front counts towards the limit. A text "verändert" arrives as "(60)
// verändert" and is cut to "(60) verän", since five of the ten characters are already used.
QString MessageText61;
QString MessageText62;
QString MessageText63;
QString MessageText64;
QString MessageText65;
QString MessageText66;
QString MessageText67;
QString MessageText68;
QString MessageText69;
QString MessageText70;
// In a Qt caption the ampersand marks the next letter as the shortcut key. It stays in the string
// and uses up one character of the limit: "&Fertigstellen" counts as 14 of 20.
QString MessageText71;
QString MessageText72;
QString MessageText73;
QString MessageText74;
QString MessageText75;
QString MessageText76;
QString MessageText77;
QString MessageText78;
QString MessageText79;
QString MessageText80;
QString MessageText81;
QString MessageText82;
QString MessageText83;
QString MessageText84;
QString MessageText85;
QString MessageText86;
QString MessageText87;
QString MessageText88;
QString MessageText89;
QString MessageText90;
QString MessageText91;
QString MessageText92;
QString MessageText93;
QString MessageText94;
QString MessageText95;
QString MessageText96;
QString MessageText97;
QString MessageText98;
QString MessageText99;
QString MessageText100;
QString MessageText101;
QString MessageText102;
QString MessageText103;
QString MessageText104;
QString MessageText105;
QString MessageText106;
QString MessageText107;
QString MessageText108;
QString MessageText109;
QString MessageText110;
// The same word can stand under several ids with different limits: "Breite" is the start-up text
// of 67 with 20 characters and of 110 with 10. Each is fetched under its own id, so a translation
// may differ between them and one cannot stand in for the other.
QString MessageText111;
QString MessageText112;
QString MessageText113;
QString MessageText114;
QString MessageText115;
QString MessageText116;
QString MessageText117;
QString MessageText118;
QString MessageText119;
QString MessageText120;
QString MessageText121;
QString MessageText122;
QString MessageText123;
QString MessageText124;
QString MessageText125;
// 125 to 133 name nine positions from top left to bottom right, row by row. 195 to 203 name the
// same nine in the same order, written with a slash and with a limit of 20 instead of 15, so a
// change of order in one run breaks the match with the other.
QString MessageText126;
QString MessageText127;
QString MessageText128;
QString MessageText129;
QString MessageText130;
QString MessageText131;
QString MessageText132;
QString MessageText133;
QString MessageText134;
QString MessageText135;
QString MessageText136;
QString MessageText137;
QString MessageText138;
QString MessageText139;
QString MessageText140;
QString MessageText141;
QString MessageText142;
QString MessageText143;
QString MessageText144;
QString MessageText145;
QString MessageText146;
QString MessageText147;
QString MessageText148;
QString MessageText149;
QString MessageText150;
QString MessageText151;
QString MessageText152;
QString MessageText153;
QString MessageText154;
QString MessageText155;
QString MessageText156;
QString MessageText157;
// The bar parts the description from the file pattern, and the limit counts both. The cut falls on
// the pattern at the end: a description of 26 characters before "|*.bxf" makes 32, and the cut to
// 30 would leave "*.b" as the pattern.
QString MessageText158;
QString MessageText159;
QString MessageText160;
// This text and 164 also supply the two column titles, so a change to their limits or rows reaches
// the titles as well.
QString MessageText161;
QString MessageText162;
QString MessageText163;
QString MessageText164;
QString MessageText165;
QString MessageText166;
QString MessageText167;
QString MessageText168;
QString MessageText169;
QString MessageText170;
QString MessageText171;
QString MessageText172;
QString MessageText173;
QString MessageText174;
QString MessageText175;
QString MessageText176;
QString MessageText177;
// The numbers in the names are text ids, not positions, and they have gaps: 178 to 180, 185, 186,
// 230 to 233 and 271 to 277 have no string here, so the load does not fetch them.
QString MessageText181;
QString MessageText182;
QString MessageText183;
QString MessageText184;
QString MessageText187;
QString MessageText188;
QString MessageText189;
QString MessageText190;
QString MessageText191;
QString MessageText192;
QString MessageText193;
QString MessageText194;
QString MessageText195;
QString MessageText196;
QString MessageText197;
QString MessageText198;
QString MessageText199;
QString MessageText200;
QString MessageText201;
QString MessageText202;
QString MessageText203;
QString MessageText204;
QString MessageText205;
QString MessageText206;
// From here to 270 the rows hold no German words, so these strings are empty until the first load.
QString MessageText207;
QString MessageText208;
QString MessageText209;
QString MessageText210;
QString MessageText211;
QString MessageText212;
QString MessageText213;
QString MessageText214;
QString MessageText215;
QString MessageText216;
QString MessageText217;
QString MessageText218;
QString MessageText219;
QString MessageText220;
QString MessageText221;
QString MessageText222;
QString MessageText223;
QString MessageText224;
QString MessageText225;
QString MessageText226;
QString MessageText227;
QString MessageText228;
QString MessageText229;
QString MessageText234;
QString MessageText235;
QString MessageText236;
QString MessageText237;
QString MessageText238;
QString MessageText239;
QString MessageText240;
QString MessageText241;
QString MessageText242;
QString MessageText243;
QString MessageText244;
QString MessageText245;
QString MessageText246;
QString MessageText247;
QString MessageText248;
QString MessageText249;
QString MessageText250;
QString MessageText251;
QString MessageText252;
QString MessageText253;
QString MessageText254;
QString MessageText255;
QString MessageText256;
QString MessageText257;
QString MessageText258;
QString MessageText259;
QString MessageText260;
QString MessageText261;
QString MessageText262;
QString MessageText263;
QString MessageText264;
QString MessageText265;
QString MessageText266;
QString MessageText267;
QString MessageText268;
QString MessageText269;
QString MessageText270;
QString MessageText278;
// With a five-digit id the diagnostic prefix "(11041) " takes eight of the ten characters, so just
// two of the text itself remain.
QString MessageText11041;
QString MessageText25500;
QString MessageText36510;
QString MessageText36511;
// The two titles have no row of their own. Code that walks messageTextSlots does not meet them;
// the reset and the load each set them in separate lines, which must be kept in step.
QString FontColumnTitle;
QString HeightColumnTitle;

namespace language {

namespace {

// Applied on top of the 30 characters that texts 160 and 164 are already cut to. In diagnostic
// mode "(164) Schrift : " becomes "(164) Schr".
constexpr int kColumnTitleLength = 10;

// One row per string. Ids not listed in the inner braces are set to 0 by the language, and the
// load takes the first 0 as the end of the list, so the used ids must come first. The order of the
// rows has no effect, as each writes only its own string. The table and the strings stand above
// kDefaultsSet because initialisers that run at start-up do so from top to bottom within one
// source file.
const MessageTextSlot kSlots[] = {
    {{1}, &MessageText1, 59, nullptr},
    {{2}, &MessageText2, -1, u"Gültige Werte liegen zwischen "},
    {{3}, &MessageText3, -1, u" und "},
    {{4}, &MessageText4, -1, u"!"},
    {{5}, &MessageText5, 151, nullptr},
    {{6}, &MessageText6, 59, nullptr},
    {{7}, &MessageText7, 59, nullptr},
    {{8}, &MessageText8, 151, nullptr},
    {{9}, &MessageText9, 59, nullptr},
    {{10}, &MessageText10, 151, nullptr},
    {{11}, &MessageText11, 59, nullptr},
    {{12}, &MessageText12, 59, nullptr},
    {{13}, &MessageText13, 59, nullptr},
    {{14}, &MessageText14, 59, nullptr},
    {{15, 16}, &MessageText15_16, 151, nullptr},
    {{17}, &MessageText17, 151, nullptr},
    {{18}, &MessageText18, 59, nullptr},
    {{19}, &MessageText19, 59, nullptr},
    {{20}, &MessageText20, -1, u"Fehler Code Nr."},
    {{21}, &MessageText21, 151, nullptr},
    {{22}, &MessageText22, 59, nullptr},
    {{23}, &MessageText23, 59, nullptr},
    {{24}, &MessageText24, 59, nullptr},
    {{25}, &MessageText25, 59, nullptr},
    {{26}, &MessageText26, 59, nullptr},
    {{27}, &MessageText27, 59, nullptr},
    {{28}, &MessageText28, 59, nullptr},
    {{29}, &MessageText29, 59, nullptr},
    {{30}, &MessageText30, 151, nullptr},
    {{31}, &MessageText31, 59, nullptr},
    {{32}, &MessageText32, 59, nullptr},
    {{33}, &MessageText33, 59, nullptr},
    {{34}, &MessageText34, 59, nullptr},
    {{35, 36}, &MessageText35_36, 151, nullptr},
    {{37, 38}, &MessageText37_38, 151, nullptr},
    {{39, 40}, &MessageText39_40, 151, nullptr},
    {{41}, &MessageText41, 59, nullptr},
    {{42, 43}, &MessageText42_43, 151, nullptr},
    {{44, 45, 46}, &MessageText44_46, 151, nullptr},
    {{47}, &MessageText47, 59, nullptr},
    {{48}, &MessageText48, 59, nullptr},
    {{49}, &MessageText49, 151, nullptr},
    {{50}, &MessageText50, 151, nullptr},
    {{51}, &MessageText51, 59, nullptr},
    {{52}, &MessageText52, 20, u"Standard"},
    {{53}, &MessageText53, 20, u"frei"},
    {{54}, &MessageText54, 20, u"Rahmenüberschreitung"},
    {{55}, &MessageText55, 20, u"mm"},
    {{56}, &MessageText56, 20, u"cm"},
    {{57}, &MessageText57, 20, u"Zoll"},
    {{58}, &MessageText58, 10, u"ja"},
    {{59}, &MessageText59, 10, u"nein"},
    {{60}, &MessageText60, 10, u"verändert"},
    {{61}, &MessageText61, 10, u"Normal"},
    {{62}, &MessageText62, 20, u"Alu/Messing"},
    {{63}, &MessageText63, 20, u"Ply"},
    {{64}, &MessageText64, 20, u"Resopal/Acryl"},
    {{65}, &MessageText65, 20, u"sec"},
    {{66}, &MessageText66, 20, u"Dateiname"},
    {{67}, &MessageText67, 20, u"Breite"},
    {{68}, &MessageText68, 20, u"Höhe"},
    {{69}, &MessageText69, 20, u"Pixel"},
    {{70}, &MessageText70, 20, u"&Fertigstellen"},
    {{71}, &MessageText71, 20, u"&Abbrechen"},
    {{72}, &MessageText72, 20, u"Maschine gestopt ..."},
    {{73}, &MessageText73, 20, u"Maschine graviert"},
    {{74}, &MessageText74, 20, u"Maschine bereit ..."},
    {{75}, &MessageText75, 20, u"Rechteck"},
    {{76}, &MessageText76, 20, u"Kreis/Ellipse"},
    {{77}, &MessageText77, 20, u"Polylinie"},
    {{78}, &MessageText78, 20, u"Freihand"},
    {{79}, &MessageText79, 20, u"Text"},
    {{80}, &MessageText80, 20, u"variabler Text"},
    {{81}, &MessageText81, 20, u"Ansicht vergößern"},
    {{82}, &MessageText82, 20, u"Objekte markieren"},
    {{83}, &MessageText83, 10, u"Com 1"},
    {{84}, &MessageText84, 10, u"Com 2"},
    {{85}, &MessageText85, 10, u"Com 3"},
    {{86}, &MessageText86, 10, u"Com 4"},
    {{87}, &MessageText87, 10, u"LPT 1"},
    {{88}, &MessageText88, 10, u"LPT 2"},
    {{89}, &MessageText89, 10, u"LPT 3"},
    {{90}, &MessageText90, 30, u"Unbenannt.bxf"},
    {{91}, &MessageText91, 30, u"Text erstellen"},
    {{92}, &MessageText92, 30, u"variablen Text erstellen"},
    {{93}, &MessageText93, 30, u"Rechteck erstellen"},
    {{94}, &MessageText94, 30, u"Kreis/Ellipse erstellen"},
    {{95}, &MessageText95, 30, u"Text ändern"},
    {{96}, &MessageText96, 30, u"Variabler Text ändern"},
    {{97}, &MessageText97, 30, u"Gruppe ändern"},
    {{98}, &MessageText98, 30, u"Rechteck ändern"},
    {{99}, &MessageText99, 30, u"Polylinie ändern"},
    {{100}, &MessageText100, 30, u"Kreis/Ellipse ändern"},
    {{101}, &MessageText101, 30, u"Bitmap ändern"},
    {{102}, &MessageText102, 30, u"Keine Schriften gefunden!"},
    {{103}, &MessageText103, 20, u"neues Schild"},
    {{104}, &MessageText104, 20, u"Brei&te:"},
    {{105}, &MessageText105, 20, u"Höh&e:"},
    {{106}, &MessageText106, 20, u"Distanz &X:"},
    {{107}, &MessageText107, 20, u"Distanz &Y:"},
    {{108}, &MessageText108, 10, u"Nummer"},
    {{109}, &MessageText109, 10, u"Text"},
    {{110}, &MessageText110, 10, u"Breite"},
    {{111}, &MessageText111, 10, u"Hoehe"},
    {{112}, &MessageText112, 10, u"X-Achse"},
    {{113}, &MessageText113, 10, u"Y-Achse"},
    {{114}, &MessageText114, 10, u"Bezug"},
    {{115}, &MessageText115, 15, u"Ausrichtung"},
    {{116}, &MessageText116, 10, u"Drehung"},
    {{117}, &MessageText117, 10, u"Neigung"},
    {{118}, &MessageText118, 10, u"Spiegeln"},
    {{119}, &MessageText119, 10, u"Radius"},
    {{120}, &MessageText120, 10, u"X-Mitte"},
    {{121}, &MessageText121, 10, u"Y-Mitte"},
    {{122}, &MessageText122, 10, u"Start"},
    {{123}, &MessageText123, 10, u"Ende"},
    {{124}, &MessageText124, 15, u"Krümmung"},
    {{125}, &MessageText125, 15, u"ObenLinks"},
    {{126}, &MessageText126, 15, u"ObenMitte"},
    {{127}, &MessageText127, 15, u"ObenRechts"},
    {{128}, &MessageText128, 15, u"MitteLinks"},
    {{129}, &MessageText129, 15, u"Mitte"},
    {{130}, &MessageText130, 15, u"MitteRechts"},
    {{131}, &MessageText131, 15, u"UntenLinks"},
    {{132}, &MessageText132, 15, u"UntenMitte"},
    {{133}, &MessageText133, 15, u"UntenRechts"},
    {{134}, &MessageText134, 15, u"linksbündig"},
    {{135}, &MessageText135, 15, u"zentriert"},
    {{136}, &MessageText136, 15, u"rechtsbündig"},
    {{137}, &MessageText137, 15, u"Block"},
    {{138}, &MessageText138, 30, u"Kein Textobjekt vorhanden!"},
    {{139}, &MessageText139, 15, u"Anpassung"},
    {{140}, &MessageText140, 10, u"voll"},
    {{141}, &MessageText141, 10, u"teilweise"},
    {{142}, &MessageText142, 10, u"keine"},
    {{143}, &MessageText143, 15, u"horizontal"},
    {{144}, &MessageText144, 15, u"vertikal"},
    {{145}, &MessageText145, 15, u"Durchlauftiefe"},
    {{146}, &MessageText146, 10, u"Tiefe"},
    {{147}, &MessageText147, 15, u"Reinigungstiefe"},
    {{148}, &MessageText148, 10, u"Pause"},
    {{149}, &MessageText149, 10, u"reinigen"},
    {{150}, &MessageText150, 10, u"normal"},
    {{151}, &MessageText151, 15, u"Durchbruch"},
    {{152}, &MessageText152, 10, u"Senden"},
    {{153}, &MessageText153, 30, u"Daten werden gesendet."},
    {{154}, &MessageText154, 15, u"HPGL-Import"},
    {{155}, &MessageText155, 30, u"Konvertiere HPGL-Daten."},
    {{156}, &MessageText156, 30, u"HPGL-Daten werden gelesen."},
    {{157}, &MessageText157, 30, u"Schilddatei|*.bxf"},
    {{158}, &MessageText158, 30, u"Layoutdatei|*.blf"},
    {{159}, &MessageText159, 30, u"Textdatei|*.txt"},
    {{160}, &MessageText160, 30, u"Schrifthöhe : "},
    {{161}, &MessageText161, 30, u"Aktuelle Breite : "},
    {{162}, &MessageText162, 30, u"Ideale Breite : "},
    {{163}, &MessageText163, 30, u"Grundlinie : "},
    {{164}, &MessageText164, 30, u"Schrift : "},
    {{165}, &MessageText165, 30, u"Gravur : "},
    {{166}, &MessageText166, 30, u"normal"},
    {{167}, &MessageText167, 30, u"keine"},
    {{168}, &MessageText168, 30, u"Durchbruch"},
    {{169}, &MessageText169, 20, u"keine Angaben"},
    {{170}, &MessageText170, 20, u"Normal"},
    {{171}, &MessageText171, 20, u"0,- €"},
    {{172}, &MessageText172, 20, u"Kunde : "},
    {{173}, &MessageText173, 20, u"Datum : "},
    {{174}, &MessageText174, 20, u"Material : "},
    {{175}, &MessageText175, 20, u"Preis : "},
    {{176}, &MessageText176, 40, u"Tamberon Job Informationen"},
    {{177}, &MessageText177, 59, nullptr},
    {{181}, &MessageText181, 30, u"Distanz : "},
    {{182}, &MessageText182, 30, u"Winkel : "},
    {{183}, &MessageText183, 30, u"X : "},
    {{184}, &MessageText184, 30, u"Y : "},
    {{187}, &MessageText187, 20, u"Objekttyp"},
    {{188}, &MessageText188, 10, u"X-Pos"},
    {{189}, &MessageText189, 10, u"Y-Pos"},
    {{190}, &MessageText190, 10, u"Drehw."},
    {{191}, &MessageText191, 10, u"Neigew."},
    {{192}, &MessageText192, 10, u"Gravur"},
    {{193}, &MessageText193, 15, u"Bezugsp."},
    {{194}, &MessageText194, 10, u"Foto"},
    {{195}, &MessageText195, 20, u"Oben/Links"},
    {{196}, &MessageText196, 20, u"Oben/Mitte"},
    {{197}, &MessageText197, 20, u"Oben/Rechts"},
    {{198}, &MessageText198, 20, u"Mitte/Links"},
    {{199}, &MessageText199, 20, u"Mitte/Mitte"},
    {{200}, &MessageText200, 20, u"Mitte/Rechts"},
    {{201}, &MessageText201, 20, u"Unten/Links"},
    {{202}, &MessageText202, 20, u"Unten/Mitte"},
    {{203}, &MessageText203, 20, u"Unten/Rechts"},
    {{204}, &MessageText204, 10, u"Art"},
    {{205}, &MessageText205, 10, u"fest"},
    {{206}, &MessageText206, 10, u"variabel"},
    {{207}, &MessageText207, 151, nullptr},
    {{208}, &MessageText208, 59, nullptr},
    {{209}, &MessageText209, 59, nullptr},
    {{210}, &MessageText210, 15, nullptr},
    {{211}, &MessageText211, 10, nullptr},
    {{212}, &MessageText212, 59, nullptr},
    {{213}, &MessageText213, 59, nullptr},
    {{214}, &MessageText214, 59, nullptr},
    {{215}, &MessageText215, 59, nullptr},
    {{216}, &MessageText216, 59, nullptr},
    {{217}, &MessageText217, 15, nullptr},
    {{218}, &MessageText218, 50, nullptr},
    {{219}, &MessageText219, 50, nullptr},
    {{220}, &MessageText220, 50, nullptr},
    {{221}, &MessageText221, 59, nullptr},
    {{222}, &MessageText222, 59, nullptr},
    {{223}, &MessageText223, 151, nullptr},
    {{224}, &MessageText224, 151, nullptr},
    {{225}, &MessageText225, 151, nullptr},
    {{226}, &MessageText226, 59, nullptr},
    {{227}, &MessageText227, 59, nullptr},
    {{228}, &MessageText228, 59, nullptr},
    {{229}, &MessageText229, 59, nullptr},
    {{234}, &MessageText234, 16, nullptr},
    {{235}, &MessageText235, 16, nullptr},
    {{236}, &MessageText236, 16, nullptr},
    {{237}, &MessageText237, 16, nullptr},
    {{238}, &MessageText238, 151, nullptr},
    {{239}, &MessageText239, 151, nullptr},
    {{240}, &MessageText240, 151, nullptr},
    {{241}, &MessageText241, 151, nullptr},
    {{242}, &MessageText242, 16, nullptr},
    {{243}, &MessageText243, 16, nullptr},
    {{244}, &MessageText244, 151, nullptr},
    {{245}, &MessageText245, 16, nullptr},
    {{246}, &MessageText246, 16, nullptr},
    {{247}, &MessageText247, 16, nullptr},
    {{248}, &MessageText248, 16, nullptr},
    {{249}, &MessageText249, 151, nullptr},
    {{250}, &MessageText250, 59, nullptr},
    {{251}, &MessageText251, 151, nullptr},
    {{252}, &MessageText252, 59, nullptr},
    {{253}, &MessageText253, 59, nullptr},
    {{254}, &MessageText254, 59, nullptr},
    {{255}, &MessageText255, 59, nullptr},
    {{256}, &MessageText256, 30, nullptr},
    {{257}, &MessageText257, 30, nullptr},
    {{258}, &MessageText258, 30, nullptr},
    {{259}, &MessageText259, 15, nullptr},
    {{260}, &MessageText260, 15, nullptr},
    {{261}, &MessageText261, 15, nullptr},
    {{262}, &MessageText262, 30, nullptr},
    {{263}, &MessageText263, 151, nullptr},
    {{264}, &MessageText264, 59, nullptr},
    {{265}, &MessageText265, 15, nullptr},
    {{266}, &MessageText266, 15, nullptr},
    {{267}, &MessageText267, 30, nullptr},
    {{268}, &MessageText268, 25, nullptr},
    {{269}, &MessageText269, 25, nullptr},
    {{270}, &MessageText270, 25, nullptr},
    {{278}, &MessageText278, 30, u"Textdatei - Feldbezeichnung|*."},
    {{11041}, &MessageText11041, 10, nullptr},
    {{25500}, &MessageText25500, 30, nullptr},
    {{36510}, &MessageText36510, 100, nullptr},
    {{36511}, &MessageText36511, 100, nullptr},
};

// The start-up values, before any other code of the program runs.
[[maybe_unused]] const bool kDefaultsSet = (resetMessageTexts(), true);

} // namespace

// The span looks into the static table and stays valid for the whole run. The rows are read-only,
// but the string each one points to can still be written through it.
std::span<const MessageTextSlot> messageTextSlots() {
    return kSlots;
}

// Length is counted in UTF-16 units, as QString does, so a character outside the basic plane
// counts as two. A negative limit returns the text whole and a limit of 0 gives an empty string.
QString cutText(const QString& text, int maxLength) {
    if (maxLength < 0 || text.size() <= maxLength) return text;
    qsizetype n = maxLength;
    // If the last unit kept is a high surrogate, its partner is the first one dropped, so it goes
    // too: with a limit of 10 and a pair at units 9 and 10, nine units remain. The test for n > 0
    // keeps a limit of 0 from reading before the start.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

void resetMessageTexts() {
    // Start-up words are copied up to their closing zero and do not pass through cutText, so a new
    // one has to fit its limit by itself. "Rahmenüberschreitung" fills its 20 characters exactly.
    for (const MessageTextSlot& slot : kSlots)
        *slot.text = slot.germanDefault ? QString::fromUtf16(slot.germanDefault) : QString();
    // The titles get words of their own here instead of a cut of 160 and 164: the start-up text
    // "Schrifthöhe : " cut to ten characters would read "Schrifthöh".
    FontColumnTitle = QStringLiteral("Schrift");
    HeightColumnTitle = QStringLiteral("Höhe");
}

} // namespace language

// Each string is overwritten even when the lookup finds nothing, so an id missing from both the
// chosen language and English leaves it empty and the German start-up words do not return. The
// first GetLanguageText call loads the language files if that has not happened yet; after a change
// of language LoadLanguageFiles must run before this, or the old words are fetched again.
void LoadMessageTexts() {
    using namespace language;
    for (const MessageTextSlot& slot : kSlots) {
        QString text = GetLanguageText(slot.ids[0]);
        // Stops at the first 0 or after the third id, since a row with three ids has no 0 to end
        // it. The carriage return is added even beside an empty text, so a joined string with no
        // words found still holds its separators and is not empty.
        for (int i = 1; i < 3 && slot.ids[i] != 0; ++i)
            text += u'\r' + GetLanguageText(slot.ids[i]);
        *slot.text = cutText(text, slot.maxLength);
    }
    // Must follow the loop, which has just refreshed 164 and 160; set before it, the titles would
    // keep the language of the previous load.
    FontColumnTitle = cutText(MessageText164, kColumnTitleLength);
    HeightColumnTitle = cutText(MessageText160, kColumnTitleLength);
}
