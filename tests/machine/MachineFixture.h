#pragma once
// A fresh job, output state and command writer for every test, English
// language texts, scripted prompts, and a check that compares a program
// command by command.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/EngraverLanguage.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/VectorWriter.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace machinetest {

// Texts of the program as the tests expect them, independent of the shipped files.
inline machine::EngraverTexts testTexts() {
    machine::EngraverTexts t;
    t.frameCommand = "W0,S0,DEngrave frame,t4,DPress start,S1,";
    t.cutOutCommand = "W0,S0,DCut-out,t4,DPress start,S1,";
    t.changeTool = "Change tool";
    t.pressStart = "Press start";
    t.pass = "Pass";
    t.pause = "Pause";
    t.page = "Page";
    t.newMaterial = "new material";
    t.engraving = "Engraving";
    t.cutOut = "Cut-out/";
    t.frame = "Frame/";
    t.progress = "Progress";
    return t;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program must be exactly these commands in this order.
inline void expectProgram(const QByteArray& program, std::initializer_list<QByteArray> commands) {
    qsizetype at = 0;
    int n = 0;
    for (const QByteArray& c : commands) {
        ++n;
        if (program.mid(at, c.size()) != c) {
            ADD_FAILURE() << "command " << n << ": expected \"" << c.toStdString() << "\", found \""
                          << program.mid(at, c.size() + 20).toStdString() << "\"\nafter \""
                          << program.left(at).right(80).toStdString() << "\"";
            return;
        }
        at += c.size();
    }
    EXPECT_EQ(at, program.size()) << "left over: \"" << program.mid(at, 80).toStdString() << "\"";
}

// Every line "N<number>" and known words, ended by CR LF; numbers of
// lengths and feeds with "." and two decimals; line numbers rising by one.
inline void checkGCode(const QByteArray& program) {
    static const QRegularExpression word(
        QStringLiteral("^(G(00|01|04|21|40|41|42|90)|M(00|03|05|07|08|09|30|82)|S\\d+|T\\d+|"
                       "[XYZFHD]-?\\d+\\.\\d\\d)$"));
    ASSERT_TRUE(program.endsWith("\r\n")) << "the last line is ended";
    const QList<QByteArray> lines = program.chopped(1).split('\n');
    int previous = 0;
    for (const QByteArray& raw : lines) {
        ASSERT_TRUE(raw.endsWith('\r')) << "line without CR LF: " << raw.toStdString();
        const QList<QByteArray> words = raw.chopped(1).split(' ');
        ASSERT_TRUE(words.size() >= 2 && words[0].startsWith('N')) << raw.toStdString();
        bool ok = false;
        const int n = words[0].mid(1).toInt(&ok);
        ASSERT_TRUE(ok) << raw.toStdString();
        if (previous > 0) EXPECT_EQ(n, previous + 1) << raw.toStdString();
        previous = n;
        for (qsizetype i = 1; i < words.size(); ++i)
            EXPECT_TRUE(word.match(QString::fromLatin1(words[i])).hasMatch())
                << "word \"" << words[i].toStdString() << "\" in " << raw.toStdString();
    }
}

// The progress window: records what is shown; cancels once the position reaches cancelAt.
struct RecordingUi : machine::OutputUi {
    QString caption, action;
    int64_t maximum = -1;
    int64_t position = 0;
    int64_t cancelAt = -1;
    int begun = 0, ended = 0;
    int repaints = 0;
    void repaintSurface() override { ++repaints; }
    void beginProgress(const QString& c, const QString& a, int64_t max) override {
        caption = c;
        action = a;
        maximum = max;
        ++begun;
    }
    void setProgress(int64_t p) override { position = p; }
    bool aborted() const override { return cancelAt >= 0 && position >= cancelAt; }
    void endProgress() override { ++ended; }
};

// Program options in folders of their own below folder.
inline void createTestOptions(const QString& folder) {
    TOptionPaths paths;
    paths.ProgramFolder = folder + QStringLiteral("/program");
    paths.UserDataRoot = folder + QStringLiteral("/user");
    paths.DocumentsFolder = folder + QStringLiteral("/documents");
    QDir().mkpath(paths.ProgramFolder);
    settings::createProgramOptions(paths);
}

class MachineTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        language::setLanguageIndex(language::kEnglish);
        LoadLanguageFiles();
        render::createEngineState();
        folder_ = testsupport::makeTempFolder(QStringLiteral("machine"));
        machine::createOutputState(folder_);
        setup_.protocol = 0;
        setup_.sheetWidth = 10000;
        setup_.sheetHeight = 5000;
    }
    void TearDown() override {
        render::destroyEngineState();
        ModelFixture::TearDown();
        language::resetLanguageService();
    }

    // A polyline of the current job from points given as {x, y, pen}.
    TQVObject* addPath(std::initializer_list<TPolyPoint> points, uint8_t engravingType = 1) {
        TQVObject* o = addObject(qokPolyline);
        o->EngravingType = engravingType;
        o->EngravingParameters = TEngraveParameters();
        for (const TPolyPoint& p : points)
            o->AddPoint(p.X, p.Y, p.Pen);
        return o;
    }

    // The next letter of a text (group 7), condensed to 0.9. separated: an
    // empty text block (which writes nothing) before every letter but the
    // first, so that each is written as an object of its own.
    static TQVObject* addLetter(bool separated, int n) {
        if (separated && n > 0) {
            TQVObject* between = addObject(qokTextBlock);
            between->EngravingType = 1;
            between->AddPoint(0, 0, 0); // a path, or the ordered writer would not visit it
        }
        TQVObject* c = addObject(qokCharacter, 7);
        c->TrueType = 0;
        c->EngravingType = 1;
        c->EngravingParameters = TEngraveParameters();
        c->ScaleX = 0.9;
        return c;
    }

    // The text (group 7) of the letters addLetter adds.
    static TQVObject* addLetterText() {
        TQVObject* text = addObject(qokTextBlock, 7);
        text->FlagSet = TextFlag;
        text->EngravingType = 1;
        return text;
    }

    // addLetter with its box's top left corner at (left, top) and the points of
    // shape, which are taken against that corner.
    template <typename Shape>
    static TQVObject* addShapedLetter(bool separated, int n, int32_t left, int32_t top, const Shape& shape) {
        TQVObject* c = addLetter(separated, n);
        c->BoxLeft = left;
        c->BoxTop = top;
        for (const TPolyPoint& p : shape)
            c->AddPoint(left + p.X, top + p.Y, p.Pen);
        return c;
    }

    // A text (group 7) of small letters, condensed like a fitted line, in
    // which single letters differ from those around them in one field the
    // writers look at per object: record, tool, colour, points, style, scale,
    // turn, group, marks. Two shapes recur, so that letters are met again.
    // separated: an empty text block (which writes nothing) between every two
    // letters, so that each is written as an object of its own.
    static void addVariedLetters(bool separated) {
        addLetterText();
        TQVObject* passes = addObject(qokTextBlock, 9); // a text engraved in two passes
        passes->FlagSet = TextFlag;
        passes->EngravingType = 1;
        passes->MultiPass = 1;
        addObject(qokTextBlock, 8)->FlagSet = TextFlag;
        const std::initializer_list<TPolyPoint> shapes[] = {
            {{0, 0, 0}, {30, 80, 1}, {60, 0, 1}, {15, 40, 0}, {45, 40, 1}},
            {{5, 0, 0}, {5, 80, 1}, {50, 80, 1}, {50, 0, 1}, {5, 0, 1}, {27, 0, 0}, {27, 81, 1}}};
        const TQVObject* shared = nullptr;
        const std::function<void(TQVObject&)> varied[] = {
            {},
            {},
            {},
            [](TQVObject& o) { o.EngravingParameters.edit().Depth = 80; },
            {},
            [](TQVObject& o) { o.Points.clear(); }, // a space
            {},
            [](TQVObject& o) { o.FontStyle = fsItalic; },
            {},
            [](TQVObject& o) { o.ScaleX = 0.5; },
            {},
            [](TQVObject& o) { o.Rotation = 900; },
            {},
            [](TQVObject& o) { o.GroupId = 8; },
            {},
            [](TQVObject& o) { o.CorrectionMark = 1; },
            {},
            [](TQVObject& o) { o.Points.resize(1); },
            {},
            [](TQVObject& o) { o.EngravingParameters.edit().ToolWidth = 250; },
            {},
            [](TQVObject& o) { o.BorderColor = 0xFF; },
            {},
            [](TQVObject& o) { o.FillMark = 2; },
            {},
            [](TQVObject& o) { o.GroupId = 9; },
            [](TQVObject& o) { o.GroupId = 9; },
            {},
            {}};
        int32_t left = 1000;
        int n = 0;
        for (const std::function<void(TQVObject&)>& vary : varied) {
            TQVObject* c = addShapedLetter(separated, n, left, 500, shapes[n % 3 == 1 ? 1 : 0]);
            // Most letters share their text's record, some hold an equal one of their own.
            if (shared && n % 3 != 0) c->EngravingParameters = shared->EngravingParameters;
            c->ReferenceX = left;
            c->ReferenceY = 600;
            if (vary) vary(*c);
            if (!shared) shared = c;
            left += 71 + n % 2; // the letters' edges of both parities
            ++n;
        }
    }

    // A word of four letters in a text (group 7), met again and again, each
    // time after a space: at other places (edges of either parity), and in
    // turn as before and with a letter moved, of another shape or pen, cut
    // short, or engraved deeper.
    static void addRepeatedWords(bool separated) {
        addLetterText();
        struct Letter {
            int32_t left;
            std::initializer_list<TPolyPoint> points;
        };
        const std::initializer_list<TPolyPoint> a = {
            {0, 0, 0}, {30, 80, 1}, {60, 0, 1}, {15, 40, 0}, {45, 40, 1}};
        const std::initializer_list<TPolyPoint> b = {
            {5, 0, 0}, {5, 80, 1}, {50, 80, 1}, {50, 0, 1}, {5, 0, 1}};
        const std::initializer_list<TPolyPoint> c = {{55, 0, 0}, {5, 0, 1}, {5, 80, 1}, {55, 80, 1}};
        const std::initializer_list<TPolyPoint> c2 = {{55, 0, 0}, {5, 0, 1}, {5, 80, 0}, {55, 80, 1}};
        const std::initializer_list<Letter> word = {{0, a}, {71, b}, {143, c}, {214, a}};
        struct Place {
            int32_t x, y;
            int changed;   // the letter that differs, -1: none
            int32_t moved; // how far it moves (by 2: its edge keeps its parity)
            bool otherShape, otherPen;
            int letters;
            int32_t depth = 50; // of all its letters' record
        };
        std::vector<Place> places = {
            {1000, 500, -1, 0, false, false, 4},  {2000, 500, -1, 0, false, false, 4},
            {3001, 700, -1, 0, false, false, 4},  {4000, 500, 2, 2, false, false, 4},
            {5000, 500, -1, 0, false, false, 4},  {6000, 500, 2, 0, true, false, 4},
            {7000, 500, -1, 0, false, false, 4},  {8000, 500, 3, 0, false, true, 4},
            {9000, 500, -1, 0, false, false, 4},  {10000, 500, -1, 0, false, false, 3},
            {11000, 500, -1, 0, false, false, 4}, {12003, 501, 1, -1, false, false, 4},
            {13000, 500, -1, 0, false, false, 4}, {14000, 500, -1, 0, false, false, 4, 80},
            {15000, 500, -1, 0, false, false, 4}};
        // Enough words that several letters share a percentage of the progress.
        for (int32_t x = 16000; x < 66000; x += 1000)
            places.push_back({x, 500, -1, 0, false, false, 4});
        int n = 0;
        for (const Place& place : places) {
            int index = 0;
            for (const Letter& l : word) {
                if (index == place.letters) break;
                const int32_t dx = index == place.changed ? place.moved : 0;
                const bool other = index == place.changed && place.otherShape;
                const bool pen = index == place.changed && place.otherPen;
                const std::initializer_list<TPolyPoint>& shape = other ? b : pen ? c2 : l.points;
                TQVObject* ch = addShapedLetter(separated, n, place.x + l.left + dx, place.y, shape);
                ch->EngravingParameters.edit().Depth = place.depth;
                ++index;
                ++n;
            }
            addLetter(false, 0); // a space: nothing to write
        }
    }

    // Enough words of the same four letters that a line of them runs between
    // two progress messages; every third word has its middle letters swapped,
    // so that the letters met before come back after a few that were not.
    static void addSwappedWords(bool separated) {
        addLetterText();
        const std::vector<TPolyPoint> a = {{0, 0, 0}, {30, 80, 1}, {60, 0, 1}, {15, 40, 0}, {45, 40, 1}};
        const std::vector<TPolyPoint> b = {{5, 0, 0}, {5, 80, 1}, {50, 80, 1}, {50, 0, 1}, {5, 0, 1}};
        const std::vector<TPolyPoint> c = {{55, 0, 0}, {5, 0, 1}, {5, 80, 1}, {55, 80, 1}};
        const int32_t lefts[] = {0, 71, 143, 214};
        int n = 0;
        for (int word = 0; word < 150; ++word) {
            const bool swapped = word % 3 == 2;
            const std::vector<TPolyPoint>* letters[] = {&a, swapped ? &c : &b, swapped ? &b : &c, &a};
            for (int i = 0; i < 4; ++i, ++n) {
                addShapedLetter(separated, n, 1000 + word * 1000 + lefts[i], 500, *letters[i]);
            }
            addLetter(false, 0); // a space: nothing to write
        }
    }

    // Words whose letters were met before in shorter words: "ab" and "cd",
    // each twice, then "abcd", "ab" and "abcd" again, over and over (enough for
    // a line to run between two progress messages).
    static void addJoinedWords(bool separated) {
        addLetterText();
        const std::vector<TPolyPoint> shapes[] = {
            {{0, 0, 0}, {30, 80, 1}, {60, 0, 1}, {15, 40, 0}, {45, 40, 1}},
            {{5, 0, 0}, {5, 80, 1}, {50, 80, 1}, {50, 0, 1}, {5, 0, 1}},
            {{55, 0, 0}, {5, 0, 1}, {5, 80, 1}, {55, 80, 1}},
            {{0, 0, 0}, {50, 80, 1}, {0, 80, 1}}};
        const int32_t lefts[] = {0, 71, 143, 214};
        const std::initializer_list<std::pair<int, int>> words = {{0, 2}, {0, 2}, {2, 4}, {2, 4},
                                                                  {0, 4}, {0, 4}, {0, 2}, {0, 4}};
        int n = 0;
        int32_t x = 1000;
        for (int round = 0; round < 20; ++round)
            for (const auto& [from, to] : words) {
                for (int i = from; i < to; ++i, ++n) {
                    addShapedLetter(separated, n, x + lefts[i], 500, shapes[i]);
                }
                addLetter(false, 0); // a space: nothing to write
                x += 400;
            }
    }

    // A word of two letters condensed by a scale just below 0.9, met again near
    // the origin and beyond 2^25, its edges odd: the second letter's middle
    // point lies a hair from a tie that only the far edges round up, the first
    // letter's points lie far from any.
    static void addWordsNearATie(bool separated) {
        addLetterText();
        const std::vector<TPolyPoint> letters[] = {{{0, 0, 0}, {10, 80, 1}, {20, 0, 1}},
                                                   {{0, 0, 0}, {5, 80, 1}, {10, 0, 1}}};
        int n = 0;
        // Enough words that a line of them runs between two progress messages.
        for (int word = 0; word < 90; ++word) {
            const int32_t x = word % 3 == 2 ? 33554433 + 2000 * word : 1001 + 64 * word;
            for (int i = 0; i < 2; ++i, ++n) {
                addShapedLetter(separated, n, x + 32 * i, 500, letters[i])->ScaleX = 0.8999999999996362;
            }
            addLetter(false, 0); // a space: nothing to write
        }
    }

    // Words of three letters of twelve points (more than one block of the
    // point check), met again and again: as before, with a late point of the
    // middle letter moved by one, or with a late point of the last one lifted.
    static void addLongLetterWords(bool separated) {
        addLetterText();
        int n = 0;
        for (int word = 0; word < 30; ++word) {
            for (int32_t i = 0; i < 3; ++i, ++n) {
                std::vector<TPolyPoint> points;
                for (int32_t k = 0; k < 12; ++k)
                    points.push_back({k * 4, (k * (i + 2)) % 5 * 20, uint8_t(k == 0 ? 0 : 1)});
                if (word % 3 == 1 && i == 1) points[10].X += 1;
                if (word % 3 == 2 && i == 2) points[9].Pen = 0;
                addShapedLetter(separated, n, 1000 + word * 1000 + i * 71, 500, points);
            }
            addLetter(false, 0); // a space: nothing to write
        }
    }

    // Words of four letters each of a shape of its own, 800 shapes in all,
    // written three times over: more stored letters than a page's text mostly
    // has, some of whose hashes meet, taken again as whole words.
    static void addManyLetterWords(bool separated) {
        addLetterText();
        int n = 0;
        int32_t x = 1000;
        for (int round = 0; round < 3; ++round)
            for (int word = 0; word < 200; ++word) {
                for (int i = 0; i < 4; ++i, ++n) {
                    const int32_t shape = 4 * word + i;
                    const std::vector<TPolyPoint> points = {
                        {0, 0, 0}, {5 + shape % 40, 80, 1}, {60, shape / 40, 1}, {30, 40, 0}, {45, 40, 1}};
                    addShapedLetter(separated, n, x + 71 * i, 500, points);
                }
                addLetter(false, 0); // a space: nothing to write
                x += 400;
            }
    }

    // Two rows of the same long word of large letters (a few hundred points
    // each, of long strokes): more bytes to a row than the command buffer holds.
    static void addLargeLetters(bool separated) {
        addLetterText();
        int n = 0;
        for (int32_t row : {1000, 1100000000})
            for (int letter = 0; letter < 64; ++letter, ++n) {
                TQVObject* ch = addLetter(separated, n);
                ch->BoxLeft = 1000 + letter * 10;
                ch->BoxTop = row;
                for (int i = 0; i < 250; ++i) // a zigzag of long strokes
                    ch->AddPoint(ch->BoxLeft + i * 1000001, row + (i % 2) * 999999999, i == 0 ? 0 : 1);
            }
    }

    // The program of the letters add makes, written as they stand and with
    // every letter an object of its own.
    std::pair<QByteArray, QByteArray> writeLettersAloneAndTogether(void (*add)(bool separated)) {
        std::pair<QByteArray, QByteArray> programs;
        for (bool separated : {false, true}) {
            CurrentJob->Clear();
            machine::createOutputState(folder_);
            QFile::remove(CommandFile);
            add(separated);
            (separated ? programs.second : programs.first) = write();
        }
        return programs;
    }
    std::pair<QByteArray, QByteArray> writeVariedLetters() {
        return writeLettersAloneAndTogether(addVariedLetters);
    }

    // Writes the objects from index first of the current job and gives the program.
    QByteArray write(int first = 1) {
        machine::CommandWriter out;
        EXPECT_TRUE(out.openForAppend(CommandFile));
        machine::VectorWriter writer(out, setup_, testTexts());
        const render::FlagGuard outputOn(MachineOutputMode, uint8_t(1));
        writer.OutputJobVectors(*CurrentJob, first);
        EXPECT_TRUE(out.close());
        return readFile(CommandFile);
    }

    QString folder_;
    machine::WriterSetup setup_;
    testsupport::ScriptedPrompts prompts_;
};

} // namespace machinetest
