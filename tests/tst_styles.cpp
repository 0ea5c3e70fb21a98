/*
 * Checks the registered style sheets: their names, that every url(...) image in them loads, and
 * that TrySetStyle matches a name without regard to case but otherwise exactly. When no style
 * matches, it must show a critical box and leave no sheet set. It also checks that a set style
 * paints panels in its colours. catchMessageBox lets an action that opens a modal box return
 * rather than wait for a click, and cleanup clears the application sheet after each test so no
 * style carries over to the next.
 */
#include "ui/Styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QtTest>

namespace {

// The comparison is case-sensitive, and an unknown name gives an empty sheet.
QString sheetOf(const QString &name)
{
    for (const Style &style : registeredStyles()) {
        if (style.name == name)
            return style.sheet;
    }
    return {};
}

struct SeenBox
{
    // Stays false when no box came up; the other fields are filled only when it is true.
    bool seen = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Waits for the modal message box that `action` opens, notes what it shows and closes it.
SeenBox catchMessageBox(const std::function<void()> &action)
{
    SeenBox seen;
    // The timer fires inside the modal box's own event loop, which is what lets it act while
    // `action` is still blocked.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first means only the first box is recorded.
        poll.stop();
        seen.seen = true;
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        // Rejecting ends the box's exec, so `action` can go on and return.
        box->reject();
    });
    poll.start(10);
    // If `action` opens no box, no event loop runs while it executes, and `seen` stays false.
    action();
    return seen;
}

} // namespace

class TestStyles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void stylesAreRegisteredUnderTheirStoredNames();
    void stylesFindTheirImages();
    void styleIsFoundRegardlessOfCase_data();
    void styleIsFoundRegardlessOfCase();
    void missingStyleShowsErrorAndLeavesTheSystemLook_data();
    void missingStyleShowsErrorAndLeavesTheSystemLook();
    void panelsTakeTheStylesColours();
};

void TestStyles::cleanup()
{
    qApp->setStyleSheet(QString());
}

void TestStyles::stylesAreRegisteredUnderTheirStoredNames()
{
    QStringList names;
    for (const Style &style : registeredStyles())
        names.append(style.name);
    names.sort();
    QCOMPARE(names, QStringList({"Iceberg Classico", "Turquoise Gray"}));
}

// A picture a sheet names but the program lacks is silently left out when drawing.
void TestStyles::stylesFindTheirImages()
{
    // The lazy `.*?` stops at the first ')', so each url(...) in a sheet is captured on its own.
    static const QRegularExpression url(QStringLiteral(R"(url\((.*?)\))"));
    int images = 0;
    for (const Style &style : registeredStyles()) {
        for (const QRegularExpressionMatch &match : url.globalMatch(style.sheet)) {
            QVERIFY2(!QImage(match.captured(1)).isNull(), qPrintable(match.captured(1)));
            ++images;
        }
    }
    // Guards against a pattern that matches nothing, which would let the loop pass without
    // checking anything.
    QVERIFY(images > 0);
}

void TestStyles::styleIsFoundRegardlessOfCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("as stored") << "Turquoise Gray";
    QTest::newRow("lower case") << "turquoise gray";
    QTest::newRow("upper case") << "TURQUOISE GRAY";
}

void TestStyles::styleIsFoundRegardlessOfCase()
{
    QFETCH(QString, asked);

    const SeenBox box = catchMessageBox([&] { QVERIFY(TrySetStyle(asked)); });
    QVERIFY(!box.seen);
    QCOMPARE(qApp->styleSheet(), sheetOf("Turquoise Gray"));
    // The sheets must differ, or the comparison above would not show which style was chosen.
    QVERIFY(qApp->styleSheet() != sheetOf("Iceberg Classico"));
    qApp->setStyleSheet(QString()); // uncovers the base style under the sheet
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
}

void TestStyles::missingStyleShowsErrorAndLeavesTheSystemLook_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("unknown") << "Nope";
    // Spacing counts, so the name without its space is refused.
    QTest::newRow("resource name, not a style name") << "TURQUOISEGRAY";
    QTest::newRow("near miss") << "Turquoise  Gray";
}

void TestStyles::missingStyleShowsErrorAndLeavesTheSystemLook()
{
    QFETCH(QString, asked);

    // Starting at true shows that TrySetStyle really returned false.
    bool found = true;
    const SeenBox box = catchMessageBox([&] { found = TrySetStyle(asked); });
    QVERIFY(!found);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Style '%1' not found").arg(asked));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"Close"});
    // Stays empty because cleanup cleared the sheet and the failed call set none.
    QVERIFY(qApp->styleSheet().isEmpty());
}

// Panels that paint their own fill take the style's panel colour, grouping panels and labels
// let their parent's colour through.
void TestStyles::panelsTakeTheStylesColours()
{
    QVERIFY(TrySetStyle(QStringLiteral("Turquoise Gray")));

    QWidget window;
    window.resize(200, 120);
    auto *panel = new QFrame(&window);
    panel->setObjectName("Panel1");
    // The panel covers window x 0–120; the point (100, 40) lies in it, clear of the group (10–50,
    // 10–40) and the label (60–100, 60–80).
    panel->setGeometry(0, 0, 120, 100);
    auto *group = new QFrame(panel);
    group->setObjectName("Panel2");
    group->setGeometry(10, 10, 40, 30);
    auto *label = new QLabel(QStringLiteral(" "), panel);
    label->setGeometry(60, 60, 40, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shot = window.grab().toImage();
    const QColor panelColour = shot.pixelColor(100, 40);
    // At x 160 the point is past the panel's right edge, so it shows the window's own colour.
    const QColor windowColour = shot.pixelColor(160, 60);
    QCOMPARE(panelColour, QColor(0xc6, 0xda, 0xd8));
    QCOMPARE(windowColour, QColor(0xe3, 0xe9, 0xe9));
    // (30, 25) falls inside the group and (80, 70) inside the label; both must show the panel
    // colour.
    QCOMPARE(shot.pixelColor(30, 25), panelColour); // inside the grouping panel
    QCOMPARE(shot.pixelColor(80, 70), panelColour); // inside the label
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
