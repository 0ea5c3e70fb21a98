#include "Startup.h"

#include "ui/ErrorBox.h"
#include "ui/Extras.h"
#include "ui/Fonts.h"
#include "ui/Main.h"
#include "ui/Styles.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

std::unique_ptr<TForm1> StartUp(GameState &state, const QString &settingsPath,
                                const QString &gameFilePath, const StartOptions &options)
{
    UseEmbeddedFonts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.ico")));
    TrySetStyle(QStringLiteral("Turquoise Gray"));

    auto form1 = std::make_unique<TForm1>(state, settingsPath, gameFilePath);
    // Placed first: an audience screen opened at start goes beside it.
    const QRect desktop = form1->screen()->availableGeometry();
    form1->move(desktop.center() - form1->rect().center());
    // An error while the window is created is shown before the window; the window still
    // comes up, with whatever its creation did before the error.
    Guarded([&] { form1->FormCreate(); })();
    if (options.audience)
        form1->extras().openAudience();
    if (options.record)
        form1->extras().recordThisRun();

    form1->show();
    QTimer::singleShot(0, form1.get(), [form = form1.get()] { form->OfferLastGame(); });
    return form1;
}
