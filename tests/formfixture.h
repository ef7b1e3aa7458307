// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "countersfixture.h"
#include "testsupport.h"

#include "Unit1.h"
#include "Unit2.h"
#include "platform/controls/application.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/random.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

// Starts the program's two windows as the program does, in a fresh working
// directory, with every message box recorded instead of shown. Confirmations
// are answered by confirmAnswer; onDialog, when set, runs while a box is "open".
class FormFixture {
public:
    explicit FormFixture(const QByteArray *saveFile = nullptr, bool show = true)
    {
        TApplication::initialize();
        Application->Title = QStringLiteral("Kugra: 6 aus 49");
        if (saveFile)
            writeBytes(QStringLiteral("Save.dat"), *saveFile);
        setDialogResponder([this](const DialogRequest &request) {
            dialogs.push_back(request);
            if (onDialog)
                onDialog(request);
            return confirmAnswer;
        });
        Application->createForm(Form1);
        Application->createForm(Form2);
        if (show) {
            Form1->show();
            if (!QTest::qWaitForWindowExposed(Form1))
                qFatal("the main window was not shown");
        }
    }

    ~FormFixture()
    {
        Application->destroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
        setDialogResponder(nullptr);
        randomizer().setScriptForTesting({});
    }

    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    // The texts of the recorded boxes of one kind, in order.
    QStringList texts(DialogKind kind) const
    {
        QStringList result;
        for (const DialogRequest &request : dialogs) {
            if (request.kind == kind)
                result << request.text;
        }
        return result;
    }

    // Ticks numbers 1..6 + offset in every field, through the boxes as a player would.
    void tickSixEverywhere()
    {
        for (int g = 1; g <= FieldCount; ++g) {
            for (int n = 1; n <= NumbersPerField; ++n)
                numberBox(g, n)->setChecked(true);
        }
    }

    // Ticks the given numbers in one field, each through its box.
    static void tick(int field, const QList<int> &numbers)
    {
        for (const int n : numbers)
            numberBox(field, n)->setChecked(true);
    }

    static TCheckBox *numberBox(int field, int number)
    {
        const int column = (number - 1) % GridSize + 1;
        const int row = (number - 1) / GridSize + 1;
        return Form1->findComponentAs<TCheckBox>(TForm1::numberBoxName(field, column, row));
    }

    static TGroupBox *gameField(int field) { return Form1->findComponentAs<TGroupBox>(TForm1::gameFieldName(field)); }

    // The members of a set, all 256 possible ones considered.
    static QList<int> members(const NumberSet &set)
    {
        QList<int> result;
        for (int n = 0; n < NumberSet::MemberCount; ++n) {
            if (set.contains(n))
                result << n;
        }
        return result;
    }

    // The numbers whose boxes are ticked in a field.
    static QList<int> tickedNumbers(int field)
    {
        QList<int> result;
        for (int n = LowestNumber; n <= HighestNumber; ++n) {
            if (numberBox(field, n)->Checked())
                result << n;
        }
        return result;
    }

    TemporaryWorkingDirectory workingDirectory;
    std::vector<DialogRequest> dialogs;
    std::function<void(const DialogRequest &)> onDialog;
    bool confirmAnswer = false;
};

// The generator's script for that many plays that hit nothing, with numbers 1 to 6
// ticked everywhere: script values draw their value + 1, so each play draws 40 to 45.
inline std::vector<quint32> noHitPlays(int plays)
{
    std::vector<quint32> script;
    for (int p = 0; p < plays; ++p) {
        for (quint32 v = 39; v < 45; ++v)
            script.push_back(v);
    }
    return script;
}
