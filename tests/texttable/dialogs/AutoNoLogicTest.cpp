/*
 * Checks the numbering of plates by running computeNumbering against hand-written values and
 * against a slow reference calculation, then drives AutoNoLogic through the calls a dialog would
 * make. A numbering is a list of elements whose texts are joined in list order for each plate. The
 * reference steps every plate again from plate 1, so it shares no running state with the code
 * under test.
 */
#include <gtest/gtest.h>

#include "texttable/QStringPrinter.h"
#include "texttable/dialogs/AutoNoLogic.h"

using namespace texttable;

namespace {

NumberingElement N(const char* s, const char* m, const char* d) {
    return {QStringLiteral("N"), QString::fromUtf8(s), QString::fromUtf8(m), QString::fromUtf8(d)};
}
// The step text "1" is filler as far as definedValue goes: letters move by one code unit per
// plate.
NumberingElement A(const char* s, const char* e) {
    return {QStringLiteral("A"), QString::fromUtf8(s), QString::fromUtf8(e), QStringLiteral("1")};
}
NumberingElement C(const char* text) {
    return {QStringLiteral("C"), QString::fromUtf8(text), QStringLiteral("-"), QStringLiteral("-")};
}

// The value of plate i as defined: every plate steps again from plate 1.
QString definedValue(const QList<NumberingElement>& elements, int i) {
    QString out;
    for (const NumberingElement& e : elements) {
        if (e.type == u"N") {
            const qint64 s = e.row1.toInt(), m = e.row2.toInt(), d = e.row3.toInt();
            qint64 v = s;
            for (int k = 2; k <= i; ++k) {
                v += d;
                // A step past the maximum restarts at the start value instead of stopping at the
                // maximum: 8 to 10 by 3 reaches 11, so it stays at 8. With a negative step this
                // never triggers unless the start lies above the maximum by more than the step.
                if (v > m) v = s;
            }
            QString text = QString::number(v);
            // The start text sets the minimum width and its first character is the padding, so
            // "0005" plus 5 gives "0010".
            while (text.size() < e.row1.size())
                text.prepend(e.row1.at(0));
            out += text;
        } else if (e.type == u"A") {
            QString t = e.row1;
            // Each position cycles on its own with no carry, so A1 to C3 runs A1, B2, C3, A1.
            // Positions beyond the end text keep their start character: AA with end B gives AA,
            // BA, AA.
            for (int k = 2; k <= i; ++k)
                for (int p = 0; p < t.size() && p < e.row2.size(); ++p)
                    t[p] = t[p].unicode() + 1 > e.row2[p].unicode() ? e.row1[p] : QChar(t[p].unicode() + 1);
            out += t;
        } else if (e.type == u"C") {
            out += e.row1;
        }
    }
    return out;
}

} // namespace

TEST(AutoNoLogic, ValuesOfTheWorkedExamples) {
    // The last two rows cover the edges: an element with an empty type adds nothing to the value,
    // and zero plates give a valid but empty list.
    struct Case {
        QList<NumberingElement> elements;
        int plates;
        const char* values;
    } const cases[] = {
        {{N("1", "10", "1")}, 12, "1,2,3,4,5,6,7,8,9,10,1,2"},
        {{N("8", "10", "3")}, 4, "8,8,8,8"},
        {{N("0005", "9999", "5")}, 3, "0005,0010,0015"},
        {{C("K-"), N("1", "3", "1"), A("A", "B")}, 4, "K-1A,K-2B,K-3A,K-1B"},
        {{A("A1", "C3")}, 4, "A1,B2,C3,A1"},
        {{A("A", "Z")}, 27, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,A"},
        {{A("AA", "B")}, 3, "AA,BA,AA"},
        {{N("12", "5", "1")}, 2, "12,12"},
        {{N("1", "10", "1"), {QStringLiteral(""), "x", "y", "z"}}, 2, "1,2"},
        {{N("1", "10", "1")}, 0, ""},
    };
    for (const Case& c : cases) {
        const auto values = computeNumbering(c.elements, c.plates);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(values);
        EXPECT_EQ(values->join(u','), QString::fromUtf8(c.values)) << c.values;
    }
}

TEST(AutoNoLogic, OnePassGivesTheDefinedValues) {
    const QList<QList<NumberingElement>> rows = {
        {N("-3", "7", "4"), C("/"), A("Ab9", "Cz")},
        {N("007", "120", "13"), A("x", "z")},
        {N("5", "100", "-2")},
        {A("ZZ", "AB"), N("0", "0", "0")},
    };
    // 300 plates take the wrapping rows through several full cycles, while the falling row runs
    // from 5 down to -593 without wrapping.
    for (const auto& row : rows) {
        const auto values = computeNumbering(row, 300);
        ASSERT_TRUE(values);
        // Plates count from 1, the list from 0.
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(values->at(i - 1), definedValue(row, i)) << "plate " << i;
    }
}

TEST(AutoNoLogic, ANumericElementThatIsNoNumberProducesNothing) {
    int column = 0;
    AutoNoLogic logic;
    logic.FormShow();
    logic.addColumn();
    logic.elements[1] = N("1", "x", "1");
    logic.NumberingResult = {QStringLiteral("old")};
    EXPECT_FALSE(logic.ok(&column));
    // The reported column counts from 1, so the bad element at index 1 is column 2.
    EXPECT_EQ(column, 2);
    EXPECT_EQ(logic.NumberingResult, QStringList{QStringLiteral("old")});
    EXPECT_EQ(logic.elements.size(), 2); // the dialog stays as it was
}

// The steps share one object and each builds on the state left by the one before, so their order
// matters.
TEST(AutoNoLogic, ColumnsAndModes) {
    AutoNoLogic logic;
    logic.FormShow();
    EXPECT_EQ(logic.elements, QList<NumberingElement>{N("1", "10", "1")});
    // The last remaining column cannot be deleted.
    EXPECT_FALSE(logic.deleteColumn());
    EXPECT_EQ(logic.elements.size(), 1);
    logic.setConstant();
    EXPECT_EQ(logic.elements.first(), C(""));
    logic.setRow(1, QStringLiteral("K-"));
    logic.addColumn(); // a constant in front, the typed one moves right
    // A column made by addColumn has null rows, unlike the "-" placeholders that setConstant fills
    // in.
    EXPECT_EQ(logic.elements, (QList<NumberingElement>{{QStringLiteral("C"), {}, {}, {}}, C("K-")}));
    logic.selectColumn(1);
    EXPECT_EQ(logic.ElementMode, AutoNoLogic::Constant);
    logic.setAlpha();
    EXPECT_EQ(logic.elements.at(1), A("A", "Z"));
    EXPECT_TRUE(logic.deleteColumn());
    EXPECT_EQ(logic.current, 0);
}

TEST(AutoNoLogic, PlateCountKeepsItsValueOnBadInput) {
    struct Case {
        const char* text;
        AutoNoLogic::PlatesAnswer answer;
        int32_t count;
    } const cases[] = {
        {"25", AutoNoLogic::PlatesAnswer::Taken, 25},
        {"abc", AutoNoLogic::PlatesAnswer::NotANumber, 7},
        {"2,5", AutoNoLogic::PlatesAnswer::NotANumber, 7},
        {"1000000", AutoNoLogic::PlatesAnswer::Taken, 1000000},
        {"1000001", AutoNoLogic::PlatesAnswer::TooMany, 7},
        {"-1", AutoNoLogic::PlatesAnswer::TooMany, 7},
    };
    for (const Case& c : cases) {
        AutoNoLogic logic;
        // 7 differs from every accepted count, so a rejected input that still wrote its value
        // would show up.
        logic.PlateCount = 7;
        EXPECT_EQ(logic.setPlates(QString::fromUtf8(c.text)), c.answer) << c.text;
        EXPECT_EQ(logic.PlateCount, c.count) << c.text;
    }
}
