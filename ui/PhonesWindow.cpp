/*
 * Builds the host's window over PhoneButtons and keeps it in step with it. showService redraws the
 * switch, status, address, QR code, room code, address choice and compensation note from the
 * buttons' current state; it runs at construction, on onChanged, after the host turns the service
 * or picks an address. listPhones rebuilds the phone list from the service, driven by
 * phonesChanged through a single-shot timer. The invitation button only passes clicks on, and
 * takes its checked state back from joinChanged.
 */
#include "PhonesWindow.h"

#include "AudienceControl.h"
#include "PhoneButtons.h"
#include "QrPicture.h"
#include "phones/ButtonLimits.h"
#include "phones/LocalNetwork.h"
#include "phones/QrCode.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Side of the QR label in pixels; the picture is scaled to exactly this size.
constexpr int qrPixels = 200;

// A negative round trip shows as a dash; otherwise milliseconds with one decimal, e.g. 1'234'567
// ns gives "1.2".
QString roundTripText(qint64 ns)
{
    return ns < 0 ? QStringLiteral("—") : QString::number(double(ns) / 1e6, 'f', 1);
}

} // namespace

PhonesWindow::PhonesWindow(QWidget *owner, PhoneButtons &phones) : QDialog(owner), m_phones(phones)
{
    setObjectName(QStringLiteral("PhonesWindow"));
    setWindowTitle(QStringLiteral("Кнопки-телефоны"));

    auto *layout = new QVBoxLayout(this);
    m_onOff = new QPushButton;
    m_onOff->setObjectName(QStringLiteral("PhonesOnOff"));
    // Checkable so the button shows on or off; showService sets its check from the service, so a
    // failed start leaves it unchecked.
    m_onOff->setCheckable(true);
    // Not auto-default, so Enter pressed in the dialog does not turn the service on or off.
    m_onOff->setAutoDefault(false);
    layout->addWidget(m_onOff);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PhonesStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_qr = new QLabel;
    m_qr->setObjectName(QStringLiteral("PhonesQr"));
    m_qr->setFixedSize(qrPixels, qrPixels);
    layout->addWidget(m_qr, 0, Qt::AlignHCenter);
    m_address = new QLabel;
    m_address->setObjectName(QStringLiteral("PhonesAddress"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setAlignment(Qt::AlignHCenter);
    QFont large = font();
    large.setPixelSize(18);
    large.setBold(true);
    m_address->setFont(large);
    layout->addWidget(m_address);
    m_code = new QLabel;
    m_code->setObjectName(QStringLiteral("PhonesCode"));
    m_code->setAlignment(Qt::AlignHCenter);
    m_code->setFont(large);
    layout->addWidget(m_code);
    m_addresses = new QComboBox;
    m_addresses->setObjectName(QStringLiteral("PhonesAddresses"));
    m_addresses->setToolTip(QStringLiteral("Адрес этого компьютера в сети зала"));
    layout->addWidget(m_addresses);
    m_join = new QPushButton(QStringLiteral("Показать на экране для зрителей"));
    m_join->setObjectName(QStringLiteral("PhonesJoin"));
    m_join->setCheckable(true);
    m_join->setAutoDefault(false);
    layout->addWidget(m_join);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("PhonesList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Команда"),
                             QStringLiteral("Адрес"), QStringLiteral("Туда и обратно, мс"),
                             QStringLiteral("Связь")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    m_compensation = new QLabel;
    m_compensation->setObjectName(QStringLiteral("PhonesCompensation"));
    m_compensation->setWordWrap(true);
    layout->addWidget(m_compensation);
    resize(460, 620);

    m_relist.setSingleShot(true);
    m_relist.setInterval(500);
    connect(&m_relist, &QTimer::timeout, this, &PhonesWindow::listPhones);
    connect(m_onOff, &QPushButton::clicked, this, &PhonesWindow::turn);
    // The click's checked state goes straight to showJoin; the button's check is then set again
    // from joinChanged.
    connect(m_join, &QPushButton::clicked, &m_phones, &PhoneButtons::showJoin);
    // activated fires only on the host's choice, not on the clear and refill in showService, so
    // redrawing does not set the address again.
    connect(m_addresses, &QComboBox::activated, this, [this](int index) {
        m_phones.setAddress(QHostAddress(m_addresses->itemText(index)));
        showService();
    });
    connect(&m_phones, &PhoneButtons::onChanged, this, &PhonesWindow::showService);
    connect(&m_phones, &PhoneButtons::joinChanged, m_join, &QPushButton::setChecked);
    // The timer is started only when idle, not restarted, so a steady stream of changes still
    // redraws the list every 500 ms instead of putting it off forever.
    connect(&m_phones, &PhoneButtons::phonesChanged, this, [this] {
        if (!m_relist.isActive())
            m_relist.start();
    });
    showService();
    listPhones();
}

void PhonesWindow::openFor(QWidget *owner, PhoneButtons &phones)
{
    // Reuses a window already under owner, so repeated calls bring up the same one.
    auto *window = owner->findChild<PhonesWindow *>();
    if (!window)
        window = new PhonesWindow(owner, phones);
    window->show();
    window->raise();
    window->activateWindow();
}

void PhonesWindow::turn(bool on)
{
    const QString failure = m_phones.setOn(on);
    // The redraw writes the on or off text into the status first; a failure's text then replaces
    // it.
    showService();
    if (!failure.isEmpty())
        m_status->setText(failure);
}

void PhonesWindow::showService()
{
    const bool on = m_phones.isOn();
    m_onOff->setChecked(on);
    m_onOff->setText(on ? QStringLiteral("Выключить") : QStringLiteral("Включить"));
    m_join->setEnabled(on);
    const QString address = m_phones.pageAddress();
    m_status->setText(on ? QStringLiteral("Откройте на телефоне адрес ниже или наведите камеру на "
                                          "QR-код, введите код и выберите команду.")
                         : QStringLiteral("Выключены: телефоны не подключаются, программа ничего "
                                          "не слушает в сети."));
    m_address->setText(address);
    m_code->setText(on ? QStringLiteral("Код: %1").arg(m_phones.service().code()) : QString());
    // While off the page address is empty; when the encoding has no modules QrPicture gives a null
    // image and the label is cleared.
    const QImage qr = QrPicture(QrEncode(address));
    // The square picture is scaled with Qt's default fast transformation, which keeps the module
    // edges sharp.
    m_qr->setPixmap(qr.isNull() ? QPixmap() : QPixmap::fromImage(qr.scaled(qrPixels, qrPixels)));
    // Filled only while on, so the choice is empty and hidden while off.
    m_addresses->clear();
    if (on) {
        for (const QHostAddress &room : RoomAddresses())
            m_addresses->addItem(room.toString());
        // Selects the address the buttons use, when it is among the listed ones.
        m_addresses->setCurrentText(m_phones.address().toString());
    }
    // Shown only when there is more than one address to choose from.
    m_addresses->setVisible(m_addresses->count() > 1);
    m_compensation->setText(
        m_phones.choice().compensate
            ? QStringLiteral("Поправка на задержку сети включена: нажатие считается от прихода "
                             "минус половина пути туда и обратно, не больше %1 мс.")
                  .arg(ButtonLimits::longestDelayNs / 1'000'000)
            : QString());
}

void PhonesWindow::listPhones()
{
    // Rebuilt from scratch on each call.
    m_list->clear();
    const Teams &teams = m_phones.teams();
    for (const ButtonServer::Phone &phone : m_phones.service().phones()) {
        auto *row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::number(phone.number));
        row->setText(1, teams[phone.team].name);
        row->setText(2, phone.address);
        row->setText(3, roundTripText(phone.roundTripNs));
        row->setText(4, phone.connected ? QStringLiteral("есть") : QStringLiteral("нет"));
    }
}
