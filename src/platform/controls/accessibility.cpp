// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/accessibility.h"

#include "platform/controls/form.h"
#include "platform/controls/hinttracker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QLabel>
#include <QWidget>

namespace {

const char HiddenProperty[] = "kugraHiddenFromAssistiveTechnology";
const char NoticeProperty[] = "kugraNotice";

Accessibility::AnnouncementObserver &announcementObserver()
{
    static Accessibility::AnnouncementObserver instance;
    return instance;
}

// A form whose hidden controls are left out of its children.
class FormInterface : public QAccessibleWidget {
public:
    explicit FormInterface(QWidget *form) : QAccessibleWidget(form, QAccessible::Client) {}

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
            if (child && !child->isWindow() && !Accessibility::isHidden(child)
                && !qobject_cast<QFocusFrame *>(child))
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
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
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
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->property(NoticeProperty).toBool())
        return new NoticeInterface(label);
    return nullptr;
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
}

bool isHidden(const QWidget *control)
{
    return control->property(HiddenProperty).toBool();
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
