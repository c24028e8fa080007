// Writes the seed corpus of every fuzz target with the program's own writers:
// fuzz_make_seeds <fuzz/corpus>. Each seed is small; run it again when a
// format changes and commit what it wrote.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <cstdio>

#include "../../tests/support/TestEnvironment.h"
#include "../../tests/support/TestFonts.h"
#include "../../tools/hershey2ef2/Ef2Writer.h"
#include "OptionsSetup.h"
#include "PlateSetup.h"
#include "Sandbox.h"
#include "core/BinaryStream.h"
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/Real48.h"
#include "machine/lasers/LaserSpooler.h"
#include "model/QVObject.h"
#include "settings/GlobalCounterStore.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "model/TextTableBlock.h"

namespace {

// Root folder of the corpus; main sets it before the first writer runs, and put builds each path
// from it.
QString corpus;

// Creates the target's folder when needed and replaces a seed of the same name, so a second run
// leaves no old bytes behind. A short write counts as a failure, since a cut seed would otherwise
// go unnoticed.
void put(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = corpus + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile f(folder + u'/' + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write a seed");
    std::printf("%s/%s: %lld bytes\n", target, name, static_cast<long long>(bytes.size()));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fuzzsupport::fail("cannot read what a writer wrote");
    return f.readAll();
}

// Lays out the five bytes the VariableText target takes off the front: the flags, then the label
// number in the host's byte order. On a little-endian machine header(3, 2) gives 03 02 00 00 00.
QByteArray header(uint8_t flags, int32_t n) {
    QByteArray h(1, char(flags));
    h.append(reinterpret_cast<const char*>(&n), sizeof n);
    return h;
}

void codePages() {
    put("CodePage", "cp1252.txt", core::toCp1252(QStringLiteral(u"Schild Größe 5 € – „Nr.“")));
    put("CodePage", "cp1250.txt", core::toCp1250(QStringLiteral(u"Tabliczka źdźbło Łódź")));
    put("CodePage", "utf8.txt", QStringLiteral(u"Größe € 中").toUtf8());
    QByteArray reals;
    // The encoded values follow each other without separators, six bytes each, so these six make a
    // seed of 36 bytes. They cover zero, a negative number, a fraction and very small and large
    // magnitudes.
    for (double v : {0.0, 1.0, -2.5, 123456.789, 1e-30, 1e37}) {
        const core::Real48Bytes b = core::encodeReal48(v);
        reals.append(reinterpret_cast<const char*>(b.data()), 6);
    }
    put("Real48", "values.r48", reals);
}

void iniAndTable() {
    core::IniFile ini;
    ini.writeString(QStringLiteral("MACHINE"), QStringLiteral("MANUFACTOR"), QStringLiteral(u"Müller"));
    ini.writeInteger(QStringLiteral("MACHINE"), QStringLiteral("BAUD"), 9600);
    ini.writeString(QStringLiteral("MACHINE"), QStringLiteral("HEX"), QStringLiteral("$1F"));
    ini.writeString(QStringLiteral("TEXT"), QStringLiteral("KEEP"),
                    core::quoteAcute(QStringLiteral("  x  ")));
    ini.writeBool(QStringLiteral("TEXT"), QStringLiteral("ON"), true);
    put("IniFile", "cp1252.ini", ini.toBytes());
    // The same entries are written a second time, so the two seeds differ by encoding alone; the
    // umlaut in the first value is what makes the bytes differ.
    ini.setEncoding(core::IniEncoding::Utf8);
    put("IniFile", "utf8.ini", ini.toBytes());

    texttable::TextGrid grid;
    // Three columns by three rows with some cells left unset, so the block holds empty cells next
    // to filled ones, and one column gets a width of its own.
    grid.setSize(3, 3);
    grid.setCell(0, 0, QStringLiteral("Nr"));
    grid.setCell(1, 0, QStringLiteral("Name"));
    grid.setCell(1, 1, QStringLiteral(u"Straße"));
    grid.setCell(2, 2, QStringLiteral("42"));
    grid.setColumnWidth(1, 180);
    core::BinaryWriter w;
    texttable::writeTextTableBlock(w, grid);
    put("TextTableBlock", "table.blk", w.take());

    put("VariableText", "counters.txt",
        header(0, 1) + QByteArray("Nr. @#CNT0_1_0_1#@ am @#DATE0_1#@ @#FCNT3_0_1_2_1#@ @#ANA#@"));
    // Flags 3 set bits 1 and 2, so this text runs with real output and the counter list on, for
    // label 2.
    put("VariableText", "table.txt",
        header(3, 2) + QByteArray("@#TLC1#@ @#TLFR1_2#@ @#GLOBAL#@ @#GC_Serie#@"));
    // Flags 16 give a copy count of 3, and label 5 lies one above the label count of 4 that the
    // target sets.
    put("VariableText", "dates.txt",
        header(16, 5) +
            QByteArray("@#EXTDATE6_0_2#@ @#TIME0_0#@ @#TEXT0_Hallo#@ @#SCANVAR#@ @#FN6#@@#COPY2;1#@"));
}

void fonts() {
    hershey::Face face;
    face.glyphs[u'A'].advance = 18;
    face.glyphs[u'A'].addLine({{0, 0}, {9, 21}, {18, 0}});
    face.glyphs[u'A'].addLine({{4, 8}, {14, 8}});
    face.glyphs[u'V'].advance = 18;
    face.glyphs[u'V'].addLine({{0, 21}, {9, 0}, {18, 21}});
    face.glyphs[u' '].advance = 10;
    hershey::FontInfo info;
    info.description = QStringLiteral("Seed");
    // The pair entry names A and V, which both have glyphs above, so the seed carries a pair value
    // besides outlines and advances.
    put("EngravingFont", "seed.ef2", hershey::writeEf2(face, {{u'A', u'V', -3}}, info));

    // The tests' TrueType writer: it installs each face from a file below the test home.
    const QString home = fuzzsupport::sandboxFolder() + QStringLiteral("/fonts");
    // The test home has to be set before the two installs, because the search below looks for
    // their files under this folder.
    testsupport::setTestHome(home);
    testsupport::installFontWithoutM(QStringLiteral("Seed Alef"), true);
    testsupport::installSymbolFont(QStringLiteral("Seed Symbol"));
    QDirIterator it(home, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        // Files are numbered in the order the iterator finds them, which Qt does not promise, so
        // face1.ttf need not be the same face on each system.
        const QByteArray name = "face" + QByteArray::number(++n) + ".ttf";
        put("TrueTypeFace", name.constData(), readAll(it.next()));
    }
}

// Builds one plate step by step and saves it at each stage, so the order matters: the empty plate
// is written before the first object is added, and the symbol and matrix seeds use the job as the
// earlier steps left it.
void plates() {
    fuzzsupport::PlateScope scope;
    const QString path = fuzzsupport::sandboxFolder() + QStringLiteral("/input/seed.bxf");
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Width = plate->BoxRight = 10000;
    plate->Height = plate->BoxBottom = 5000;
    // SaveJob takes no path, so the job's file name must be set first; the seed is read back from
    // the same place.
    CurrentJob->FileName = path;
    if (!CurrentJob->SaveJob()) fuzzsupport::fail("cannot save the empty plate");
    put("PlateFile", "empty.bxf", readAll(path));

    // Makes an object from its box edges, and the size follows from them: 500 to 3000 across gives
    // a width of 2500. The anchor is updated only once the box and the reference corner are set.
    // The job owns the result, and callers finish it through the returned pointer.
    auto add = [](uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = kind;
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = apTopLeft;
        o->UpdateAnchor();
        o->BorderColor = 0x0000FF;
        o->Part.edit().UseBorderColor = 1;
        o->EngravingType = 1;
        return CurrentJob->AddObject(std::move(o));
    };
    add(qokRectangle, 500, 500, 3000, 2000)->Part.edit().Radius = 200;
    add(qokEllipse, 3500, 500, 6000, 2500);
    TQVObject* text = add(qokTextBlock, 500, 2500, 9000, 4500);
    text->Part.edit().FontName = QStringLiteral("Helvet1.ef2");
    text->Part.edit().FontHeight = 800;
    text->Part.edit().Lines = {QStringLiteral("AV 12"), QStringLiteral("@#CNT0_1_0_1#@")};
    TQVObject* line = add(qokPolyline, 6500, 500, 9500, 2000);
    line->Points = {TPolyPoint(6500, 500, 0), TPolyPoint(9500, 2000, 1), TPolyPoint(6500, 2000, 1)};
    if (!CurrentJob->SaveJob()) fuzzsupport::fail("cannot save the plate");
    const QByteArray shapes = readAll(path);
    for (const char* target : {"PlateFile", "PlateFilePreview", "PlateFileRender"})
        put(target, "shapes.bxf", shapes);

    const QString symbol = fuzzsupport::sandboxFolder() + QStringLiteral("/input/seed.sym");
    // Starts at 1 to pass over the plate itself; the objects follow in the order they were added:
    // rectangle 1, ellipse 2, text 3, polyline 4.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = i != 3; // the text needs fonts the sandbox may lack
    if (!CurrentJob->SaveSymbolFile(symbol)) fuzzsupport::fail("cannot save the symbol file");
    put("SymbolFile", "shapes.sym", readAll(symbol));

    const QString matrix = fuzzsupport::sandboxFolder() + QStringLiteral("/input/seed.vtp");
    // The layout is changed only after the plate seeds were saved, so those keep the layout the
    // job had before.
    CurrentJob->PrintLayout.MaterialsAcross = 3;
    CurrentJob->PrintLayout.RowGap = 250;
    if (!CurrentJob->WriteLayoutIni(matrix)) fuzzsupport::fail("cannot write the matrix template");
    put("MatrixTemplate", "three-across.vtp", readAll(matrix));
}

// The laser spool list as the laser output writes it, a plot file of the
// commands the reader knows, and the machine's answers (the first byte picks
// the query: "0" position and state, "1" laser pointer, "2" position, "3" size).
void laserAndMachine() {
    // The folder is made before the spooler is given it, and the list is read back only after both
    // entries are in.
    const QString send = fuzzsupport::sandboxFolder() + QStringLiteral("/send");
    QDir().mkpath(send);
    machine::TLaserSpooler spooler(send);
    spooler.AddSpoolEntry(QStringLiteral("Schild.bxf"), QStringLiteral("14.12.2026 - 10:15:00"),
                          QStringLiteral("101500.plt"));
    spooler.AddSpoolEntry(QStringLiteral(u"Türschild.bxf"), QStringLiteral("14.12.2026 - 10:16:30"),
                          QStringLiteral("101630.plt"));
    put("LaserSpoolList", "two.ini", readAll(spooler.listPath()));

    put("PlotFile", "square.plt",
        "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;PR100,100;PD50,0,0,50;ZM10,-10,1;%note;AA0,0,90;");
    put("PlotFile", "relative.plt", "IN;PR;PD250.5,0;PD0,-125;PU-250.5,125;");

    put("MachineReply", "state.txt", "0OK:1200;-450;3;1;0;1;1;0;");
    put("MachineReply", "pointer.txt", "1OK:");
    put("MachineReply", "position.txt", "2 :120; -45;");
    // The last field is no number, so this reply also leads the reader to a value it cannot
    // convert.
    put("MachineReply", "size.txt", "3OK:10;20;30000;abc;");
}

// Each block ends its TProgramOption before the next begins, so the second one starts from the
// files on disk and not from the first one's memory. The later parts use the same scope's root
// folder.
void settingsFiles() {
    fuzzsupport::OptionsScope scope(QStringLiteral("seeds"));
    {
        TProgramOption o(scope.paths());
        o.LoadOptions();
        TEngraveParameters p = o.DefaultParams;
        p.ToolWidth = 30;
        o.AppendEngraveParamSet(QStringLiteral("Alu fein"), p, 10, -5);
        o.SaveOptions();
        put("MainIni", "options.ini", readAll(o.MainIniPath()));
        put("MachineList", "factory.ini", readAll(o.MachinesIniPath()));
    }
    {
        TProgramOption o(scope.paths());
        // With the list removed, LoadMachines has to supply the machines itself; front() below
        // needs at least one.
        QFile::remove(o.MachinesIniPath());
        o.LoadMachines();
        o.Machines.push_back(o.Machines.front());
        o.Machines.back().Name = QStringLiteral("Zweite");
        o.SaveMachines();
        put("MachineList", "two.ini", readAll(o.MachinesIniPath()));

        o.DirProgram = scope.root() + QStringLiteral("/program");
        QDir().mkpath(o.DirProgram);
        // Leaves an empty file in the program folder before the first set is saved; the temporary
        // QFile closes it at the end of the statement.
        QFile(o.DirProgram + QStringLiteral("/laserpara.ini")).open(QIODevice::WriteOnly);
        TLaserParamSet set;
        set.Name = QStringLiteral("Standard");
        o.SaveLaserParamSet(set);
        // The same set is used again, so the second entry differs from the first by name and
        // raster power alone.
        set.Name = QStringLiteral("Holz");
        set.RasterPower = 65;
        o.SaveLaserParamSet(set);
        put("LaserParameterSets", "two.ini", readAll(o.LaserParaIniPath()));
    }

    // The factory file is put in place before the TUserData object is made, so the new user is
    // added to its content.
    TUserData::CopyFactoryFile();
    TUserData users;
    settings::RightSet rights = settings::allRights(true);
    users.SaveRights(QStringLiteral("Anna"), QStringLiteral("geheim"), rights);
    users.SaveDefaultUser(QStringLiteral("Anna"), true);
    put("UserFile", "users.ini", readAll(TUserData::FileName()));

    TGlobalCounterArray values;
    uint8_t selected = 0;
    values[0].Name = QStringLiteral("Serie");
    values[0].Folder = scope.root() + QStringLiteral("/counters");
    QDir().mkpath(values[0].Folder);
    // SaveGlobalCounter gets no arguments, so the changes made to slot 0 further down reach the
    // file through the values handed over here; selected is 0 and names that slot.
    settings::GlobalCounterStore store(values, selected);
    // Loading comes before the fields are set, so it cannot overwrite the value 41, the digits or
    // the password that the seed should hold.
    store.LoadGlobalCounter(true);
    values[0].StoredValue = values[0].CurrentValue = 41;
    values[0].Digits = 5;
    values[0].CountCopies = true;
    SetCounterPassword(values[0], QStringLiteral("zahl"));
    store.SaveGlobalCounter();
    put("GlobalCounterFile", "serie.ini", readAll(store.counterFilePath(0)));

    core::IniFile lang;
    lang.writeString(QStringLiteral("GEN"), QStringLiteral("5"), QStringLiteral("Geen plaatbestand"));
    lang.writeString(QStringLiteral("GEN"), QStringLiteral("9"), QStringLiteral("Kan %1 niet openen"));
    // One byte goes in front of the file's text: 0 here, and 1 for the seed in code page 1250.
    put("LanguageFile", "dutch.ini", QByteArray(1, '\0') + lang.toBytes());
    lang.setEncoding(core::IniEncoding::Cp1250);
    // Replaces entry 9 only; entry 5 keeps its Dutch text, so the second seed holds both
    // languages.
    lang.writeString(QStringLiteral("GEN"), QStringLiteral("9"), QStringLiteral(u"Nie można otworzyć %1"));
    put("LanguageFile", "polish.ini", QByteArray(1, '\1') + lang.toBytes());
}

} // namespace

// Expects the corpus folder as its one argument and returns 2 without writing anything otherwise.
// The sandbox is entered before the writers run, since several of them put their working files
// below its folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <fuzz/corpus>\n");
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);
    fuzzsupport::enterSandbox();
    codePages();
    iniAndTable();
    fonts();
    plates();
    settingsFiles();
    laserAndMachine();
    return 0;
}
