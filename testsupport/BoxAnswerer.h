#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// While it lives, answers every modal message box that comes up, as the host would: with the
// button of the given text (the first button when none has it), or with Enter when the text
// is empty; and keeps what each box showed. Boxes run an event loop of their own, where this
// looks for them.
class BoxAnswerer
{
public:
    struct Seen
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString focused; // the button that has the keyboard focus
    };

    explicit BoxAnswerer(QString answer = QStringLiteral("OK")) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerBox(); });
        m_timer.start(0);
    }

    QStringList texts() const
    {
        QStringList texts;
        for (const Seen &box : boxes)
            texts << box.text;
        return texts;
    }

    QList<Seen> boxes;

private:
    void answerBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        Seen seen{box->windowTitle(), box->text(), box->icon(), {}, {}};
        const QList<QAbstractButton *> buttons = box->buttons();
        QAbstractButton *answer = buttons.value(0);
        for (QAbstractButton *button : buttons) {
            seen.buttons << button->text();
            if (box->focusWidget() == button)
                seen.focused = button->text();
            if (button->text() == m_answer)
                answer = button;
        }
        boxes << seen;
        if (m_answer.isEmpty()) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
        } else if (answer) {
            answer->click();
        }
    }

    QString m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};
