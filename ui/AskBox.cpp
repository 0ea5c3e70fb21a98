/*
 * Builds the box by hand so the buttons carry their own labels and roles. Escape goes to "Нет",
 * and anything but a click on "Да" returns false.
 */
#include "AskBox.h"

#include "ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

bool AskYesNo(QWidget *parent, const QString &text, bool yesByDefault)
{
    QMessageBox box(QMessageBox::Question,
                    ApplicationTitle(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yesByDefault ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
