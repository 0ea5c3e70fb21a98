#include "QweshF.h"

#include "ErrorBox.h"
#include "game/Question.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

QLabel *createLabel(QWidget *parent, const char *name, int left, int top, const QString &text,
                    const QString &family, QColor colour = QColor())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(family);
    font.setPixelSize(21);
    font.setBold(true);
    label->setFont(font);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *createButton(QWidget *parent, const char *name, int left, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 48, 75, 25);
    // Enter and Space answer with the button that has the focus; there is no default
    // button, and Esc does nothing.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TForm2::TForm2(QWidget *owner, GameState &state, Effects &effects)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_state(state), m_effects(effects)
{
    setObjectName(QStringLiteral("Form2"));
    showTitle();
    setFixedSize(341, 91);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    Label1 = createLabel(this, "Label1", 97, 43, QStringLiteral("Ответ верен?"),
                         QStringLiteral("Tahoma"));
    Label2 =
        createLabel(this, "Label2", 89, 8, QString(), QStringLiteral("Times New Roman"), Qt::black);
    Button1 = createButton(this, "Button1", 16, QStringLiteral("Нет"));
    Button2 = createButton(this, "Button2", 248, QStringLiteral("Да"));
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

// The line is set as a press is accepted, before the clock stops. Sizing a label to its text
// lays the text out, which takes longer than all the rest of the press; there are only three
// lines, so each is laid out once.
void TForm2::setLine(const QString &text)
{
    Label2->setText(text);
    auto size = m_lineSizes.constFind(text);
    if (size == m_lineSizes.constEnd())
        size = m_lineSizes.insert(text, Label2->sizeHint());
    Label2->resize(*size);
}

void TForm2::showVerdict()
{
    if (!m_placed) {
        m_placed = true;
        const QRect desktop = screen()->availableGeometry();
        move(desktop.center() - rect().center());
        Button1->setFocus();
    }
    show();
    raise();
    activateWindow();
}

void TForm2::setAnswerClock(qint32 left)
{
    m_answerLeft = left;
    showTitle();
}

void TForm2::setTeamName(const QString &name)
{
    m_teamName = name;
    showTitle();
}

// The title bar holds no text, as designed, but for what the host turned on: the team's name
// and the answer clock while it runs. An empty title would show the program's name: a space
// stands for none.
void TForm2::showTitle()
{
    QStringList parts;
    if (!m_teamName.isEmpty())
        parts << m_teamName;
    if (m_answerLeft >= 0)
        parts << ClockText(m_answerLeft);
    setWindowTitle(parts.isEmpty() ? QStringLiteral(" ") : parts.join(QStringLiteral(" · ")));
}

// A click that reaches a hidden dialog (queued behind the one that took it down) is no verdict.
void TForm2::Button1Click()
{
    if (isVisible())
        AnswerWrong(m_state, m_effects);
}

void TForm2::Button2Click()
{
    if (isVisible())
        AnswerRight(m_state, m_effects);
}
