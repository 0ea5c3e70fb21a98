/*
 * Collects the style sheets stored as .qss files in the :/styles resource folder under the names
 * their header comments give, and applies one by name to the whole application.
 */
#include "Styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString styleFolder = QStringLiteral(":/styles");

QString storedName(const QString &sheet)
{
    static const QRegularExpression header(QStringLiteral(R"(^\s*/\*\s*Style:\s*(.*?)\s*\*/)"));
    return header.match(sheet).captured(1);
}

} // namespace

QList<Style> registeredStyles()
{
    QList<Style> styles;
    const QStringList files = QDir(styleFolder).entryList({QStringLiteral("*.qss")}, QDir::Files);
    for (const QString &fileName : files) {
        QFile file(styleFolder + u'/' + fileName);
        file.open(QIODevice::ReadOnly);
        const QString sheet = QString::fromUtf8(file.readAll());
        const QString name = storedName(sheet);
        if (!name.isEmpty())
            styles.append({name, sheet});
    }
    return styles;
}

bool TrySetStyle(const QString &name)
{
    const QList<Style> styles = registeredStyles();
    // With two sheets of one name, the first listed wins.
    const auto found = std::find_if(styles.begin(), styles.end(), [&](const Style &style) {
        return style.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == styles.end()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                        QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Close);
        box.exec();
        return false;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    qApp->setStyleSheet(found->sheet);
    return true;
}
