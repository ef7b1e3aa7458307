// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A save that fails at the end of a draw or of a long run reaches the error box; what
// the play changed stays in memory and on screen, and nothing claims it was saved.

#include "fileprobes.h"
#include "formfixture.h"

#include "platform/rtl/convert.h"

#include <memory>

namespace {

const Counters Before{3, 12, 5, 1, 0, 0, 0, 0};
const QByteArray BeforeFile = saveFileBytes(500, Before);
const QString Untouched = QStringLiteral("vorher");

} // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT
private slots:
    void playKeepsItsResult_data()
    {
        QTest::addColumn<int>("plays"); // 0: a single draw, else a long run of that many
        QTest::addColumn<bool>("protectFolder");
        QTest::newRow("Auslosung starten, write-protected file") << 0 << false;
        QTest::newRow("Auslosung starten, write-protected folder") << 0 << true;
        QTest::newRow("mal starten, write-protected file") << 3 << false;
        QTest::newRow("mal starten, write-protected folder") << 3 << true;
    }
    void playKeepsItsResult()
    {
        QFETCH(int, plays);
        QFETCH(bool, protectFolder);

        FormFixture fixture(protectFolder ? nullptr : &BeforeFile);
        Form1->Balance = 500;
        Form1->Statistics = statisticsOf(Before);
        fixture.tickSixEverywhere();
        Form1->StatusBar1->setSimpleText(Untouched);
        if (protectFolder) {
            ::chmod(".", 0555); // nowhere to create "Save.dat"
        } else {
            ::chmod("Save.dat", 0444);
        }

        {
            // Root could write into any folder; nobody cannot.
            std::unique_ptr<ActingAsNobody> nobody;
            if (protectFolder && ActingAsNobody::possible())
                nobody = std::make_unique<ActingAsNobody>();
            randomizer().setScriptForTesting(noHitPlays(std::max(plays, 1)));
            if (plays == 0) {
                Form1->Button1->click();
            } else {
                Form1->Button8->click();
                Form1->Edit3->setText(intToStr(plays));
                Form1->Button6->click();
            }
        }
        ::chmod(".", 0700);

        const int played = std::max(plays, 1);
        QCOMPARE(fixture.texts(DialogKind::Error), QStringList{QStringLiteral("Dateizugriff verweigert.")});
        QCOMPARE(Form1->Balance, 500 - 10 * played);
        QCOMPARE(Form1->Edit1->text(), intToStr(500 - 10 * played) + QStringLiteral(" €"));
        QCOMPARE(Form1->Statistics[1], quint32(3 + played));
        QCOMPARE(Form1->Statistics[2], quint32(12 + 6 * played));
        QCOMPARE(Form1->StatusBar1->simpleText(), Untouched);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), protectFolder ? QByteArray() : BeforeFile);
        QCOMPARE(replacementsIn(), QStringList{});
    }
};

QTEST_MAIN(TestSaveFailures)
#include "test_savefailures.moc"
