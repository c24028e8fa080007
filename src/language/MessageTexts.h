#pragma once
// Texts that the code shows itself (message boxes, unit names, list entries,
// file filters), fetched once per language load. MessageTextN holds language
// text N cut to the limit given beside it; MessageTextA_B holds the texts A to B
// joined by a carriage return. Before the first load each holds its German
// default, or nothing.
#include <QString>
#include <cstdint>
#include <span>

// Looks every message text up again in the current language.
void LoadMessageTexts();

extern QString MessageText1;     // 59 characters
extern QString MessageText2;     // no limit, "Gültige Werte liegen zwischen "
extern QString MessageText3;     // no limit, " und "
extern QString MessageText4;     // no limit, "!"
extern QString MessageText5;     // 151 characters
extern QString MessageText6;     // 59 characters
extern QString MessageText7;     // 59 characters
extern QString MessageText8;     // 151 characters
extern QString MessageText9;     // 59 characters
extern QString MessageText10;    // 151 characters
extern QString MessageText11;    // 59 characters
extern QString MessageText12;    // 59 characters
extern QString MessageText13;    // 59 characters
extern QString MessageText14;    // 59 characters
extern QString MessageText15_16; // 151 characters
extern QString MessageText17;    // 151 characters
extern QString MessageText18;    // 59 characters
extern QString MessageText19;    // 59 characters
extern QString MessageText20;    // no limit, "Fehler Code Nr."
extern QString MessageText21;    // 151 characters
extern QString MessageText22;    // 59 characters
extern QString MessageText23;    // 59 characters
extern QString MessageText24;    // 59 characters
extern QString MessageText25;    // 59 characters
extern QString MessageText26;    // 59 characters
extern QString MessageText27;    // 59 characters
extern QString MessageText28;    // 59 characters
extern QString MessageText29;    // 59 characters
extern QString MessageText30;    // 151 characters
extern QString MessageText31;    // 59 characters
extern QString MessageText32;    // 59 characters
extern QString MessageText33;    // 59 characters
extern QString MessageText34;    // 59 characters
extern QString MessageText35_36; // 151 characters
extern QString MessageText37_38; // 151 characters
extern QString MessageText39_40; // 151 characters
extern QString MessageText41;    // 59 characters
extern QString MessageText42_43; // 151 characters
extern QString MessageText44_46; // 151 characters
extern QString MessageText47;    // 59 characters
extern QString MessageText48;    // 59 characters
extern QString MessageText49;    // 151 characters
extern QString MessageText50;    // 151 characters
extern QString MessageText51;    // 59 characters
extern QString MessageText52;    // 20 characters, "Standard"
extern QString MessageText53;    // 20 characters, "frei"
extern QString MessageText54;    // 20 characters, "Rahmenüberschreitung"
extern QString MessageText55;    // 20 characters, "mm"
extern QString MessageText56;    // 20 characters, "cm"
extern QString MessageText57;    // 20 characters, "Zoll"
extern QString MessageText58;    // 10 characters, "ja"
extern QString MessageText59;    // 10 characters, "nein"
extern QString MessageText60;    // 10 characters, "verändert"
extern QString MessageText61;    // 10 characters, "Normal"
extern QString MessageText62;    // 20 characters, "Alu/Messing"
extern QString MessageText63;    // 20 characters, "Ply"
extern QString MessageText64;    // 20 characters, "Resopal/Acryl"
extern QString MessageText65;    // 20 characters, "sec"
extern QString MessageText66;    // 20 characters, "Dateiname"
extern QString MessageText67;    // 20 characters, "Breite"
extern QString MessageText68;    // 20 characters, "Höhe"
extern QString MessageText69;    // 20 characters, "Pixel"
extern QString MessageText70;    // 20 characters, "&Fertigstellen"
extern QString MessageText71;    // 20 characters, "&Abbrechen"
extern QString MessageText72;    // 20 characters, "Maschine gestopt ..."
extern QString MessageText73;    // 20 characters, "Maschine graviert"
extern QString MessageText74;    // 20 characters, "Maschine bereit ..."
extern QString MessageText75;    // 20 characters, "Rechteck"
extern QString MessageText76;    // 20 characters, "Kreis/Ellipse"
extern QString MessageText77;    // 20 characters, "Polylinie"
extern QString MessageText78;    // 20 characters, "Freihand"
extern QString MessageText79;    // 20 characters, "Text"
extern QString MessageText80;    // 20 characters, "variabler Text"
extern QString MessageText81;    // 20 characters, "Ansicht vergößern"
extern QString MessageText82;    // 20 characters, "Objekte markieren"
extern QString MessageText83;    // 10 characters, "Com 1"
extern QString MessageText84;    // 10 characters, "Com 2"
extern QString MessageText85;    // 10 characters, "Com 3"
extern QString MessageText86;    // 10 characters, "Com 4"
extern QString MessageText87;    // 10 characters, "LPT 1"
extern QString MessageText88;    // 10 characters, "LPT 2"
extern QString MessageText89;    // 10 characters, "LPT 3"
extern QString MessageText90;    // 30 characters, "Unbenannt.bxf"
extern QString MessageText91;    // 30 characters, "Text erstellen"
extern QString MessageText92;    // 30 characters, "variablen Text erstellen"
extern QString MessageText93;    // 30 characters, "Rechteck erstellen"
extern QString MessageText94;    // 30 characters, "Kreis/Ellipse erstellen"
extern QString MessageText95;    // 30 characters, "Text ändern"
extern QString MessageText96;    // 30 characters, "Variabler Text ändern"
extern QString MessageText97;    // 30 characters, "Gruppe ändern"
extern QString MessageText98;    // 30 characters, "Rechteck ändern"
extern QString MessageText99;    // 30 characters, "Polylinie ändern"
extern QString MessageText100;   // 30 characters, "Kreis/Ellipse ändern"
extern QString MessageText101;   // 30 characters, "Bitmap ändern"
extern QString MessageText102;   // 30 characters, "Keine Schriften gefunden!"
extern QString MessageText103;   // 20 characters, "neues Schild"
extern QString MessageText104;   // 20 characters, "Brei&te:"
extern QString MessageText105;   // 20 characters, "Höh&e:"
extern QString MessageText106;   // 20 characters, "Distanz &X:"
extern QString MessageText107;   // 20 characters, "Distanz &Y:"
extern QString MessageText108;   // 10 characters, "Nummer"
extern QString MessageText109;   // 10 characters, "Text"
extern QString MessageText110;   // 10 characters, "Breite"
extern QString MessageText111;   // 10 characters, "Hoehe"
extern QString MessageText112;   // 10 characters, "X-Achse"
extern QString MessageText113;   // 10 characters, "Y-Achse"
extern QString MessageText114;   // 10 characters, "Bezug"
extern QString MessageText115;   // 15 characters, "Ausrichtung"
extern QString MessageText116;   // 10 characters, "Drehung"
extern QString MessageText117;   // 10 characters, "Neigung"
extern QString MessageText118;   // 10 characters, "Spiegeln"
extern QString MessageText119;   // 10 characters, "Radius"
extern QString MessageText120;   // 10 characters, "X-Mitte"
extern QString MessageText121;   // 10 characters, "Y-Mitte"
extern QString MessageText122;   // 10 characters, "Start"
extern QString MessageText123;   // 10 characters, "Ende"
extern QString MessageText124;   // 15 characters, "Krümmung"
extern QString MessageText125;   // 15 characters, "ObenLinks"
extern QString MessageText126;   // 15 characters, "ObenMitte"
extern QString MessageText127;   // 15 characters, "ObenRechts"
extern QString MessageText128;   // 15 characters, "MitteLinks"
extern QString MessageText129;   // 15 characters, "Mitte"
extern QString MessageText130;   // 15 characters, "MitteRechts"
extern QString MessageText131;   // 15 characters, "UntenLinks"
extern QString MessageText132;   // 15 characters, "UntenMitte"
extern QString MessageText133;   // 15 characters, "UntenRechts"
extern QString MessageText134;   // 15 characters, "linksbündig"
extern QString MessageText135;   // 15 characters, "zentriert"
extern QString MessageText136;   // 15 characters, "rechtsbündig"
extern QString MessageText137;   // 15 characters, "Block"
extern QString MessageText138;   // 30 characters, "Kein Textobjekt vorhanden!"
extern QString MessageText139;   // 15 characters, "Anpassung"
extern QString MessageText140;   // 10 characters, "voll"
extern QString MessageText141;   // 10 characters, "teilweise"
extern QString MessageText142;   // 10 characters, "keine"
extern QString MessageText143;   // 15 characters, "horizontal"
extern QString MessageText144;   // 15 characters, "vertikal"
extern QString MessageText145;   // 15 characters, "Durchlauftiefe"
extern QString MessageText146;   // 10 characters, "Tiefe"
extern QString MessageText147;   // 15 characters, "Reinigungstiefe"
extern QString MessageText148;   // 10 characters, "Pause"
extern QString MessageText149;   // 10 characters, "reinigen"
extern QString MessageText150;   // 10 characters, "normal"
extern QString MessageText151;   // 15 characters, "Durchbruch"
extern QString MessageText152;   // 10 characters, "Senden"
extern QString MessageText153;   // 30 characters, "Daten werden gesendet."
extern QString MessageText154;   // 15 characters, "HPGL-Import"
extern QString MessageText155;   // 30 characters, "Konvertiere HPGL-Daten."
extern QString MessageText156;   // 30 characters, "HPGL-Daten werden gelesen."
extern QString MessageText157;   // 30 characters, "Schilddatei|*.bxf"
extern QString MessageText158;   // 30 characters, "Layoutdatei|*.blf"
extern QString MessageText159;   // 30 characters, "Textdatei|*.txt"
extern QString MessageText160;   // 30 characters, "Schrifthöhe : "
extern QString MessageText161;   // 30 characters, "Aktuelle Breite : "
extern QString MessageText162;   // 30 characters, "Ideale Breite : "
extern QString MessageText163;   // 30 characters, "Grundlinie : "
extern QString MessageText164;   // 30 characters, "Schrift : "
extern QString MessageText165;   // 30 characters, "Gravur : "
extern QString MessageText166;   // 30 characters, "normal"
extern QString MessageText167;   // 30 characters, "keine"
extern QString MessageText168;   // 30 characters, "Durchbruch"
extern QString MessageText169;   // 20 characters, "keine Angaben"
extern QString MessageText170;   // 20 characters, "Normal"
extern QString MessageText171;   // 20 characters, "0,- €"
extern QString MessageText172;   // 20 characters, "Kunde : "
extern QString MessageText173;   // 20 characters, "Datum : "
extern QString MessageText174;   // 20 characters, "Material : "
extern QString MessageText175;   // 20 characters, "Preis : "
extern QString MessageText176;   // 40 characters, "Tamberon Job Informationen"
extern QString MessageText177;   // 59 characters
extern QString MessageText181;   // 30 characters, "Distanz : "
extern QString MessageText182;   // 30 characters, "Winkel : "
extern QString MessageText183;   // 30 characters, "X : "
extern QString MessageText184;   // 30 characters, "Y : "
extern QString MessageText187;   // 20 characters, "Objekttyp"
extern QString MessageText188;   // 10 characters, "X-Pos"
extern QString MessageText189;   // 10 characters, "Y-Pos"
extern QString MessageText190;   // 10 characters, "Drehw."
extern QString MessageText191;   // 10 characters, "Neigew."
extern QString MessageText192;   // 10 characters, "Gravur"
extern QString MessageText193;   // 15 characters, "Bezugsp."
extern QString MessageText194;   // 10 characters, "Foto"
extern QString MessageText195;   // 20 characters, "Oben/Links"
extern QString MessageText196;   // 20 characters, "Oben/Mitte"
extern QString MessageText197;   // 20 characters, "Oben/Rechts"
extern QString MessageText198;   // 20 characters, "Mitte/Links"
extern QString MessageText199;   // 20 characters, "Mitte/Mitte"
extern QString MessageText200;   // 20 characters, "Mitte/Rechts"
extern QString MessageText201;   // 20 characters, "Unten/Links"
extern QString MessageText202;   // 20 characters, "Unten/Mitte"
extern QString MessageText203;   // 20 characters, "Unten/Rechts"
extern QString MessageText204;   // 10 characters, "Art"
extern QString MessageText205;   // 10 characters, "fest"
extern QString MessageText206;   // 10 characters, "variabel"
extern QString MessageText207;   // 151 characters
extern QString MessageText208;   // 59 characters
extern QString MessageText209;   // 59 characters
extern QString MessageText210;   // 15 characters
extern QString MessageText211;   // 10 characters
extern QString MessageText212;   // 59 characters
extern QString MessageText213;   // 59 characters
extern QString MessageText214;   // 59 characters
extern QString MessageText215;   // 59 characters
extern QString MessageText216;   // 59 characters
extern QString MessageText217;   // 15 characters
extern QString MessageText218;   // 50 characters
extern QString MessageText219;   // 50 characters
extern QString MessageText220;   // 50 characters
extern QString MessageText221;   // 59 characters
extern QString MessageText222;   // 59 characters
extern QString MessageText223;   // 151 characters
extern QString MessageText224;   // 151 characters
extern QString MessageText225;   // 151 characters
extern QString MessageText226;   // 59 characters
extern QString MessageText227;   // 59 characters
extern QString MessageText228;   // 59 characters
extern QString MessageText229;   // 59 characters
extern QString MessageText234;   // 16 characters
extern QString MessageText235;   // 16 characters
extern QString MessageText236;   // 16 characters
extern QString MessageText237;   // 16 characters
extern QString MessageText238;   // 151 characters
extern QString MessageText239;   // 151 characters
extern QString MessageText240;   // 151 characters
extern QString MessageText241;   // 151 characters
extern QString MessageText242;   // 16 characters
extern QString MessageText243;   // 16 characters
extern QString MessageText244;   // 151 characters
extern QString MessageText245;   // 16 characters
extern QString MessageText246;   // 16 characters
extern QString MessageText247;   // 16 characters
extern QString MessageText248;   // 16 characters
extern QString MessageText249;   // 151 characters
extern QString MessageText250;   // 59 characters
extern QString MessageText251;   // 151 characters
extern QString MessageText252;   // 59 characters
extern QString MessageText253;   // 59 characters
extern QString MessageText254;   // 59 characters
extern QString MessageText255;   // 59 characters
extern QString MessageText256;   // 30 characters
extern QString MessageText257;   // 30 characters
extern QString MessageText258;   // 30 characters
extern QString MessageText259;   // 15 characters
extern QString MessageText260;   // 15 characters
extern QString MessageText261;   // 15 characters
extern QString MessageText262;   // 30 characters
extern QString MessageText263;   // 151 characters
extern QString MessageText264;   // 59 characters
extern QString MessageText265;   // 15 characters
extern QString MessageText266;   // 15 characters
extern QString MessageText267;   // 30 characters
extern QString MessageText268;   // 25 characters
extern QString MessageText269;   // 25 characters
extern QString MessageText270;   // 25 characters
extern QString MessageText278;   // 30 characters, "Textdatei - Feldbezeichnung|*."
extern QString MessageText11041; // 10 characters
extern QString MessageText25500; // 30 characters
extern QString MessageText36510; // 100 characters
extern QString MessageText36511; // 100 characters

// Column titles of the text grids: text 164 and text 160 cut to 10 characters.
extern QString FontColumnTitle;   // 10 characters, "Schrift"
extern QString HeightColumnTitle; // 10 characters, "Höhe"

namespace language {

struct MessageTextSlot {
    uint32_t ids[3];               // the ids joined into the text, 0 where unused
    QString* text;                 // the variable
    int maxLength;                 // characters; -1 without a limit
    const char16_t* germanDefault; // nullptr: empty before the first load
};

std::span<const MessageTextSlot> messageTextSlots();

// Every variable back to its start-up value.
void resetMessageTexts();

// text cut to maxLength characters (never inside a surrogate pair); -1 keeps it whole.
QString cutText(const QString& text, int maxLength);

} // namespace language
