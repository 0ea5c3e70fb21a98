#pragma once

#include "game/ButtonCheck.h"
#include "game/Effects.h"
#include "game/GameState.h"
#include "game/PressOrder.h"
#include "game/ScoreHistory.h"
#include "game/Teams.h"
#include "settings/GameRecord.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class AudienceScreen;
class QAction;
class QWidget;

// What the host can turn on beyond the console, each off until turned on and reached only by
// keys and the main window's right-click menu: the audience screen (F5), the record of each
// game ("Записывать игру"), and scored events taken back (Ctrl+Z) and done again (Ctrl+Y,
// Ctrl+Shift+Z). The main window tells it what happens through the calls below; it acts on
// the game only through the history's steps.
class Extras : public QObject
{
    Q_OBJECT

public:
    // window: the main window, which gets the actions and the menu; dialog: the verdict dialog;
    // effects: the main window's, through which the history's steps reach the score lines.
    Extras(QWidget &window, QWidget &dialog, GameState &state, Effects &effects,
           QString settingsPath);
    ~Extras() override;

    // As the window is made: the teams, and the audience screen and the record as the host
    // left them.
    void load();
    // For this run, as the command line asks.
    void openAudience();
    void recordThisRun();

    // From the main window. byteRead and pressWon run while a press is handled and only take
    // notes; the rest waits until arrivalHandled.
    void byteRead(int byte, qint64 stampNs);
    void pressWon();
    void arrivalHandled();
    void clockOrScoresShown();
    void scoresChanged();
    void startOrPause();
    void stop();
    // The console has gone missing, or is back.
    void consoleMissing(bool missing);
    // "Обнулить счет", or the scores of the last run taken over: a game of its own from here.
    void newGame();
    // The window closes: the record is written out, the audience screen's place kept.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Byte
    {
        int byte;
        qint64 stampNs;
    };

    QAction *addAction(const char *name, const QString &text, const QList<QKeySequence> &keys);

    void setAudienceOpen(bool open);
    void audienceClosed();
    void keepAudiencePlace(bool open);
    void refreshSoon();
    void refresh();

    void setRecording(bool on);
    void beginRecord();
    void endRecord();
    // A row of the record with the question value at stake and the scores as they are.
    GameRecord::Row rowOf(const QString &event, qint64 stampNs) const;
    void addRow(const GameRecord::Row &row);
    void flushRecord();

    void undo();
    void redo();
    void stepped(const ScoreHistory::Entry *entry, const QString &event);
    void enableSteps();

    QWidget &m_window;
    QWidget &m_dialog;
    GameState &m_state;
    Effects &m_effects;
    QString m_settingsPath;
    Teams m_teams;

    QAction *m_audienceAction;
    QAction *m_recordAction;
    QAction *m_undoAction;
    QAction *m_redoAction;

    QPointer<AudienceScreen> m_screen;
    bool m_refreshPending = false;
    bool m_consoleMissing = false;
    QTimer m_unlight; // for the next lit tile of the button check to go dark
    PressOrder m_order;
    ButtonCheck m_check;

    ScoreHistory m_history;

    std::unique_ptr<GameRecord> m_record;
    int m_recordEvents = 0;      // rows after the game's first
    std::vector<Byte> m_arrival; // bytes of the press being handled, for the record
    qsizetype m_arrivalWinner = -1;
};
