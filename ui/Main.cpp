#include "Main.h"

#include "AnswerClock.h"
#include "AskBox.h"
#include "AudienceControl.h"
#include "Clicker.h"
#include "ConsoleBanner.h"
#include "ControlConf.h"
#include "ErrorBox.h"
#include "PressInbox.h"
#include "QweshF.h"
#include "ScoreMendDialog.h"
#include "TakeBack.h"
#include "TeamNames.h"
#include "VerdictTitle.h"
#include "game/Analiz.h"
#include "game/ControlBut.h"
#include "game/Question.h"
#include "game/Slides.h"
#include "record/GameFiles.h"
#include "settings/BootAndSave.h"
#include "settings/ExtraSettings.h"

#ifndef Q_OS_WIN
#include "PhoneButtons.h"
#include "PhonesWindow.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

template <typename W>
W *placed(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    // Under the style sheet, controls on the panels would otherwise fall back to the
    // application's font rather than the window's.
    widget->setFont(parent->font());
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton *createButton(QWidget *parent, const char *name, int left, int top, int width,
                          int height, const QString &text)
{
    auto *button = placed<QPushButton>(parent, name, left, top, width, height);
    button->setText(text);
    return button;
}

QRadioButton *createRadio(QWidget *parent, const char *name, int left, int top, int width,
                          int height, const QString &text)
{
    auto *radio = placed<QRadioButton>(parent, name, left, top, width, height);
    radio->setText(text);
    return radio;
}

// Labels size themselves to their text and keep their top-left corner.
QLabel *createLabel(QWidget *parent, const char *name, int left, int top, const QString &text,
                    const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel *createLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    return createLabel(parent, name, left, top, text, parent->font());
}

// Pictures are drawn at their natural size from the top-left corner, clipped to the control.
QLabel *createPicture(QWidget *parent, const char *name, int left, int top, int width, int height,
                      const QString &resource)
{
    auto *picture = placed<QLabel>(parent, name, left, top, width, height);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(resource));
    return picture;
}

// A raised panel; those with a colour paint their own background in it, the others show
// their parent's.
QFrame *createPanel(QWidget *parent, const char *name, int left, int top, int width, int height,
                    const QColor &colour = QColor())
{
    auto *panel = placed<QFrame>(parent, name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    if (colour.isValid()) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    return panel;
}

QFont serifFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTimerOn(QTimer *timer, bool enabled)
{
    if (!enabled)
        timer->stop();
    else if (!timer->isActive())
        timer->start();
}

} // namespace

TForm1::TForm1(GameState &state, const QString &settingsPath, const QString &gameFilePath)
    : m_state(state), m_settingsPath(settingsPath)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The title bar shows no text; an empty title would make the platform show the
    // program's name in its place.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(546, 242);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    createControls();
    BComPort1 = new ComPort(this);
    BComPort1->setObjectName(QStringLiteral("BComPort1"));
    m_inbox = new PressInbox(*BComPort1, this);
    m_dialog = new TForm2(this, state, *this);
    m_audience = new AudienceControl(state, m_events, *this, m_settingsPath);
    m_gameFiles = new GameFiles(state, m_events, gameFilePath, this);
    m_answerClock = new AnswerClock(m_events, *this, this);
    new VerdictTitle(state, m_events, *m_dialog);
    createMenu();
    connectHandlers();
}

// The dialog goes down with the window's children, after the stream is gone.
TForm1::~TForm1()
{
    m_dialog->removeEventFilter(this);
}

void TForm1::createControls()
{
    // Creation order is stacking order: a later sibling lies above an earlier one.
    Image1 = createPicture(this, "Image1", 0, -3, 328, 237, QStringLiteral(":/images/Image1.png"));
    Image2 = createPicture(this, "Image2", 394, 0, 126, 69, QStringLiteral(":/images/Image2.png"));
    Button6 =
        createButton(this, "Button6", 371, 153, 151, 25, QStringLiteral("Показать счет команд"));

    Panel1 = createPanel(this, "Panel1", -173, 0, 173, 253, QColor(192, 192, 192));
    Label1 = createLabel(Panel1, "Label1", 15, 70, QStringLiteral("COM порт"));
    Label2 = createLabel(Panel1, "Label2", 19, 101, QStringLiteral("Время (с)"));
    Label3 = createLabel(Panel1, "Label3", 16, 134, QStringLiteral("Звук"));
    Edit1 = placed<QLineEdit>(Panel1, "Edit1", 71, 98, 89, 21);
    Panel2 = createPanel(Panel1, "Panel2", 46, 125, 114, 33);
    RadioButton1 = createRadio(Panel2, "RadioButton1", 0, 8, 45, 17, QStringLiteral("Вкл."));
    RadioButton2 = createRadio(Panel2, "RadioButton2", 67, 8, 57, 17, QStringLiteral("Выкл."));
    Button2 =
        createButton(Panel1, "Button2", 7, 202, 154, 25, QStringLiteral("Применить настройки"));
    ComboBox1 = placed<QComboBox>(Panel1, "ComboBox1", 71, 67, 89, 21);
    ComboBox1->setEditable(true);
    ComboBox1->lineEdit()->setFont(ComboBox1->font());
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Button9 = createButton(Panel1, "Button9", 7, 171, 153, 25, QStringLiteral("Обнулить счет"));
    Panel7 = createPanel(Panel1, "Panel7", 7, 19, 154, 33);
    RadioButton5 = createRadio(Panel7, "RadioButton5", 9, 9, 66, 17, QStringLiteral("Tolmara"));
    RadioButton6 = createRadio(Panel7, "RadioButton6", 94, 9, 51, 17, QStringLiteral("Свояк"));

    Button1 =
        createButton(this, "Button1", 371, 122, 151, 25, QStringLiteral("Показать настройки"));

    Panel4 = createPanel(this, "Panel4", 0, -73, 554, 73, QColor(0, 0, 255));
    Label6 = createLabel(Panel4, "Label6", 237, 13, QString(), serifFont(48, false));

    Button3 = createButton(this, "Button3", 371, 75, 62, 25, QStringLiteral("Старт"));
    Button5 = createButton(this, "Button5", 464, 75, 58, 25, QStringLiteral("Стоп"));
    Button7 =
        createButton(this, "Button7", 371, 185, 151, 25, QStringLiteral("Сведения о программе"));

    Panel6 = createPanel(this, "Panel6", 552, 0, 255, 184, QColor(192, 220, 192));
    Label10 =
        createLabel(Panel6, "Label10", 56, 15, QStringLiteral("\"Quorvex\""), serifFont(19, true));
    Label11 =
        createLabel(Panel6, "Label11", 20, 43, QStringLiteral("Эта программа написана специально"));
    Label12 =
        createLabel(Panel6, "Label12", 10, 62, QStringLiteral("для командных игр на кнопках"));
    Label13 = createLabel(Panel6, "Label13", 42, 152, QStringLiteral("Сделано командой Quorvex"));

    Panel5 = createPanel(this, "Panel5", 0, 255, 328, 176, QColor(255, 255, 0));
    Label7 = createLabel(Panel5, "Label7", 71, 22, QString(), serifFont(19, true));
    Label8 = createLabel(Panel5, "Label8", 71, 76, QString(), serifFont(19, true));
    Label9 = createLabel(Panel5, "Label9", 71, 135, QString(), serifFont(19, true));
    // Last, above the panels wherever they are.
    m_banner = new ConsoleBanner(this);

    // Tab order, parent by parent: the settings panel's controls, then the main buttons.
    QWidget *const tabOrder[] = {Edit1,   RadioButton1, RadioButton2, Button2, ComboBox1,
                                 Button9, RadioButton5, RadioButton6, Button1, Button3,
                                 Button5, Button7,      Button6};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    for (int n = 1; n <= timerCount; ++n) {
        m_timers[n - 1] = new QTimer(this);
        m_timers[n - 1]->setObjectName(QStringLiteral("Timer%1").arg(n));
    }
    // The countdown keeps true seconds; the slides step at the pace of a desktop's window
    // timers, which Linux would otherwise run ten times faster.
    for (QTimer *timer : m_timers)
        timer->setInterval(15);
    timerOf(Timer::Timer1)->setInterval(1000);
    timerOf(Timer::Timer1)->setTimerType(Qt::PreciseTimer);
}

// The keys work in every window of the program: the audience screen and the verdict dialog
// as well as the main window.
QAction *TForm1::addMenuAction(const char *name, const QString &text,
                               const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
    return action;
}

void TForm1::createMenu()
{
    m_audienceAction = addMenuAction("AudienceAction", QStringLiteral("Экран для зрителей"),
                                     {QKeySequence(Qt::Key_F5)});
    m_audienceAction->setCheckable(true);
    connect(m_audienceAction, &QAction::triggered, m_audience, &AudienceControl::setOpen);
    connect(m_audience, &AudienceControl::openChanged, m_audienceAction, &QAction::setChecked);

    QAction *standings = addMenuAction("StandingsAction", QStringLiteral("Турнирная таблица"),
                                       {QKeySequence(Qt::Key_F6)});
    standings->setCheckable(true);
    connect(standings, &QAction::triggered, m_audience, &AudienceControl::setStandingsShown);
    connect(m_audience, &AudienceControl::standingsChanged, standings, &QAction::setChecked);

    m_recordAction = addMenuAction("RecordAction", QStringLiteral("Записывать игру"), {});
    m_recordAction->setCheckable(true);
    // The choice is kept in the settings; a settings file that cannot be written keeps it for
    // this run only: not worth a box in the middle of a game.
    connect(m_recordAction, &QAction::triggered, this, [this](bool on) {
        try {
            SaveRecording(m_settingsPath, on);
        } catch (const EIniFileException &) {
        }
        m_gameFiles->setRecording(on);
    });
    connect(m_gameFiles, &GameFiles::recordingStopped, m_recordAction,
            [this] { m_recordAction->setChecked(false); });

    auto *separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    QAction *undo = addMenuAction("UndoAction", QStringLiteral("Отменить итог вопроса"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction *redo = addMenuAction(
        "RedoAction", QStringLiteral("Вернуть итог вопроса"),
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    new TakeBack(m_state, m_events, *this, *undo, *redo);
    connect(addMenuAction("ScoreMendAction", QStringLiteral("Поправить счет…"),
                          {QKeySequence(Qt::CTRL | Qt::Key_G)}),
            &QAction::triggered, this, [this] { ScoreMendDialog::openFor(this, m_state, *this); });
    new TeamNames(m_events, m_settingsPath,
                  *addMenuAction("TeamsAction", QStringLiteral("Названия команд…"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_T)}),
                  *this);
#ifndef Q_OS_WIN
    m_phones = new PhoneButtons(m_state, m_events, *m_inbox, *m_audience, m_settingsPath, this);
    connect(addMenuAction("PhonesAction", QStringLiteral("Кнопки-телефоны…"),
                          {QKeySequence(Qt::Key_F7)}),
            &QAction::triggered, this, [this] { PhonesWindow::openFor(this, *m_phones); });
#endif
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::openAudience()
{
    m_audience->setOpen(true);
}

void TForm1::recordThisRun()
{
    m_gameFiles->recordThisRun();
    m_recordAction->setChecked(true);
}

void TForm1::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, Guarded([this] { Button6Click(); }));
    connect(Button7, &QPushButton::clicked, this, Guarded([this] { Button7Click(); }));
    connect(Button9, &QPushButton::clicked, this, Guarded([this] { Button9Click(); }));

    // A radio button's handler runs when it becomes checked, by a click or by the program;
    // a click on the checked one changes nothing.
    auto onChecked = [this](QRadioButton *radio, void (TForm1::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                Guarded([this, handler] { (this->*handler)(); })();
        });
    };
    onChecked(RadioButton1, &TForm1::RadioButton1Click);
    onChecked(RadioButton2, &TForm1::RadioButton2Click);
    onChecked(RadioButton5, &TForm1::RadioButton5Click);
    onChecked(RadioButton6, &TForm1::RadioButton6Click);

    using Handler = void (TForm1::*)();
    const std::pair<Timer, Handler> timerHandlers[] = {
        {Timer::Timer1, &TForm1::Timer1Timer}, {Timer::Timer2, &TForm1::Timer2Timer},
        {Timer::Timer3, &TForm1::Timer3Timer}, {Timer::Timer4, &TForm1::Timer4Timer},
        {Timer::Timer5, &TForm1::Timer5Timer}, {Timer::Timer6, &TForm1::Timer6Timer},
        {Timer::Timer7, &TForm1::Timer7Timer}, {Timer::Timer8, &TForm1::Timer8Timer},
        {Timer::Timer9, &TForm1::Timer9Timer},
    };
    for (const auto &[timer, handler] : timerHandlers) {
        connect(timerOf(timer), &QTimer::timeout, this,
                Guarded([this, handler = handler] { (this->*handler)(); }));
    }

    connect(BComPort1, &ComPort::RxChar, this, [this](int count) { BComPort1RxChar(count); });
    connect(m_inbox, &PressInbox::arrived, this, &TForm1::takePresses);
    // While the console is missing the title, a banner over the clock and the audience screen
    // say so; the title is blank as at the start otherwise. The game goes on all the same.
    connect(BComPort1, &ComPort::MissingChanged, this, [this](bool missing) {
        setWindowTitle(missing ? QStringLiteral("Пульт не подключен (%1)").arg(BComPort1->Port())
                               : QStringLiteral(" "));
        m_banner->setMissing(missing, BComPort1->Port());
        m_events.consoleMissing(missing);
    });
    // A file that cannot be written is told after the handler that wrote it; the game goes on.
    connect(
        m_gameFiles, &GameFiles::failed, this,
        [](const QString &message) { ShowException(AppError(message)); }, Qt::QueuedConnection);
    m_dialog->installEventFilter(this);
    connect(m_answerClock, &AnswerClock::changed, this, [this] {
        m_dialog->setAnswerClock(m_answerClock->left());
        m_audience->setAnswerClock(m_answerClock->left());
    });
}

void TForm1::FormCreate()
{
    // First, so that the host's choices beyond the console come back whatever fails below: a
    // console that is not plugged in yet, a settings file that cannot be written.
    const Teams teams = LoadTeams(m_settingsPath);
    m_audience->load(teams);
    m_gameFiles->load(teams, LoadRecording(m_settingsPath));
    m_answerClock->setSeconds(LoadAnswerTime(m_settingsPath));
    m_events.teamsNamed(teams);
    new Clicker(LoadClickerKeys(m_settingsPath), *this, *Button3, *m_dialog, *m_audienceAction);
#ifndef Q_OS_WIN
    // Told once the window is up; the game goes on without them.
    const QString phonesFailure = m_phones->load(LoadPhoneChoice(m_settingsPath));
    if (!phonesFailure.isEmpty()) {
        const AppError error(phonesFailure);
        QMetaObject::invokeMethod(
            this, [error] { ShowException(error); }, Qt::QueuedConnection);
    }
#endif
    m_recordAction->setChecked(m_gameFiles->isRecording());
    // Settings that can be neither read nor saved leave the defaults in effect: the window is
    // set up and the console opened all the same, and the failure is told after.
    std::optional<EIniFileException> settingsFailure;
    try {
        LoadSettings(m_state, m_settingsPath, *this);
    } catch (const EIniFileException &error) {
        settingsFailure = error;
    }
    SetupWindow(*this, m_state);
    ListPortsInto(ComboBox1);
    OpenPortAfterSettings(*this, settingsFailure);
}

void TForm1::FormClose()
{
    ClosePort(*BComPort1);
    m_events.closing();
}

void TForm1::OfferLastGame()
{
    const std::optional<GameScores> last = m_gameFiles->unfinished();
    if (!last)
        return;
    QString question = QStringLiteral("Восстановить счет прошлой игры?\n");
    for (int team = 1; team <= TeamCount; ++team)
        question += u'\n' + ScoreLine(team, last->score(team));
    if (AskYesNo(this, question, true))
        m_state.Scores = *last;
    // Either way the file now holds this run's game.
    ScoresChanged(m_state, *this);
    m_events.newGame();
}

// Closing is granted at once unless the port cannot be closed; then the error is shown
// and the window stays open.
void TForm1::closeEvent(QCloseEvent *event)
{
    try {
        FormClose();
    } catch (const AppError &error) {
        event->ignore();
        ShowException(error);
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

// The verdict dialog's coming up and going down, whoever shows or hides it; not a minimised
// window's, which stays shown.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && !event->spontaneous() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_events.verdictDialogShown(event->type() == QEvent::Show);
    return QWidget::eventFilter(watched, event);
}

void TForm1::Button1Click()
{
    ToggleSettings(m_state, *this);
}

void TForm1::Button2Click()
{
    ApplySettings(m_state, m_settingsPath, *this);
}

void TForm1::Button3Click()
{
    StartPause(m_state, *this);
    if (m_state.Running)
        m_events.started();
    else
        m_events.paused();
}

void TForm1::Button5Click()
{
    StopCountdown(m_state, *this);
    m_events.stopped();
}

void TForm1::Button6Click()
{
    ShowScores(m_state, *this);
    ToggleScore(m_state, *this);
}

void TForm1::Button7Click()
{
    ToggleAbout(m_state, *this);
}

// Starts the scores afresh, after the host confirms it. A stray Enter must not wipe them,
// so "Нет" is the default answer.
void TForm1::Button9Click()
{
    if (AskYesNo(this, QStringLiteral("Обнулить счет команд?"), false)) {
        ResetScores(m_state, *this);
        m_events.newGame();
    }
}

void TForm1::RadioButton1Click()
{
    m_state.SoundOn = 1;
}

void TForm1::RadioButton2Click()
{
    m_state.SoundOn = 0;
}

void TForm1::RadioButton5Click()
{
    m_state.GameType = 1;
}

void TForm1::RadioButton6Click()
{
    m_state.GameType = 2;
}

void TForm1::Timer1Timer()
{
    CountdownTick(m_state, *this);
}

// The slide timers: one step of their panel each.
void TForm1::Timer2Timer()
{
    SlideStep(m_state, *this, Timer::Timer2);
}

void TForm1::Timer3Timer()
{
    SlideStep(m_state, *this, Timer::Timer3);
}

void TForm1::Timer4Timer()
{
    SlideStep(m_state, *this, Timer::Timer4);
}

void TForm1::Timer5Timer()
{
    SlideStep(m_state, *this, Timer::Timer5);
}

void TForm1::Timer6Timer()
{
    SlideStep(m_state, *this, Timer::Timer6);
}

void TForm1::Timer7Timer()
{
    SlideStep(m_state, *this, Timer::Timer7);
}

void TForm1::Timer8Timer()
{
    SlideStep(m_state, *this, Timer::Timer8);
}

void TForm1::Timer9Timer()
{
    SlideStep(m_state, *this, Timer::Timer9);
}

void TForm1::BComPort1RxChar(int)
{
    takePresses();
}

// The presses waiting, the console's and the network buttons'. A press shows no error box: bytes
// the port failed to give are dropped, and the next arrival is read afresh.
void TForm1::takePresses()
{
    try {
        ReceivePress(m_state, *this);
    } catch (const AppError &) {
    }
    m_events.arrivalHandled();
}

QTimer *TForm1::timerOf(Timer timer) const
{
    return m_timers[int(timer) - 1];
}

void TForm1::setTimerEnabled(Timer timer, bool enabled)
{
    setTimerOn(timerOf(timer), enabled);
}

void TForm1::setCaption(Caption control, const QString &text)
{
    QLabel *label = nullptr;
    switch (control) {
    case Caption::Button1:
        Button1->setText(text);
        return;
    case Caption::Button3:
        Button3->setText(text);
        return;
    case Caption::Button6:
        Button6->setText(text);
        return;
    case Caption::Button7:
        Button7->setText(text);
        return;
    case Caption::DialogLabel2:
        m_dialog->setLine(text);
        return;
    case Caption::Label6:
        label = Label6;
        break;
    case Caption::Label7:
        label = Label7;
        break;
    case Caption::Label8:
        label = Label8;
        break;
    case Caption::Label9:
        label = Label9;
        break;
    }
    label->setText(text);
    label->adjustSize();
    m_events.clockOrScoresShown();
}

void TForm1::movePanel(Panel panel, int dx, int dy)
{
    QFrame *frame = panel == Panel::Panel1   ? Panel1
                    : panel == Panel::Panel4 ? Panel4
                    : panel == Panel::Panel5 ? Panel5
                                             : Panel6;
    frame->move(frame->pos() + QPoint(dx, dy));
}

void TForm1::showDialog()
{
    m_dialog->showVerdict();
    m_events.pressWon();
}

void TForm1::hideDialog()
{
    m_dialog->hide();
}

void TForm1::clickStop()
{
    Button5->click();
}

void TForm1::playSound(const QString &name)
{
    m_sounds.PlaySound(name);
}

int TForm1::readByte()
{
    const std::optional<Press> press = m_inbox->take();
    if (!press)
        return -1;
    m_events.byteRead(*press);
    return press->byte;
}

void TForm1::scoresChanged()
{
    m_events.scoresChanged();
}

void TForm1::clearPortBox()
{
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
}

void TForm1::setPortBoxText(const QString &text)
{
    ComboBox1->setEditText(text);
}

QString TForm1::portBoxText() const
{
    return ComboBox1->currentText();
}

QString TForm1::timeFieldText() const
{
    return Edit1->text();
}

void TForm1::closePort()
{
    ClosePort(*BComPort1);
}

void TForm1::setPortName(const QString &name)
{
    BComPort1->SetPort(name);
}

void TForm1::openPort()
{
    OpenPort(*BComPort1);
}
