#include "GameRecord.h"

#include "game/SecondsText.h"
#include "storage/FileLocations.h"

#include <QDir>
#include <QFile>

namespace {

QString field(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A text a spreadsheet would take for a formula gets a quote in front, as OWASP advises for CSV
// files: a team named "=1+2" or "=HYPERLINK(…)" shows as it is instead of running. A tab or a
// carriage return counts too, as a spreadsheet may drop it and read on. Numbers never come here.
QString text(const QString &value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && formulaStarts.contains(value.front()) ? u'\'' + value : value;
}

QByteArray line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &text : fields)
        quoted << field(text);
    return quoted.join(u';').toUtf8() + "\r\n";
}

// Whole milliseconds since startNs towards the past, so that a moment never shows later than
// it was.
qint64 millisecondsSince(qint64 startNs, qint64 stampNs)
{
    const qint64 ns = stampNs - startNs;
    return ns >= 0 ? ns / 1'000'000 : -((-ns + 999'999) / 1'000'000);
}

} // namespace

GameRecord::GameRecord(QString folder, Teams teams, QDateTime startedAt, qint64 startNs)
    : m_folder(std::move(folder)), m_teams(std::move(teams)), m_startedAt(std::move(startedAt)),
      m_startNs(startNs)
{
}

QString GameRecord::defaultFolder()
{
    return GameFilesFolder() + QStringLiteral("/games");
}

void GameRecord::add(const Row &row)
{
    const qint64 ms = millisecondsSince(m_startNs, row.stampNs);
    QStringList fields = {m_startedAt.addMSecs(ms).toString(QStringLiteral("HH:mm:ss")),
                          SecondsText(ms),
                          text(row.event),
                          IsTeam(row.team) ? text(m_teams[row.team].name) : QString(),
                          row.byte >= 0 ? QString::number(row.byte) : QString(),
                          row.counted == 1   ? QStringLiteral("да")
                          : row.counted == 0 ? QStringLiteral("нет")
                                             : QString(),
                          QString::number(row.value)};
    for (const qint32 score : row.scores)
        fields << QString::number(score);
    if (!row.reason.isEmpty() || row.button != 0)
        fields << text(row.reason);
    if (row.button != 0) {
        m_buttons = true;
        fields << QStringLiteral("телефон %1").arg(row.button);
        if (row.countsFromNs != row.stampNs)
            fields << SecondsText(millisecondsSince(m_startNs, row.countsFromNs));
    }
    m_waiting += line(fields);
}

bool GameRecord::flush()
{
    if (m_path.isEmpty() && !create())
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(m_waiting) != m_waiting.size() || !file.flush())
        return false;
    m_waiting.clear();
    return true;
}

// The file of this game with its heading: a name not taken yet, so that two games begun in
// the same second keep both.
bool GameRecord::create()
{
    if (!QDir().mkpath(m_folder))
        return false;
    const QString stem =
        m_folder + u'/' + m_startedAt.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QStringList titles = {QStringLiteral("Время"),    QStringLiteral("Секунды"),
                          QStringLiteral("Событие"),  QStringLiteral("Команда"),
                          QStringLiteral("Байт"),     QStringLiteral("Засчитан"),
                          QStringLiteral("Стоимость")};
    for (int team = 1; team <= TeamCount; ++team)
        titles << text(m_teams[team].name);
    titles << QStringLiteral("Причина");
    if (m_buttons)
        titles << QStringLiteral("Кнопка") << QStringLiteral("С поправкой");
    const QByteArray heading = "\xEF\xBB\xBF" + line(titles);
    for (int n = 1; n < 100; ++n) {
        const QString path =
            n == 1 ? stem + QStringLiteral(".csv") : QStringLiteral("%1 (%2).csv").arg(stem).arg(n);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.write(heading) != heading.size() || !file.flush())
                return false;
            m_path = path;
            return true;
        }
        if (!file.exists())
            return false;
    }
    return false;
}
