#include "phones/QrCode.h"
#include "testsupport/AudienceWindow.h"
#include "testsupport/FreePort.h"
#include "testsupport/PhonePage.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceLayout.h"
#include "ui/Main.h"
#include "ui/PhoneButtons.h"
#include "ui/PhonesWindow.h"

#include <QAction>
#include <QTest>

// The phones' page in a real browser (headless Chromium) against the real main window on a
// pseudo-terminal, as players take it up: the invitation's QR code, the room's code typed in,
// a team's button, presses and what the page says of them, a reload and a connection the
// program dropped, and nothing asked of any other host.

namespace {

using Window = TestWindow<TForm1>;

constexpr int waitMs = 60'000;

QByteArray settingsFor(const PtyPair &pty)
{
    return "[setting]\ncom=" + pty.slavePath().toUtf8() +
           "\n[teams]\nname1=Совы\nname2=Ежи\nname3=Лисы\n[phones]\non=1\nport=" +
           QByteArray::number(freePort()) + "\n";
}

PhoneButtons &phonesOf(const Window &w)
{
    return *w.find<PhoneButtons>(QStringLiteral("PhoneButtons"));
}

// A phone's page as a player takes it up: the page's address, the room's code, the team's
// button; null when the page does not get that far.
std::unique_ptr<BrowserPage> join(Browser &browser, const PhoneButtons &phones, int team)
{
    std::unique_ptr<BrowserPage> page = browser.open(phones.pageAddress());
    if (!page || !typeCode(*page, phones.service().code()) || !chooseTeam(*page, team))
        return nullptr;
    return page;
}

// The QR code drawn in box, read as a camera reads it: a light square on the screen's dark
// ground, and in it the symbol, of width modules a side, each read at its middle. Empty unless
// the symbol is whole pixels a module, with a light quiet zone of four modules around it.
QrModules drawnCode(const QImage &picture, const QRect &box, int width)
{
    auto dark = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 128; };
    auto extent = [&](const QRect &within, bool ofDark) {
        QRect found;
        for (int y = within.top(); y <= within.bottom(); ++y) {
            for (int x = within.left(); x <= within.right(); ++x) {
                if (dark(x, y) == ofDark)
                    found |= QRect(x, y, 1, 1);
            }
        }
        return found;
    };
    const QRect square = extent(box, false);
    const QRect symbol = extent(square, true);
    if (symbol.isEmpty() || symbol.width() != symbol.height() || symbol.width() % width != 0)
        return {};
    const int module = symbol.width() / width;
    const QRect quiet = symbol.adjusted(-4 * module, -4 * module, 4 * module, 4 * module);
    if (!square.contains(quiet))
        return {};
    QrModules read;
    for (int row = 0; row < width; ++row) {
        QList<bool> modules;
        for (int column = 0; column < width; ++column)
            modules.append(dark(symbol.left() + column * module + module / 2,
                                symbol.top() + row * module + module / 2));
        read.append(modules);
    }
    return read;
}

} // namespace

class TestPhonePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void invitationLeadsToThePage_data();
    void invitationLeadsToThePage();
    void firstPressWins_data();
    void firstPressWins();
    void reconnectKeepsTheTeam_data();
    void reconnectKeepsTheTeam();
    void pageIsTheProgramsOwn();

private:
    std::unique_ptr<Browser> m_browser;
};

void TestPhonePage::initTestCase()
{
    m_browser = std::make_unique<Browser>();
    if (!m_browser->failure().isEmpty())
        QSKIP(qPrintable(m_browser->failure()));
}

void TestPhonePage::cleanupTestCase()
{
    m_browser.reset();
}

void TestPhonePage::invitationLeadsToThePage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the smallest audience screen") << QSize(320, 180);
    QTest::newRow("full HD") << QSize(1920, 1080);
}

// The host puts the invitation on the audience screen: its QR code, drawn sharp with its quiet
// zone, is the page's address, which opens the page.
void TestPhonePage::invitationLeadsToThePage()
{
    QFETCH(QSize, size);
    PtyPair pty;
    Window w(settingsFor(pty));
    PhoneButtons &phones = phonesOf(w);
    control<QAction>(&w.form, QStringLiteral("PhonesAction"))->trigger();
    control<QPushButton>(w.form.findChild<PhonesWindow *>(), QStringLiteral("PhonesJoin"))->click();
    AudienceScreen *screen = audience();
    QVERIFY(screen);
    screen->resize(size);
    QTRY_COMPARE(screen->size(), size);
    const QrModules encoded = QrEncode(phones.pageAddress());
    QVERIFY(!encoded.isEmpty());
    QCOMPARE(drawnCode(screen->grab().toImage(), LayoutJoin(size).code.toAlignedRect(),
                       int(encoded.size())),
             encoded);
    const std::unique_ptr<BrowserPage> page = m_browser->open(phones.pageAddress());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->visible("#code-input"), waitMs);
}

void TestPhonePage::firstPressWins_data()
{
    QTest::addColumn<QList<int>>("teams");   // each page's team, in the order they join
    QTest::addColumn<QList<int>>("presses"); // the pages in the order they press
    QTest::newRow("three teams, the second first") << QList<int>{1, 2, 3} << QList<int>{1, 2, 0};
    QTest::newRow("a team's second phone first") << QList<int>{3, 3, 1} << QList<int>{1, 0, 2};
}

// The first press opens the verdict dialog for its team, and its page says so; the presses
// after it are late, and their pages say that.
void TestPhonePage::firstPressWins()
{
    QFETCH(QList<int>, teams);
    QFETCH(QList<int>, presses);
    PtyPair pty;
    Window w(settingsFor(pty));
    PhoneButtons &phones = phonesOf(w);
    QVERIFY(phones.isOn());
    std::vector<std::unique_ptr<BrowserPage>> pages;
    for (int team : teams) {
        pages.push_back(join(*m_browser, phones, team));
        QVERIFY(pages.back());
        QCOMPARE(pages.back()->text("#team-name"), phones.teams()[team].name);
    }
    w.button("Button3")->click();
    for (const auto &page : pages)
        QTRY_COMPARE_WITH_TIMEOUT(page->text("#press-status"), "Жмите!", waitMs);

    BrowserPage &first = *pages[presses[0]];
    QVERIFY(first.tap("#button"));
    QTRY_VERIFY_WITH_TIMEOUT(w.dialog->isVisible(), waitMs);
    const QString winner = QStringLiteral("Нажата кнопка %1").arg(teams[presses[0]]);
    QCOMPARE(w.dialogLabel("Label2")->text(), winner);
    for (int later : presses.mid(1))
        QVERIFY(pages[later]->tap("#button"));
    for (int later : presses.mid(1))
        QTRY_COMPARE_WITH_TIMEOUT(pages[later]->text("#press-result"), "Опоздали", waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(first.text("#press-status"), "Ваша команда отвечает", waitMs);
    QCOMPARE(first.text("#press-result"), "Вы первые!");
    QCOMPARE(w.dialogLabel("Label2")->text(), winner);
}

void TestPhonePage::reconnectKeepsTheTeam_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("page reloaded") << false;
    QTest::newRow("phones turned off and on again") << true;
}

// A phone that lost its page or its connection comes back on its team by itself, with its
// token: no new code, no new phone, and its presses are its team's.
void TestPhonePage::reconnectKeepsTheTeam()
{
    QFETCH(bool, dropped);
    PtyPair pty;
    Window w(settingsFor(pty));
    PhoneButtons &phones = phonesOf(w);
    const std::unique_ptr<BrowserPage> other = join(*m_browser, phones, 1);
    QVERIFY(other);
    const std::unique_ptr<BrowserPage> page = join(*m_browser, phones, 2);
    QVERIFY(page);

    if (dropped) {
        control<QAction>(&w.form, QStringLiteral("PhonesAction"))->trigger();
        auto *onOff =
            control<QPushButton>(w.form.findChild<PhonesWindow *>(), QStringLiteral("PhonesOnOff"));
        onOff->click();
        QVERIFY(!phones.isOn());
        QTRY_COMPARE_WITH_TIMEOUT(page->text("#press-status"), "Нет связи, подключаемся…", waitMs);
        onOff->click();
        QVERIFY(phones.isOn());
    } else {
        QVERIFY(page->reload());
    }
    // Back once the team's state has come on the new connection.
    QTRY_COMPARE_WITH_TIMEOUT(page->text("#press-status"), "Ждите вопроса", waitMs);
    QCOMPARE(page->text("#team-name"), "Ежи");
    QVERIFY(page->visible("#press"));
    QVERIFY(!page->visible("#code"));
    QCOMPARE(phones.service().phones().size(), 2);
    QVERIFY(phones.service().phones().value(1).connected);

    w.button("Button3")->click();
    QTRY_COMPARE_WITH_TIMEOUT(page->text("#press-status"), "Жмите!", waitMs);
    QVERIFY(page->tap("#button"));
    QTRY_VERIFY_WITH_TIMEOUT(w.dialog->isVisible(), waitMs);
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
}

// Everything the page asks for, the page, its script and style, and its WebSocket, comes from
// the program's own address: it works in a room with no other network.
void TestPhonePage::pageIsTheProgramsOwn()
{
    PtyPair pty;
    Window w(settingsFor(pty));
    PhoneButtons &phones = phonesOf(w);
    const std::unique_ptr<BrowserPage> page = join(*m_browser, phones, 3);
    QVERIFY(page);
    QStringList asked;
    for (const QJsonObject &request : page->events("Network.requestWillBeSent"))
        asked << request.value("request").toObject().value("url").toString();
    for (const QJsonObject &socket : page->events("Network.webSocketCreated"))
        asked << socket.value("url").toString();
    const QUrl program(phones.pageAddress());
    for (const QString &url : asked)
        QVERIFY2(QUrl(url).host() == program.host() && QUrl(url).port() == program.port(),
                 qPrintable(url));
    QUrl buttons = program.resolved(QUrl(QStringLiteral("buttons")));
    buttons.setScheme(QStringLiteral("ws"));
    for (const QUrl &own : {program, program.resolved(QUrl(QStringLiteral("page.js"))),
                            program.resolved(QUrl(QStringLiteral("page.css"))), buttons})
        QVERIFY2(asked.contains(own.toString()), qPrintable(own.toString()));
}

QTEST_MAIN(TestPhonePage)
#include "tst_phonepage.moc"
