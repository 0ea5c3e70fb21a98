// Loaded into the installed Quorvex by tools/package-check.sh (LD_PRELOAD), this drives it as a
// host would, through its widgets' names: once the window is shown, it types the port named
// by QUORVEX_CHECK_PORT into the port box and applies the settings, clicks "Старт", has the
// virtual button console press button 1 (a "1" written to its commands, QUORVEX_CHECK_CONSOLE),
// waits for the verdict dialog, answers "Да" and closes the window. Message boxes are
// answered with their first button. Each step is reported on the standard error as
// "check: ..."; a step not done in 20 s ends the program with exit status 3.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

void report(const QString &text)
{
    std::fprintf(stderr, "check: %s\n", qPrintable(text));
}

QWidget *window(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

template <typename W> W *control(const char *windowName, const char *name)
{
    QWidget *top = window(windowName);
    return top ? top->findChild<W *>(QLatin1String(name)) : nullptr;
}

// Each step is tried on every tick until it reports done.
class Checker : public QObject
{
public:
    Checker()
    {
        m_steps = {
            [] {
                if (!window("Form1"))
                    return false;
                report("the main window is shown");
                return true;
            },
            [] {
                auto *port = control<QComboBox>("Form1", "ComboBox1");
                auto *apply = control<QPushButton>("Form1", "Button2");
                port->setEditText(qEnvironmentVariable("QUORVEX_CHECK_PORT"));
                apply->click();
                report("applied the settings with the port " + port->currentText());
                return true;
            },
            [] {
                control<QPushButton>("Form1", "Button3")->click();
                report("clicked Старт");
                QFile console(qEnvironmentVariable("QUORVEX_CHECK_CONSOLE"));
                if (!console.open(QIODevice::WriteOnly) || console.write("1\n") != 2)
                    report("cannot write to the virtual console's commands");
                return true;
            },
            [] {
                auto *line = control<QLabel>("Form2", "Label2");
                if (!line)
                    return false;
                report("the verdict dialog is shown: " + line->text());
                control<QPushButton>("Form2", "Button2")->click();
                return true;
            },
            [] {
                window("Form1")->close();
                report("closed the main window");
                return true;
            },
        };
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start(50);
        // A timer of its own: a step's click may open a message box and wait in it.
        connect(&m_boxes, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                report("message box: " + box->text().simplified());
                box->buttons().constFirst()->click();
            }
        });
        m_boxes.start(50);
    }

private:
    void tick()
    {
        if (QApplication::activeModalWidget())
            return;
        if (m_next == m_steps.size())
            return;
        if (m_steps[m_next]()) {
            ++m_next;
            m_deadline.setRemainingTime(20'000);
        } else if (m_deadline.hasExpired()) {
            report(QStringLiteral("step %1 not done in 20 s").arg(m_next + 1));
            std::_Exit(3);
        }
    }

    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    QDeadlineTimer m_deadline{20'000};
    QTimer m_tick;
    QTimer m_boxes;
};

void startChecker()
{
    // The application object's creation is too early for widgets: start on its first turn.
    QTimer::singleShot(0, [] { new Checker; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startChecker)
