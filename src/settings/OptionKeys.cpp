/*
 * Describes the program options as two tables of keys, each entry holding one function that reads
 * an INI entry into a field and one that writes the field back. Small builder templates make the
 * entries for numbers, flags, texts, scaled factors, mapped numbers and bit words, so that the
 * tables themselves are little more than section, key, field and default. beforeFolders and
 * afterFolders build the tables, and the two public functions build each at its first use and then
 * return the same one. Code that walks a table must expect an entry without a writer, as NEWDLG
 * has none.
 */
#include "settings/OptionKeys.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {

using core::IniFile;

// A field of the options, for const and non-const access alike.
#define FIELD(name)                                                                                          \
    [](auto& o) -> auto& {                                                                                   \
        return o.name;                                                                                       \
    }

// The plain type of the field that an accessor made by FIELD refers to, without reference and
// const. The builders cast to it, so one template serves fields of different width.
template <typename Ref> using FieldType = std::remove_cvref_t<std::invoke_result_t<Ref, TProgramOption&>>;

// int, int as byte and int as 16-bit: the higher bits are dropped.
template <typename Ref> OptionKey intKey(QString s, QString k, Ref ref, int def) {
    // Both functions capture by value, because the table lives on long after the builder's
    // arguments are gone. The cast decides what a field can hold: for a byte field a stored 300
    // becomes 44, and the next write puts 44 into the file.
    return {
        [=](TProgramOption& o, const IniFile& ini) { ref(o) = FieldType<Ref>(ini.readInteger(s, k, def)); },
        [=](const TProgramOption& o, IniFile& ini) { ini.writeInteger(s, k, int(ref(o))); }};
}

// def counts only when reading. The writer does not compare with it, so a value equal to the
// default is written out too, and a later change of the default does not reach files that already
// have the key. The same holds for the integer and string keys.
template <typename Ref> OptionKey boolKey(QString s, QString k, Ref ref, bool def) {
    return {[=](TProgramOption& o, const IniFile& ini) { ref(o) = ini.readBool(s, k, def); },
            [=](const TProgramOption& o, IniFile& ini) { ini.writeBool(s, k, ref(o)); }};
}

// The text goes to the file as it is, without quoting. A text whose outer blanks matter, such as "
// | ", belongs in acuteKey.
template <typename Ref> OptionKey stringKey(QString s, QString k, Ref ref, QString def = QString()) {
    return {[=](TProgramOption& o, const IniFile& ini) { ref(o) = ini.readString(s, k, def); },
            [=](const TProgramOption& o, IniFile& ini) { ini.writeString(s, k, ref(o)); }};
}

// Strings that keep their outer blanks between two "´".
template <typename Ref> OptionKey acuteKey(QString s, QString k, Ref ref, QString def) {
    // The default is quoted as well, because the result of readString passes through unquoteAcute
    // whether it came from the file or from def. Both directions must use the same pair of
    // functions, or the quotes would end up in the field.
    return {[=](TProgramOption& o, const IniFile& ini) {
                ref(o) = core::unquoteAcute(ini.readString(s, k, core::quoteAcute(def)));
            },
            [=](const TProgramOption& o, IniFile& ini) { ini.writeString(s, k, core::quoteAcute(ref(o))); }};
}

// A Real48 factor stored as a whole number times scale.
template <typename Ref> OptionKey factorKey(QString s, QString k, Ref ref, int def, double scale) {
    // def is in the unit of the file, not of the field: with scale 100 a default of 100 is 1.0 in
    // memory, with scale 10000 a default of 5000 is 0.5. The scale is a double so that the
    // division keeps the fraction.
    return {[=](TProgramOption& o, const IniFile& ini) {
                ref(o) = core::roundToReal48(ini.readInteger(s, k, def) / scale);
            },
            [=](const TProgramOption& o, IniFile& ini) {
                // Rounding is needed because a binary factor seldom holds a decimal fraction
                // exactly. 0.1 times 10000 may come out slightly below 1000, and cutting it off
                // would store 999, one less after a mere load and save.
                ini.writeInteger(s, k, core::roundHalfEven(ref(o) * scale));
            }};
}

// A number of the file that stands for another in memory; an unknown number
// read leaves the field, an unknown value in memory writes nothing.
struct Mapping {
    // The number as it stands in the INI file; the default given to mappedKey is of this kind too.
    int file;
    // The number the field holds. For ETYPE the file's 2 is 1 in memory and the file's 3 is 3, so
    // the two sides cannot be converted by a fixed offset.
    int memory;
};
template <typename Ref>
OptionKey mappedKey(QString s, QString k, Ref ref, int def, std::initializer_list<Mapping> list) {
    // Copied into a vector because the array behind an initializer_list ends with the call,
    // whereas the functions below keep using the pairs.
    std::vector<Mapping> map(list);
    return {[=](TProgramOption& o, const IniFile& ini) {
                // The default takes the same way through the pairs as a number from the file: a
                // missing ETYPE gives 2, which is stored as 1. A default that is not in the list
                // would leave the field as it was. The search does not stop at a match, so with a
                // file number listed twice the last pair would win.
                const int n = ini.readInteger(s, k, def);
                for (const Mapping& m : map)
                    if (m.file == n) ref(o) = FieldType<Ref>(m.memory);
            },
            [=](const TProgramOption& o, IniFile& ini) {
                // Here the first matching pair wins. Reading and writing agree only as long as
                // both the file numbers and the memory numbers of a list are unique.
                for (const Mapping& m : map)
                    if (m.memory == int(ref(o))) {
                        ini.writeInteger(s, k, m.file);
                        // Ends the search after one write, so that a further pair with the same
                        // memory number cannot overwrite the entry.
                        return;
                    }
            }};
}

// Bits of one flag word, one bool key each; the word is cleared before reading.
struct FlagBit {
    // Only the pointer is copied into the table, so the text must live as long as the program, as
    // a string literal does.
    const char* key;
    // A mask, not a bit position: it is combined with the word directly.
    unsigned bit;
    // State of the bit when the key is absent. With none of the text flag keys present, the word
    // gets the five bits whose default is true, among them TextXCenter and TextYCenter.
    bool def;
};
template <typename Ref> OptionKey flagKeys(QString s, Ref ref, std::initializer_list<FlagBit> list) {
    std::vector<FlagBit> bits(list);
    return {[=](TProgramOption& o, const IniFile& ini) {
                // The word is put together in a local variable of the field's type. Each mask is
                // cast to that type, so it has to fit the field: in a byte field a mask of 256
                // would become 0 and its key would have no effect.
                auto word = FieldType<Ref>(0);
                for (const FlagBit& b : bits)
                    if (ini.readBool(s, QLatin1String(b.key), b.def)) word |= FieldType<Ref>(b.bit);
                // Replaces the field as a whole. A bit that has no key in the list is therefore
                // lost by reading, and a new flag needs its entry here to survive a save and a
                // load.
                ref(o) = word;
            },
            [=](const TProgramOption& o, IniFile& ini) {
                // Cleared bits are written too, as false. If they were left out, an earlier true
                // would stay in the file, or a default of true would set the bit again at the next
                // load.
                for (const FlagBit& b : bits)
                    ini.writeBool(s, QLatin1String(b.key), (ref(o) & b.bit) != 0);
            }};
}

// Builds the first table in two portions, which are joined at the end. The folders DirProgram and
// DirAutoJob have no entry in this table or in the second one.
std::vector<OptionKey> beforeFolders() {
    const QString P = QStringLiteral("PROGRAM");
    const QString C = QStringLiteral("COLOR");
    const QString O = QStringLiteral("OBJDEF");
    // Key texts are the file format: an entry is found again only under the same section and key,
    // so renaming one leaves existing values unread. Colour defaults are decimal; NOENGRAVE's
    // 12632256 is 0xC0C0C0 and BREACH's 8388608 is 0x800000, the same values connectModelToOptions
    // answers without options. PLATETYPE maps each number to itself, which still has a purpose: a
    // stored 4 is ignored, where intKey would take it over.
    std::vector<OptionKey> t = {
        // [PROGRAM]
        intKey(P, "RESOLUTION", FIELD(Resolution), 2),
        intKey(P, "MSYSTEM", FIELD(MSystem), 1),
        boolKey(P, "NOFILLMODE", FIELD(NoFillMode), false),
        boolKey(P, "TOOLSIM", FIELD(ToolSim), false),
        boolKey(P, "SHOWTEXTFRAMES", FIELD(ShowTextFrames), true),
        intKey(P, "XORIGIN", FIELD(XOrigin), 0),
        intKey(P, "YORIGIN", FIELD(YOrigin), 0),
        intKey(P, "SXPOS", FIELD(SXPos), 0),
        intKey(P, "SYPOS", FIELD(SYPos), 0),
        boolKey(P, "USEST", FIELD(UseSt), false),
        boolKey(P, "RELATIV", FIELD(Relativ), true),
        intKey(P, "GRIDXSIZE", FIELD(GridXSize), 500),
        intKey(P, "GRIDYSIZE", FIELD(GridYSize), 500),
        boolKey(P, "USEGRID", FIELD(UseGrid), false),
        boolKey(P, "SHOWGRID", FIELD(ShowGrid), true),
        // Written only by SaveNewDialogFlag.
        {[=](TProgramOption& o, const IniFile& ini) { o.NewDlg = ini.readBool(P, "NEWDLG", true); }, {}},
        intKey(P, "SSTEPX", FIELD(SStepX), 100),
        intKey(P, "SSTEPY", FIELD(SStepY), 100),
        intKey(P, "LSTEPX", FIELD(LStepX), 500),
        intKey(P, "LSTEPY", FIELD(LStepY), 500),
        intKey(P, "TOOLWINX", FIELD(ToolWinX), 40),
        intKey(P, "TOOLWINY", FIELD(ToolWinY), 40),
        intKey(P, "OBJPROPWINX", FIELD(ObjPropWinX), 40),
        intKey(P, "OBJPROPWINY", FIELD(ObjPropWinY), 90),
        boolKey(P, "SHOWTOOLWIN", FIELD(ShowToolWin), true),
        boolKey(P, "SHOWOBJPROPWIN", FIELD(ShowObjPropWin), true),
        boolKey(P, "TOOLWINUP", FIELD(ToolWinUp), false),
        boolKey(P, "OBJPROPWINUP", FIELD(ObjPropWinUp), false),
        acuteKey(P, "DIVSTRING", FIELD(DivString), QStringLiteral(" | ")),
        acuteKey(P, "VARTEXTDIV", FIELD(VarTextDiv), QStringLiteral("#")),
        // Swedish has the number 8.
        {[=](TProgramOption& o, const IniFile& ini) {
             // The file holds a language number and the options an index, and the two need not
             // agree, so neither may be used in place of the other. A missing key counts as number
             // 1.
             const int index = languageIndexOfNumber(ini.readInteger(P, "LANGUAGE", 1));
             // The test has to come before the cast, since a negative result would turn into a
             // large byte value. An unknown number leaves Language as it was.
             if (index >= 0) o.Language = uint8_t(index);
         },
         [=](const TProgramOption& o, IniFile& ini) {
             // The way back from index to number. An index without a number writes nothing, so the
             // entry already in the file is kept.
             const int number = languageNumberOfIndex(o.Language);
             if (number >= 0) ini.writeInteger(P, "LANGUAGE", number);
         }},
        boolKey(P, "USEDYNAMICROLLUP", FIELD(UseDynamicRollup), false),
        intKey(P, "DYNAMICROLLUPDELAY", FIELD(DynamicRollupDelay), 700),
        intKey(P, "CHARSET", FIELD(Charset), 0),
        boolKey(P, "USEPLATEMARGIN", FIELD(UsePlateMargin), true),
        boolKey(P, "SHOWPRINTERSETTINGS", FIELD(ShowPrinterSettings), false),
        boolKey(P, "USEBACKGROUNDPRINT", FIELD(UseBackgroundPrint), false),
        boolKey(P, "USEPRINTPAGESIZE", FIELD(UsePrintPageSize), false),
        boolKey(P, "ADJUSTMATERIALSIZETOPLATESIZE", FIELD(AdjustMaterialSizeToPlateSize), false),
        boolKey(P, "SHOWMATERIALLAYOUTSETUP", FIELD(ShowMaterialLayoutSetup), true),
        boolKey(P, "RESETPRINTCOUNTERONDELETE", FIELD(ResetPrintCounterOnDelete), false),
        boolKey(P, "RESETPRINTCOUNTERONPRINT", FIELD(ResetPrintCounterOnPrint), false),
        boolKey(P, "RESETPRINTCOUNTERONDATECHANGE", FIELD(ResetPrintCounterOnDateChange), false),
        stringKey(P, "RESETPRINTCOUNTERLASTDATE", FIELD(ResetPrintCounterLastDate)),
        boolKey(P, "RESETNOOFCOPIES", FIELD(ResetNoOfCopies), true),
        boolKey(P, "USECURRENTDIR", FIELD(UseCurrentDir), false),
        boolKey(P, "RIGHTTOLEFT", FIELD(RightToLeft), false),
        boolKey(P, "MACHINEBUFFEREDMULTIPLE", FIELD(MachineBufferedMultiple), false),
        boolKey(P, "VERTCONDENSING", FIELD(VertCondensing), false),
        boolKey(P, "MANKERNING", FIELD(ManKerning), true),
        boolKey(P, "SELFKERN", FIELD(SelfKern), true),
        boolKey(P, "FONTPACK", FIELD(FontPack), false),
        boolKey(P, "USEAUTOZ", FIELD(UseAutoZ), true),
        intKey(P, "VARPAGESIZECORR", FIELD(VarPageSizeCorr), 500),
        boolKey(P, "SAVEJOBONPRINTING", FIELD(SaveJobOnPrinting), false),
        boolKey(P, "SAVEBACKUP", FIELD(SaveBackup), true),
        intKey(P, "RULERORIGN", FIELD(RulerOrign), 1),
        intKey(P, "GRIDPOINTSIZE", FIELD(GridPointSize), 0),
        boolKey(P, "SAVEAS186", FIELD(SaveAs186), false),

        // [COLOR]
        intKey(C, "SURFACE", FIELD(SurfaceColor), 16777215),
        intKey(C, "SUBSTRATE", FIELD(SubstrateColor), 0),
        intKey(C, "BREACH", FIELD(BreachColor), 8388608),
        intKey(C, "NOENGRAVE", FIELD(NoEngraveColor), 12632256),
        intKey(C, "PROGRAM", FIELD(ProgramColor), 255),
        intKey(C, "MATERIALTYPE", FIELD(MaterialType), 1),
        intKey(C, "MATERIALCOLOR", FIELD(MaterialColor), 1),
        intKey(C, "MENUECOLOR", FIELD(MenueColor), kColorButtonFace),
        intKey(C, "WORKSPACECOLOR", FIELD(WorkspaceColor), 16777215),
        intKey(C, "TOOLBARCOLOR", FIELD(ToolbarColor), kColorButtonFace),

        // [OBJDEF]
        intKey(O, "PLATEHEIGHT", FIELD(PlateHeight), 10000),
        intKey(O, "PLATEWIDTH", FIELD(PlateWidth), 10000),
        intKey(O, "REFPOINT", FIELD(RefPoint), 5),
        mappedKey(O, "PLATETYPE", FIELD(PlateType), 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}),
        mappedKey(O, "ETYPE", FIELD(EngraveType), 2, {{1, 0}, {2, 1}, {3, 3}}),
        intKey(O, "IANG", FIELD(IAng), 0),
        intKey(O, "RANG", FIELD(RAng), 0),
        boolKey(O, "ENGBOR", FIELD(EngBor), false),
        intKey(O, "BORALLOWANCE", FIELD(BorAllowance), 0),
        intKey(O, "ENGBORCOLOR", FIELD(EngBorColor), 0),
        intKey(O, "ENGBORTOLSIZE", FIELD(EngBorTolSize), 100),
        intKey(O, "BORDERRADIUS", FIELD(BorderRadius), 0),
        intKey(O, "CURVERESOLUTION", FIELD(CurveResolution), 5),
        boolKey(O, "USETT", FIELD(UseTT), false),
        stringKey(O, "FONT", FIELD(Font), QStringLiteral("Norm West 1L (1451-3).EF2")),
        intKey(O, "FILLLINES", FIELD(FillLines), 0),
        intKey(O, "FONTSIZE", FIELD(FontSize), 600),
        intKey(O, "LINEDIST", FIELD(LineDist), 150),
        intKey(O, "CHARDISTANCE", FIELD(CharDistance), 100),
        mappedKey(O, "CONDENSING", FIELD(Condensing), 1, {{1, 0}, {2, 1}, {3, 2}}),
        factorKey(O, "IDEALWIDTH", FIELD(IdealWidth), 100, 100.0),
        flagKeys(O, FIELD(FontStyle),
                 {{"BOLD", FontStyleBold, false},
                  {"UNDERLINE", FontStyleUnderline, false},
                  {"ITALIC", FontStyleItalic, false}}),
        flagKeys(O, FIELD(TextFlags),
                 {{"TWHORSTRETCH", TextHorStretch, false},
                  {"TWVERSTRETCH", TextVerStretch, true},
                  {"TWHORLIMIT", TextHorLimit, true},
                  {"TWVERLIMIT", TextVerLimit, true},
                  {"TWXCENTER", TextXCenter, true},
                  {"TWYCENTER", TextYCenter, true},
                  {"TWXLEFT", TextXLeft, false},
                  {"TWXRIGHT", TextXRight, false},
                  {"TWYTOP", TextYTop, false},
                  {"TWYBOTTOM", TextYBottom, false},
                  {"TWPROPHORLIMIT", TextPropHorLimit, false}}),
        intKey(O, "DMLEFT", FIELD(DMLeft), 0),
        intKey(O, "DMRight", FIELD(DMRight), 0),
        intKey(O, "DMTop", FIELD(DMTop), 0),
        intKey(O, "DMBottom", FIELD(DMBottom), 0),
        intKey(O, "MARGINEDITTYPE", FIELD(MarginEditType), 2),
        intKey(O, "MEQUAL", FIELD(MEqual), 30),
        intKey(O, "MWIDTHPERCENT", FIELD(MWidthPercent), 1000),
        intKey(O, "MHEIGHTPERCENT", FIELD(MHeightPercent), 1000),
        factorKey(O, "UPCHARSIZE", FIELD(UpCharSize), 5000, 10000.0),
        factorKey(O, "UPCHARPOS", FIELD(UpCharPos), 5000, 10000.0),
        factorKey(O, "DOWNCHARSIZE", FIELD(DownCharSize), 5000, 10000.0),
        factorKey(O, "DOWNCHARPOS", FIELD(DownCharPos), 5000, 10000.0),
        factorKey(O, "UNDERLINEPOS", FIELD(UnderlinePos), 1000, 10000.0),
    };

    const QString L = QStringLiteral("LAYOUT");
    const QString G = QStringLiteral("GGIS");
    const QString D = QStringLiteral("Drill Wizard");
    const QString X = QStringLiteral("Other");
    const QString R = QStringLiteral("PRINTER");
    // The second portion of the same table, from [LAYOUT] to [BORDERLINEWIDTH]. HANDSHAKE and
    // PARITY of [GGIS] count from 1 in the file and from 0 in memory: with no entry the default 1
    // is read and the field becomes 0. Odd spellings among the key texts belong to the file format
    // and have to stay.
    std::vector<OptionKey> more = {
        intKey(L, "TXTPERA", FIELD(TxtPerA), 45),
        intKey(L, "NUMLINES", FIELD(NumLines), 5),
        intKey(L, "NUMCOL", FIELD(NumCol), 1),
        intKey(L, "FLINE", FIELD(FLine), 0),
        intKey(L, "TLINE", FIELD(TLine), 0),
        intKey(L, "TBMULTIPLIER", FIELD(TBMultiplier), 180),
        intKey(L, "TBOFFSET", FIELD(TBOffset), 0),
        intKey(L, "LRMARGIN", FIELD(LRMargin), 5),
        intKey(L, "ELOPTION", FIELD(ELOption), 0),
        intKey(L, "ELFACTOR", FIELD(ELFactor), 10000),

        mappedKey(G, "HANDSHAKE", FIELD(GgisHandshake), 1, {{1, 0}, {2, 1}}),
        mappedKey(G, "PARITY", FIELD(GgisParity), 1, {{1, 0}, {2, 1}, {3, 2}}),

        intKey(D, "DrillType", FIELD(DrillType), 1),
        intKey(D, "DrillLayout", FIELD(DrillLayout), 1),
        intKey(D, "DrillDistance", FIELD(DrillDistance), 500),
        intKey(D, "DrillMeas", FIELD(DrillMeas), 100),
        intKey(D, "DrillCutter", FIELD(DrillCutter), 32),

        intKey(X, "MachinePrice", FIELD(MachinePrice), 6000),
        intKey(X, "CutterPrice", FIELD(CutterPrice), 1500),
        intKey(X, "MaterialPrice", FIELD(MaterialPrice), 0),
        boolKey(X, "ShowPrice", FIELD(ShowPrice), true),
        intKey(X, "HPGLFactor", FIELD(HPGLFactor), 2540),
        boolKey(X, "OptimzeBMP", FIELD(OptimzeBMP), true),
        intKey(X, "HatchOverlap", FIELD(HatchOverlap), 75),
        intKey(X, "HatchOptimize", FIELD(HatchOptimize), 200),

        boolKey(R, "SetPaperSize", FIELD(SetPaperSize), false),
        boolKey(R, "UseCABPrintSpec", FIELD(UseCABPrintSpec), false),
        boolKey(R, "UseCABBorderCorr", FIELD(UseCABBorderCorr), false),
        intKey(R, "CABBorderXCorr", FIELD(CABBorderXCorr), 200),
        boolKey(R, "UsePrinterBorder", FIELD(UsePrinterBorder), false),
        boolKey(R, "UseKT2PrinterSettings", FIELD(UseKT2PrinterSettings), true),

        boolKey("LAYOUTMODE", "UseTextList", FIELD(UseTextList), false),
        stringKey("LAYOUTMODE", "DISPLAYUNICODE", FIELD(DisplayUnicode), QStringLiteral("MS Sans Serif")),

        intKey("COLORPROP", "BORDERCOL", FIELD(BorderCol), 0),
        intKey("COLORPROP", "FILLCOL", FIELD(FillCol), 0),
        boolKey("COLORPROP", "USEBORDERCOL", FIELD(UseBorderCol), false),
        boolKey("COLORPROP", "USEFILLCOL", FIELD(UseFillCol), false),

        intKey("IMPORT", "WMFRESOLUTION", FIELD(WmfResolution), 10),
        boolKey("IMPORT", "IMPORTWMFASBMP", FIELD(ImportWmfAsBmp), true),
        boolKey("IMPORT", "SCALEVARGRAFIKIMPORT", FIELD(ScaleVarGrafikImport), true),
        boolKey("IMPORT", "SCALEVARGRAFIKMAX", FIELD(ScaleVarGrafikMax), false),

        boolKey("LASERCONTROL", "USEPROTOCOLFILE", FIELD(UseProtocolFile), false),
        intKey("LASERCONTROL", "LASERSTEPRES", FIELD(LaserStepRes), 40),

        boolKey("MACHINE", "UseAdvancedMachineCommands", FIELD(UseAdvancedMachineCommands), false),

        intKey("BORDERLINEWIDTH", "BorderThineLineWidth", FIELD(BorderThineLineWidth), 100),
        intKey("BORDERLINEWIDTH", "BorderMiddleLineWidth", FIELD(BorderMiddleLineWidth), 250),
        intKey("BORDERLINEWIDTH", "BorderThickLineWidth", FIELD(BorderThickLineWidth), 500),
    };
    // The entries are moved, since more is not needed afterwards, and they follow those of the
    // first portion in unchanged order.
    for (auto& k : more)
        t.push_back(std::move(k));
    return t;
}

// Builds the second table with the same builders, from [CONVERTTEXT] to [KT2]. The keys here are
// plain numbers, flags and texts; none is scaled or mapped, so a number in the file is the number
// in memory as far as the field can hold it.
std::vector<OptionKey> afterFolders() {
    const QString G = QStringLiteral("GCODE");
    const QString B = QStringLiteral("BARCODEMODUL");
    const QString M = QStringLiteral("MODULEPRINTING");
    const QString A = QStringLiteral("AUTOJOB");
    const QString D = QStringLiteral("DIMENSIONING");
    // FIELD also accepts a path to a nested member: AutoJobSerialPort.Port becomes
    // o.AutoJobSerialPort.Port. The serial port settings are texts throughout, "9600" included,
    // and are taken over without a check, so whoever opens the port has to interpret them. PARITY
    // is a letter here, unlike the mapped number of the same key name in [GGIS].
    return {
        intKey("CONVERTTEXT", "OPTION", FIELD(ConvertTextOption), 0),
        intKey("CONVERTTEXT", "POSITION", FIELD(ConvertTextPosition), 0),
        boolKey("TEXTIMPORT", "REMOVEQUOTE", FIELD(RemoveQuote), false),

        intKey(G, "GCODETABLEWIDTH", FIELD(GCodeTableWidth), 10000),
        intKey(G, "GCODETABLEHEIGHT", FIELD(GCodeTableHeight), 10000),
        intKey(G, "GCODECOOR", FIELD(GCodeCoor), 1),
        intKey(G, "GCODETOOLCHANGEMODE", FIELD(GCodeToolChangeMode), 0),
        boolKey(G, "GCODECOOLING", FIELD(GCodeCooling), false),
        boolKey(G, "GCODESPRAYCOOLING", FIELD(GCodeSprayCooling), false),
        boolKey(G, "GCODESWARFREMOVAL", FIELD(GCodeSwarfRemoval), false),
        boolKey(G, "GCODEMOVEXYFIRST", FIELD(GCodeMoveXYFirst), false),

        intKey(B, "VERSION", FIELD(BarcodeVersion), 1),
        boolKey(B, "STRETCHALWAYS", FIELD(BarcodeStretchAlways), true),
        boolKey(B, "CLEARSPACESFROMBARCODE", FIELD(BarcodeClearSpaces), true),
        boolKey(B, "VIEWBARCODECHECKSUM", FIELD(BarcodeViewChecksum), false),

        boolKey(M, "LINEATSTART", FIELD(ModuleLineAtStart), false),
        boolKey(M, "CENTERLINE", FIELD(ModuleCenterLine), true),
        boolKey(M, "LINEATEND", FIELD(ModuleLineAtEnd), false),
        intKey(M, "LINETHICKNESS", FIELD(ModuleLineThickness), 100),
        intKey(M, "LINEHEIGHT", FIELD(ModuleLineHeight), 100),

        boolKey(A, "CREATEPROTOCOLFILE", FIELD(AutoJobCreateProtocolFile), false),
        boolKey(A, "CREATEJOBFILE", FIELD(AutoJobCreateJobFile), false),
        boolKey(A, "AUTOSTART", FIELD(AutoJobAutoStart), false),
        intKey(A, "JOBMODE", FIELD(AutoJobMode), 1),
        stringKey(A, "MANUALFILE", FIELD(AutoJobManualFile)),
        stringKey(A, "PORT", FIELD(AutoJobSerialPort.Port), QStringLiteral("COM1")),
        stringKey(A, "BAUD", FIELD(AutoJobSerialPort.Baud), QStringLiteral("9600")),
        stringKey(A, "DATABITS", FIELD(AutoJobSerialPort.DataBits), QStringLiteral("8")),
        stringKey(A, "STOPBITS", FIELD(AutoJobSerialPort.StopBits), QStringLiteral("1")),
        stringKey(A, "PARITY", FIELD(AutoJobSerialPort.Parity), QStringLiteral("N")),
        stringKey(A, "HANDSHAKE", FIELD(AutoJobSerialPort.Handshake), QStringLiteral("NONE")),
        intKey(A, "AUTOSOURCE", FIELD(AutoJobSource), 1),

        boolKey(D, "GRAPHOBJ", FIELD(DimGraphObj), true),
        boolKey(D, "TEXTFRAMEOBJ", FIELD(DimTextFrameObj), false),
        boolKey(D, "TEXTOBJ", FIELD(DimTextObj), false),
        boolKey(D, "PLATERADIUS", FIELD(DimPlateRadius), false),
        boolKey(D, "MAXIMIZEPRINT", FIELD(DimMaximizePrint), false),
        intKey(D, "LINEPOS", FIELD(DimLinePos), 300),
        intKey(D, "OBJLINEPOS", FIELD(DimObjLinePos), 300),
        intKey(D, "ARROWSIZE", FIELD(DimArrowSize), 200),
        intKey(D, "TEXTSIZE", FIELD(DimTextSize), 200),
        intKey(D, "MODE", FIELD(DimMode), 1),
        intKey(D, "PAPERSIZE", FIELD(DimPaperSize), 0),
        intKey(D, "PAPERORIENTATION", FIELD(DimPaperOrientation), 0),
        intKey(D, "SCALESIZE", FIELD(DimScaleSize), 0),
        stringKey(D, "FRAMEFILENAME", FIELD(DimFrameFileName)),
        boolKey(D, "USEBACKGROUND", FIELD(DimUseBackground), false),
        boolKey(D, "USELABELVAL", FIELD(DimUseLabelVal), false),
        boolKey(D, "USEMATERIALVAL", FIELD(DimUseMaterialVal), false),

        boolKey("KT2", "SENDLBVAL", FIELD(SendLBVal), false),
    };
}

#undef FIELD

} // namespace

// The table is built at the first call and not at program start, which keeps it independent of the
// order in which static objects are set up. Later calls return the same constant table, so a
// reference to it stays valid while the program runs.
const std::vector<OptionKey>& optionKeysBeforeFolders() {
    static const std::vector<OptionKey> keys = beforeFolders();
    return keys;
}

// A separate table, so that a caller can do work of its own between the two groups of keys. It is
// built once, in the same way as the first.
const std::vector<OptionKey>& optionKeysAfterFolders() {
    static const std::vector<OptionKey> keys = afterFolders();
    return keys;
}

} // namespace settings
