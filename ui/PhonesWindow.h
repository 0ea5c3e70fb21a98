#pragma once

#include <QDialog>
#include <QTimer>

class PhoneButtons;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Кнопки-телефоны": the host's window of the network buttons. It turns them on and off, shows
// the page's address with its QR code and the room's code, puts the invitation on the audience
// screen, and lists the phones that have joined with their teams and round trips. Modeless:
// the game goes on beside it, and closing it leaves the buttons as they are.
class PhonesWindow : public QDialog
{
    Q_OBJECT

public:
    PhonesWindow(QWidget *owner, PhoneButtons &phones);

    // Shows the one window of owner, made on the first call, or brings it to the front.
    static void openFor(QWidget *owner, PhoneButtons &phones);

private:
    void turn(bool on);
    void showService();
    void listPhones();

    PhoneButtons &m_phones;
    QPushButton *m_onOff;
    QLabel *m_status;
    QLabel *m_qr;
    QLabel *m_address;
    QLabel *m_code;
    QComboBox *m_addresses;
    QPushButton *m_join;
    QTreeWidget *m_list;
    QLabel *m_compensation;
    // The list follows the round trips at most twice a second, whatever the number of phones.
    QTimer m_relist;
};
