// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts come in German too: an edit field's context menu.

#include "formfixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

class TestGermanTexts : public QObject {
    Q_OBJECT
private slots:
    void editContextMenu()
    {
        FormFixture fixture;
        const std::unique_ptr<QMenu> menu(Form1->Edit3->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        QCOMPARE(texts,
                 (QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen", "Löschen",
                              "Alles auswählen"}));
        // The shortcuts are named with German key names as well.
        QVERIFY(menu->actions().constFirst()->text().endsWith(QLatin1String("Strg+Z")));
    }
};

QTEST_MAIN(TestGermanTexts)
#include "test_germantexts.moc"
