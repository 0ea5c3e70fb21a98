#include "Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

void UseEmbeddedFonts()
{
    // Once a process: the tests start the windows many times over.
    static const bool registered = [] {
        const QFileInfoList files = QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files)
            QFontDatabase::addApplicationFont(file.filePath());
        return true;
    }();
    Q_UNUSED(registered)
    // Wine's Tahoma goes by the designed name; the Liberation faces keep names of their own.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
#ifndef Q_OS_WIN
    // Full hinting, the default without a desktop's font settings, rounds every glyph out to
    // whole pixels and widens the tight labels past their boxes. Every window's font takes
    // this from the application's.
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
#endif
}
