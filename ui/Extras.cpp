/*
 * Keeps the host's optional features beside the game: the audience screen, the game record, and
 * undo and redo of scored events, all driven by calls from the main window. While recording is on,
 * scoring, start or pause, stop and console bytes become rows of a GameRecord; the bytes of a
 * press wait in m_arrival until arrivalHandled. Screen updates are folded into one queued refresh
 * after the current handler, and a single-shot timer asks for another refresh when the button
 * check's next change is due. Undo and redo go through ScoreHistory and the main window's effects,
 * and the menu actions are enabled to match.
 */
#include "Extras.h"

#include "AudienceScreen.h"
#include "ErrorBox.h"
#include "base/MonotonicClock.h"
#include "game/AudienceView.h"
#include "settings/ExtraSettings.h"
#include "settings/ProfileFile.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// Rows wait for the next scored event; a stuck button between two of them may not make them
// grow without end.
constexpr qsizetype mostWaiting = 64 * 1024;

// The sign of a history event gives the outcome and its magnitude the team: 3 is team 3 right, -3
// is team 3 wrong, 0 is time out.
QString scoredEventName(qint32 event)
{
    return event > 0   ? QStringLiteral("верно")
           : event < 0 ? QStringLiteral("неверно")
                       : QStringLiteral("время вышло");
}

} // namespace

Extras::Extras(QWidget &window, QWidget &dialog, GameState &state, Effects &effects,
               QString settingsPath)
    : QObject(&window), m_window(window), m_dialog(dialog), m_state(state), m_effects(effects),
      m_settingsPath(std::move(settingsPath)), m_unlight(this)
{
    setObjectName(QStringLiteral("Extras"));
    m_audienceAction = addAction("AudienceAction", QStringLiteral("Экран для зрителей"),
                                 {QKeySequence(Qt::Key_F5)});
    m_audienceAction->setCheckable(true);
    connect(m_audienceAction, &QAction::triggered, this, &Extras::setAudienceOpen);
    m_recordAction = addAction("RecordAction", QStringLiteral("Записывать игру"), {});
    m_recordAction->setCheckable(true);
    connect(m_recordAction, &QAction::triggered, this, &Extras::setRecording);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_window.addAction(separator);
    m_undoAction = addAction("UndoAction", QStringLiteral("Отменить итог вопроса"),
                             {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    connect(m_undoAction, &QAction::triggered, this, &Extras::undo);
    m_redoAction = addAction(
        "RedoAction", QStringLiteral("Вернуть итог вопроса"),
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(m_redoAction, &QAction::triggered, this, &Extras::redo);
    // The right-click menu lists every action added above, separator included, in the order they
    // were added.
    m_window.setContextMenuPolicy(Qt::ActionsContextMenu);

    m_unlight.setObjectName(QStringLiteral("AudienceUnlight"));
    m_unlight.setSingleShot(true);
    connect(&m_unlight, &QTimer::timeout, this, &Extras::refresh);
    // Showing or hiding the dialog changes what the audience sees, so the filter asks for a
    // refresh.
    m_dialog.installEventFilter(this);
    m_history.start(m_state);
    enableSteps();
}

Extras::~Extras()
{
    // The QPointer is null once the screen has gone, so only a screen still open is deleted here.
    delete m_screen;
}

// The keys work in every window of the program: the audience screen and the verdict dialog
// as well as the main window.
QAction *Extras::addAction(const char *name, const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::ApplicationShortcut);
    m_window.addAction(action);
    return action;
}

void Extras::load()
{
    // Teams come first: the audience screen and a new record both read m_teams.
    m_teams = LoadTeams(m_settingsPath);
    if (LoadAudiencePlace(m_settingsPath).open)
        openAudience();
    if (LoadRecording(m_settingsPath))
        recordThisRun();
}

void Extras::openAudience()
{
    m_audienceAction->setChecked(true);
    setAudienceOpen(true);
}

void Extras::recordThisRun()
{
    m_recordAction->setChecked(true);
    if (!m_record)
        beginRecord();
}

void Extras::byteRead(int byte, qint64 stampNs)
{
    m_order.byteRead(byte, stampNs);
    m_check.byteRead(byte, stampNs, m_state, m_dialog.isVisible());
    if (m_record)
        m_arrival.push_back({byte, stampNs});
}

void Extras::pressWon()
{
    m_order.won(m_state);
    // The index of the byte just read; with nothing buffered, as when not recording, it is -1, so
    // no row is marked counted.
    m_arrivalWinner = qsizetype(m_arrival.size()) - 1;
}

void Extras::arrivalHandled()
{
    if (m_record) {
        for (size_t i = 0; i < m_arrival.size(); ++i) {
            const Byte &taken = m_arrival[i];
            GameRecord::Row row = rowOf(QStringLiteral("байт"), taken.stampNs);
            row.team = taken.byte;
            row.byte = taken.byte;
            // Only the winning byte counts: three bytes with the second winning give counted 0, 1,
            // 0.
            row.counted = qsizetype(i) == m_arrivalWinner ? 1 : 0;
            addRow(row);
        }
        // The flush is queued, so the file write runs after the press handler rather than inside
        // it.
        if (m_record->waiting() >= mostWaiting)
            QMetaObject::invokeMethod(this, &Extras::flushRecord, Qt::QueuedConnection);
    }
    m_arrival.clear();
    m_arrivalWinner = -1;
    refreshSoon();
}

void Extras::clockOrScoresShown()
{
    refreshSoon();
}

void Extras::scoresChanged()
{
    // follow gives the new history entry, or null when no scored event was added; only an entry
    // makes a row, and that row is flushed at once.
    const ScoreHistory::Entry *entry = m_history.follow(m_state);
    enableSteps();
    refreshSoon();
    if (!entry || !m_record)
        return;
    GameRecord::Row row = rowOf(scoredEventName(entry->event), MonotonicNs());
    row.team = qAbs(entry->event);
    row.value = entry->value();
    addRow(row);
    flushRecord();
}

void Extras::startOrPause()
{
    if (m_record)
        addRow(rowOf(m_state.Running ? QStringLiteral("старт") : QStringLiteral("пауза"),
                     MonotonicNs()));
}

void Extras::stop()
{
    if (m_record)
        addRow(rowOf(QStringLiteral("стоп"), MonotonicNs()));
}

void Extras::consoleMissing(bool missing)
{
    m_consoleMissing = missing;
    refreshSoon();
}

void Extras::newGame()
{
    m_history.start(m_state);
    enableSteps();
    if (m_record) {
        endRecord();
        beginRecord();
    }
    refreshSoon();
}

void Extras::closing()
{
    if (m_screen) {
        keepAudiencePlace(true);
        // Disconnected first, so audienceClosed cannot run through this connection and store the
        // screen as closed; the place is kept as open for the next run.
        disconnect(m_screen, nullptr, this, nullptr);
        delete m_screen;
    }
    endRecord();
}

bool Extras::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_dialog && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        refreshSoon();
    return false;
}

void Extras::setAudienceOpen(bool open)
{
    // Nothing to do when the screen is already in the asked state; closing goes through the
    // screen's close(), whose closed signal reaches audienceClosed.
    if (open == !m_screen.isNull())
        return;
    if (!open) {
        m_screen->close();
        return;
    }
    m_screen = new AudienceScreen;
    connect(m_screen, &AudienceScreen::closed, this, &Extras::audienceClosed);
    // The saved screen name picks the screen; the host window's screen is passed so that the
    // audience screen can be a different one.
    m_screen->showOn(AudienceScreenFor(LoadAudiencePlace(m_settingsPath).screen, m_window.screen()),
                     m_window);
    refresh();
    keepAudiencePlace(true);
}

void Extras::audienceClosed()
{
    // This runs before m_screen is cleared, because keepAudiencePlace reads the screen's name;
    // deleteLater is used because this runs from the screen's own closed signal.
    keepAudiencePlace(false);
    m_screen->deleteLater();
    m_screen = nullptr;
    m_unlight.stop();
    m_audienceAction->setChecked(false);
}

// A settings file that cannot be written keeps the screen's place for this run only: not
// worth a box in the middle of a game.
void Extras::keepAudiencePlace(bool open)
{
    try {
        // Needs m_screen to be set; each caller runs this while a screen exists.
        SaveAudiencePlace(m_settingsPath, {open, m_screen->screen()->name()});
    } catch (const EIniFileException &) {
    }
}

// The screen is drawn anew once the handler that changed the game is done, never during it.
void Extras::refreshSoon()
{
    if (!m_screen || m_refreshPending)
        return;
    // The flag folds several changes made in one handler into a single queued refresh; refresh
    // clears it.
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &Extras::refresh, Qt::QueuedConnection);
}

void Extras::refresh()
{
    m_refreshPending = false;
    if (!m_screen)
        return;
    const qint64 now = MonotonicNs();
    AudienceView view =
        DescribeAudience(m_state, m_teams, m_order, m_check, m_dialog.isVisible(), now);
    view.consoleMissing = m_consoleMissing;
    m_screen->setView(view);
    const qint64 next = m_check.nextChange(now);
    if (next >= 0)
        m_unlight.start(int((next - now + 999'999) / 1'000'000));
}

void Extras::setRecording(bool on)
{
    try {
        SaveRecording(m_settingsPath, on);
    } catch (const EIniFileException &) {
    }
    // A failure to save the setting is ignored; the choice still holds for this run.
    if (on)
        recordThisRun();
    else
        endRecord();
}

void Extras::beginRecord()
{
    m_record = std::make_unique<GameRecord>(GameRecord::defaultFolder(), m_teams,
                                            QDateTime::currentDateTime(), MonotonicNs());
    // Added straight to the record, not through addRow, so it is not counted, and a game with only
    // this row is never flushed.
    m_record->add(rowOf(QStringLiteral("начало игры"), MonotonicNs()));
    m_recordEvents = 0;
}

// A game without a single event leaves no file.
void Extras::endRecord()
{
    if (m_record && m_recordEvents > 0)
        flushRecord();
    m_record.reset();
    m_arrival.clear();
}

GameRecord::Row Extras::rowOf(const QString &event, qint64 stampNs) const
{
    // Question step 2 puts 30 at stake.
    return {stampNs,
            event,
            0,
            -1,
            -1,
            10 * (m_state.QuestionStep + 1),
            {m_state.Score1, m_state.Score2, m_state.Score3}};
}

void Extras::addRow(const GameRecord::Row &row)
{
    m_record->add(row);
    ++m_recordEvents;
}

// A file that cannot be written ends the record, said once after the handler; the game goes
// on.
void Extras::flushRecord()
{
    // With no record, or when flush() returns true, nothing changes; on failure the record is
    // dropped.
    if (!m_record || m_record->flush())
        return;
    const QString where =
        m_record->path().isEmpty() ? GameRecord::defaultFolder() : m_record->path();
    m_record.reset();
    m_arrival.clear();
    // setChecked does not emit triggered, so setRecording is not called and the saved setting
    // stays on.
    m_recordAction->setChecked(false);
    // A zero-delay timer shows the box after the current handler returns.
    QTimer::singleShot(0, this, [where] {
        ShowException(
            AppError(QStringLiteral("Игра больше не записывается: нельзя записать %1").arg(where)));
    });
}

void Extras::undo()
{
    stepped(m_history.undo(m_state, m_effects), QStringLiteral("отмена"));
}

void Extras::redo()
{
    stepped(m_history.redo(m_state, m_effects), QStringLiteral("возврат"));
}

void Extras::stepped(const ScoreHistory::Entry *entry, const QString &event)
{
    // Both actions are re-enabled after every step, even one that changed nothing.
    enableSteps();
    if (!entry || !m_record)
        return;
    GameRecord::Row row = rowOf(event, MonotonicNs());
    row.team = qAbs(entry->event);
    row.value = entry->value();
    addRow(row);
    flushRecord();
}

void Extras::enableSteps()
{
    m_undoAction->setEnabled(m_history.canUndo());
    m_redoAction->setEnabled(m_history.canRedo());
}
