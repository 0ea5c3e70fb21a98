/*
 * Builds and shows the modal error box, with a caption made from the executable's name and the
 * message ended with a full stop.
 */
#include "ErrorBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

QString ApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // Only the rest is lowered; the first character keeps its case, so "quorvex.exe" gives
    // "quorvex".
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowException(const AppError &error)
{
    QMessageBox box(QMessageBox::Critical,
                    ApplicationTitle(QCoreApplication::applicationFilePath()),
                    ErrorBoxText(error.message()), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
