#pragma once

#include "Sounds.h"
#include "game/Effects.h"
#include "game/GameEvents.h"
#include "game/GameState.h"
#include "link/ComPort.h"
#include "settings/SettingsForm.h"

#include <QWidget>

class AnswerClock;
class AudienceControl;
class ConsoleBanner;
class GameFiles;
class PhoneButtons;
class PressInbox;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TForm2;

// The main window. Its controls, timers and the console's port are its own, under their design
// names, which are also their object names: tests and tools find them by those. The game logic
// reaches them through Effects, the settings through SettingsForm; the window set-up of
// ControlConf reaches them as a friend. What happens in the game it announces into one stream
// of game events, which the audience screen, the game's files and the taking back follow.
// Beyond the console the host reaches those only by keys and the window's right-click menu:
// the audience screen (F5), the record of each game ("Записывать игру"), scored events
// taken back (Ctrl+Z) and done again (Ctrl+Y, Ctrl+Shift+Z), a score mended (Ctrl+G), the
// teams named (Ctrl+T), the keys of a presenter's clicker that the settings' [keys] give, and
// phones as buttons (F7; not in the Windows build yet).
class TForm1 : public QWidget, private Effects, private SettingsForm
{
    Q_OBJECT

public:
    // settingsPath: the settings file the window loads and applies. gameFilePath: where the
    // scores of the game in progress are kept; none are kept when it is empty. Creates the
    // verdict dialog, hidden, which the window owns.
    TForm1(GameState &state, const QString &settingsPath, const QString &gameFilePath = {});
    ~TForm1() override;

    // Runs when all controls exist, before the window is first shown.
    void FormCreate();
    // Once the window is up: when the last run ended without closing (a crash, a kill, a power
    // cut) in the middle of a scored game, offers to take its scores over.
    void OfferLastGame();

    // For this run, as the command line asks.
    void openAudience();
    void recordThisRun();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Effects
    void setTimerEnabled(Timer timer, bool enabled) override;
    void setCaption(Caption control, const QString &text) override;
    void movePanel(Panel panel, int dx, int dy) override;
    void showDialog() override;
    void hideDialog() override;
    void clickStop() override;
    void playSound(const QString &name) override;
    int readByte() override;
    void scoresChanged() override;

    // SettingsForm
    void clearPortBox() override;
    void setPortBoxText(const QString &text) override;
    QString portBoxText() const override;
    QString timeFieldText() const override;
    void closePort() override;
    void setPortName(const QString &name) override;
    void openPort() override;

private:
    friend void SetupWindow(TForm1 &form, GameState &state);

    void createControls();
    void createMenu();
    void connectHandlers();
    QAction *addMenuAction(const char *name, const QString &text, const QList<QKeySequence> &keys);

    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button9Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();
    void Timer8Timer();
    void Timer9Timer();
    void BComPort1RxChar(int count);
    void takePresses();

    QTimer *timerOf(Timer timer) const;

    QLabel *Image1;
    QLabel *Image2;
    QPushButton *Button6;
    QFrame *Panel1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *Edit1;
    QFrame *Panel2;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button2;
    QComboBox *ComboBox1;
    QPushButton *Button9;
    QFrame *Panel7;
    QRadioButton *RadioButton5;
    QRadioButton *RadioButton6;
    QPushButton *Button1;
    QFrame *Panel4;
    QLabel *Label6;
    QPushButton *Button3;
    QPushButton *Button5;
    QPushButton *Button7;
    QFrame *Panel6;
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QFrame *Panel5;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    ConsoleBanner *m_banner;
    // Timer1 to Timer9, by number.
    QTimer *m_timers[timerCount] = {};
    ComPort *BComPort1;
    PressInbox *m_inbox;
    TForm2 *m_dialog;
    QAction *m_audienceAction;
    QAction *m_recordAction;

    GameState &m_state;
    QString m_settingsPath;
    SoundPlayer m_sounds;
    GameEvents m_events;
    AudienceControl *m_audience;
    AnswerClock *m_answerClock;
    GameFiles *m_gameFiles;
#ifndef Q_OS_WIN
    PhoneButtons *m_phones;
#endif
};
