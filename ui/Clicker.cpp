/*
 * Turns the configured clicker keys into application-wide shortcuts owned by the window. Each
 * setting is parsed to one key and refused if already in use. A kept key is wired to click the
 * start button or a verdict button, or is added to the audience action.
 */
#include "Clicker.h"

#include "AudienceScreen.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>

namespace {

// One key from its portable text; none for an empty text, text that names no key, or
// several keys one after another.
QKeySequence keyOf(const QString &text)
{
    const QKeySequence key = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // A count above one is a chord such as "Ctrl+K, Ctrl+L", and Key_unknown means the text named
    // no key; both give an empty sequence, which take treats as no key.
    return key.count() == 1 && key[0].key() != Qt::Key_unknown ? key : QKeySequence();
}

} // namespace

Clicker::Clicker(const ClickerKeys &keys, QWidget &window, QPushButton &start, QWidget &dialog,
                 QAction &audience)
    : QObject(&window)
{
    // This list grows as each key is taken, so a later setting that repeats an earlier one is
    // refused.
    QList<QKeySequence> taken = {QKeySequence(Qt::Key_Return),
                                 QKeySequence(Qt::Key_Enter),
                                 QKeySequence(Qt::Key_Space),
                                 QKeySequence(Qt::Key_Tab),
                                 QKeySequence(Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::Key_Backtab),
                                 QKeySequence(AudienceScreen::closeKey),
                                 QKeySequence(AudienceScreen::fullScreenKey)};
    for (const QAction *action : window.actions())
        taken += action->shortcuts();
    const auto take = [&taken](const QString &text) {
        const QKeySequence key = keyOf(text);
        if (key.isEmpty() || taken.contains(key))
            return QKeySequence();
        taken << key;
        return key;
    };

    const auto onKey = [&](const char *name, const QString &text, auto act) {
        const QKeySequence key = take(text);
        if (key.isEmpty())
            return;
        auto *shortcut = new QShortcut(key, &window);
        shortcut->setObjectName(QLatin1String(name));
        // Application context lets the key fire while the verdict dialog or the audience screen
        // has the focus.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, act);
    };
    onKey("StartKey", keys.start, [&start] {
        if (start.isEnabled())
            start.click();
    });
    const auto verdict = [&dialog](const char *button) {
        // The button is looked up by object name once, here; the key clicks it only while the
        // dialog is visible.
        return [&dialog, button = dialog.findChild<QPushButton *>(QLatin1String(button))] {
            if (dialog.isVisible())
                button->click();
        };
    };
    onKey("YesKey", keys.yes, verdict("Button2"));
    onKey("NoKey", keys.no, verdict("Button1"));
    // The key joins the action's existing shortcuts, so F5 keeps working.
    if (const QKeySequence key = take(keys.audience); !key.isEmpty())
        audience.setShortcuts(audience.shortcuts() << key);
}
