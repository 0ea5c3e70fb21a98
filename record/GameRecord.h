#pragma once

#include "game/Teams.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

// One game written down for a spreadsheet, one row per event, as a CSV file that Russian
// locales open as it is: ";" between fields, UTF-8 with a byte order mark, CRLF line ends,
// decimal commas, and a field holding ";", a quote or a line break in quotes. A text that a
// spreadsheet would take for a formula begins with a quote; numbers stay numbers. The reason
// column is there only in rows that have one; a record with presses of network buttons has two
// more after it, the button and, where the button's delay was made up for, the moment the press
// counted from, which only those presses fill. Rows wait in
// memory and reach the file only when flushed, so that no write holds up a press.
class GameRecord
{
public:
    struct Row
    {
        qint64 stampNs = 0; // the event's moment; a byte's is its arrival
        QString event;
        int team = 0;     // the team the row concerns; 0 for none
        int byte = -1;    // a byte from the console, 0 to 255; -1 for none
        int counted = -1; // for a byte: 1 when it won the question, 0 when it was dropped
        qint32 value = 0; // the question value
        std::array<qint32, TeamCount> scores = {};
        QString reason; // the host's, for a mend of a score and its taking back
        // For a network button's press: the button (a phone), and the moment the press counts
        // from, which is its arrival unless the button's delay was made up for.
        int button = 0;
        qint64 countsFromNs = 0;
    };

    // A game that began at startedAt, startNs on the monotonic clock, kept in folder under
    // the name of its beginning ("2026-12-15 20-15-03.csv").
    GameRecord(QString folder, Teams teams, QDateTime startedAt, qint64 startNs);

    // The folder of the records: "games" in GameFilesFolder().
    static QString defaultFolder();

    void add(const Row &row);
    // Bytes of rows waiting for the next flush.
    qsizetype waiting() const { return m_waiting.size(); }
    // Writes the waiting rows at the end of the file, made with its heading at the first
    // flush; false when the file cannot be made or written.
    bool flush();
    // The file, once made; empty before.
    const QString &path() const { return m_path; }

private:
    bool create();

    QString m_folder;
    Teams m_teams;
    QDateTime m_startedAt;
    qint64 m_startNs;
    QString m_path;
    QByteArray m_waiting;
    bool m_buttons = false; // a network button's press has been added
};
