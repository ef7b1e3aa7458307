// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/accessibility.h"

#include "platform/controls/application.h"
#include "platform/controls/form.h"
#include "platform/controls/hinttracker.h"
#include "platform/controls/statusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

const char HiddenProperty[] = "kugraHiddenFromAssistiveTechnology";
const char NoticeProperty[] = "kugraNotice";
const char RowValuesProperty[] = "kugraRowValues";
const char CurrentRowProperty[] = "kugraCurrentRow";

// Screen readers read a name as one line; a caption's line breaks become blanks.
QString oneLine(const QString &text)
{
    return text.simplified();
}

QStringList linesOf(const QLabel *label)
{
    return label ? label->text().split(QLatin1Char('\n')) : QStringList();
}

// The mark of the given name, or an invalid value. QObject::property() first
// compares the name with every property the class declares (some seventy for
// a check box), and Qt asks the factory below for each of the window's
// several hundred controls as they are built; few of them carry any mark.
QVariant mark(const QObject *object, const char *name)
{
    return object->dynamicPropertyNames().contains(name) ? object->property(name) : QVariant();
}

Accessibility::AnnouncementObserver &announcementObserver()
{
    static Accessibility::AnnouncementObserver instance;
    return instance;
}

// A form whose hidden controls are left out of its children: the main
// window a frame, every other form a dialog.
class FormInterface : public QAccessibleWidget {
public:
    explicit FormInterface(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        const bool main = Application && Application->mainForm == widget();
        return main ? QAccessible::Window : QAccessible::Dialog;
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    // The same children Qt offers for a widget, less the hidden ones.
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> result;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !Accessibility::isHidden(child) && !qobject_cast<QFocusFrame *>(child))
                result << child;
        }
        return result;
    }
};

// A hidden control, should anything ask for it by its object: nameless and invisible.
class HiddenInterface : public QAccessibleWidget {
public:
    explicit HiddenInterface(QWidget *control) : QAccessibleWidget(control, QAccessible::NoRole) {}

    QString text(QAccessible::Text) const override { return QString(); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

// A label of notices, named by its text.
class NoticeInterface : public QAccessibleWidget {
public:
    explicit NoticeInterface(QLabel *label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return oneLine(static_cast<const QLabel *>(widget())->text());
        return QAccessibleWidget::text(kind);
    }
};

// Any other label: its text as its name, on one line.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const auto *label = static_cast<const QLabel *>(widget());
            QString shown = label->text();
            if (label->buddy())
                shown.remove(QLatin1Char('&'));
            return oneLine(shown);
        }
        return QAccessibleWidget::text(kind);
    }
};

// A status bar: its name, and the text it shows as its value and as its
// text to read, which is what screen readers read of a status bar.
class StatusBarInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StatusBarInterface(QLabel *bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QString shown() const { return static_cast<const QLabel *>(widget())->text(); }
};

// A read-only edit field: says so, and not that it is editable, and offers
// its text to be read and selected but not changed.
class ReadOnlyEditInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyEditInterface(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(kind);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
};

// One row of two labels side by side: a line of the captions and the line
// beside it in the values. It is no widget of its own.
class RowInterface : public QAccessibleInterface {
public:
    RowInterface(QLabel *captions, QLabel *values, int line) : m_captions(captions), m_values(values), m_line(line) {}

    bool isValid() const override { return m_captions && m_values; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_captions ? m_captions->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_captions); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Screen readers read an item's name in flat review and as the focus
    // reaches it, and leave its description out in flat review: the name holds
    // both. Orca reads a description after the name where the focus comes, so
    // the item has none, or the value would be heard twice.
    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: return (lineOf(m_captions) + QLatin1Char(' ') + lineOf(m_values)).trimmed();
        case QAccessible::Value: return lineOf(m_values);
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const int height = m_captions->fontMetrics().lineSpacing();
        const QPoint topLeft = m_captions->mapToGlobal(QPoint(0, m_line * height));
        const int right = m_values->mapToGlobal(QPoint(m_values->width(), 0)).x();
        return QRect(topLeft, QPoint(right, topLeft.y() + height - 1));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.focusable = true;
        state.selectable = true;
        if (m_captions && mark(m_captions, CurrentRowProperty).toInt() == m_line) {
            state.selected = true;
            state.focused = m_captions->hasFocus();
        }
        return state;
    }

    int line() const { return m_line; }

private:
    QString lineOf(const QLabel *label) const { return oneLine(linesOf(label).value(m_line)); }

    QPointer<QLabel> m_captions;
    QPointer<QLabel> m_values;
    int m_line;
};

// The captions of rows whose values stand in another label beside them: a
// list with one item a row, named by its caption and valued by its value.
class RowsInterface : public QAccessibleWidget {
public:
    RowsInterface(QLabel *captions, QLabel *values) : QAccessibleWidget(captions, QAccessible::List)
    {
        const QStringList lines = linesOf(captions);
        for (int line = 0; line < lines.size(); ++line) {
            if (!lines.at(line).trimmed().isEmpty())
                m_rows.push_back(QAccessible::registerAccessibleInterface(new RowInterface(captions, values, line)));
        }
    }
    ~RowsInterface() override
    {
        for (const QAccessible::Id row : m_rows)
            QAccessible::deleteAccessibleInterface(row);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->window()->windowTitle();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return int(m_rows.size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(m_rows[std::size_t(index)]);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!widget()->hasFocus())
            return nullptr;
        for (const QAccessible::Id id : m_rows) {
            auto *row = static_cast<RowInterface *>(QAccessible::accessibleInterface(id));
            if (row && row->line() == mark(widget(), CurrentRowProperty).toInt())
                return row;
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (QAccessible::accessibleInterface(m_rows[i]) == child)
                return int(i);
        }
        return -1;
    }

private:
    std::vector<QAccessible::Id> m_rows;
};

// The keyboard on a list of rows: Up and Down, Home and End move the current
// row among the captions that are not empty, and screen readers hear of each
// row the focus reaches, as of the row current when the list takes the focus.
class RowsKeyboard : public QObject {
public:
    explicit RowsKeyboard(QLabel *captions) : QObject(captions), m_captions(captions)
    {
        captions->setFocusPolicy(Qt::StrongFocus);
        captions->setProperty(CurrentRowProperty, rowLines().value(0, 0));
        captions->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt tells screen readers of the list's own focus only after the list
        // has heard of it, and that would take their attention from the row:
        // the row's focus follows once Qt is done.
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, this, [this] {
                if (m_captions->hasFocus())
                    focusCurrentRow();
            });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const QList<int> lines = rowLines();
        if (lines.isEmpty() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const qsizetype at = std::max<qsizetype>(0, lines.indexOf(mark(m_captions, CurrentRowProperty).toInt()));
        qsizetype to = at;
        switch (key->key()) {
        case Qt::Key_Up: to = std::max<qsizetype>(0, at - 1); break;
        case Qt::Key_Down: to = std::min(lines.size() - 1, at + 1); break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = lines.size() - 1; break;
        default: return false;
        }
        if (to != at) {
            m_captions->setProperty(CurrentRowProperty, lines.at(to));
            focusCurrentRow();
        }
        return true;
    }

private:
    QList<int> rowLines() const
    {
        QList<int> lines;
        const QStringList captions = linesOf(m_captions);
        for (int line = 0; line < captions.size(); ++line) {
            if (!captions.at(line).trimmed().isEmpty())
                lines << line;
        }
        return lines;
    }

    void focusCurrentRow()
    {
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(m_captions);
        if (QAccessibleInterface *row = rows ? rows->focusChild() : nullptr) {
            QAccessibleEvent event(row, QAccessible::Focus);
            if (announcementObserver())
                announcementObserver()(event);
            QAccessible::updateAccessibility(&event);
        }
    }

    QLabel *m_captions;
};

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (Accessibility::isHidden(widget))
        return new HiddenInterface(widget);
    if (qobject_cast<TForm *>(widget))
        return new FormInterface(widget);
    if (auto *bar = qobject_cast<TStatusBar *>(widget))
        return new StatusBarInterface(bar);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (mark(label, NoticeProperty).toBool())
            return new NoticeInterface(label);
        if (auto *values = mark(label, RowValuesProperty).value<QLabel *>())
            return new RowsInterface(label, values);
        return new LabelInterface(label);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->isReadOnly())
        return new ReadOnlyEditInterface(edit);
    return nullptr;
}

// Drops an interface made before the control was marked, should a screen
// reader have asked for one already; the next question makes the right one.
void forgetInterface(QObject *control)
{
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

namespace Accessibility {

void install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(interfaceFor);
    installed = true;
}

void hide(QWidget *control)
{
    control->setProperty(HiddenProperty, true);
    forgetInterface(control);
}

bool isHidden(const QWidget *control)
{
    return mark(control, HiddenProperty).toBool();
}

void describeByHints(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->accessibleDescription().isEmpty() && !isHidden(control))
            control->setAccessibleDescription(HintTracker::hintFor(control));
    }
}

void treatAsNotice(QLabel *label)
{
    label->setProperty(NoticeProperty, true);
    forgetInterface(label);
}

void readAsRows(QLabel *captions, QLabel *values)
{
    captions->setProperty(RowValuesProperty, QVariant::fromValue(values));
    forgetInterface(captions);
    hide(values);
    new RowsKeyboard(captions);
}

QString spokenText(const QLabel *label)
{
    return oneLine(label->text());
}

void announce(QWidget *control)
{
    for (const QAccessible::Event type : {QAccessible::ObjectShow, QAccessible::Alert}) {
        QAccessibleEvent event(control, type);
        if (announcementObserver())
            announcementObserver()(event);
        QAccessible::updateAccessibility(&event);
    }
}

void setAnnouncementObserver(AnnouncementObserver observer)
{
    announcementObserver() = std::move(observer);
}

} // namespace Accessibility
