/*
 * Reads the port names Windows records in the registry and sorts them so that runs of digits
 * compare by value and letters compare case-folded.
 */
#include "PortList.h"

#include <algorithm>
#include <windows.h>

namespace {

// The run of digits starting at `at`, without its leading zeros; `at` moves past it.
QStringView digitsAt(const QString &name, qsizetype &at)
{
    // Leading zeros are skipped, but a zero followed by no digit stays: "007" gives "7", "00"
    // gives "0".
    while (at < name.size() && name[at] == u'0' && at + 1 < name.size() && name[at + 1].isDigit())
        ++at;
    const qsizetype start = at;
    while (at < name.size() && name[at].isDigit())
        ++at;
    return QStringView(name).sliced(start, at - start);
}

// Letters compared regardless of case, runs of digits by their value.
bool naturallyBefore(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const QStringView x = digitsAt(a, i);
            const QStringView y = digitsAt(b, j);
            // With no leading zeros, the longer run is the larger number: in COM2 against COM10,
            // "2" is shorter, so COM2 comes first.
            if (x.size() != y.size())
                return x.size() < y.size();
            // Runs of equal length compare character by character, which matches numeric order for
            // digits.
            if (x != y)
                return x < y;
            // Equal values such as "01" and "1" compare equal, and the comparison goes on past
            // them.
            continue;
        }
        const QChar x = a[i++].toCaseFolded();
        const QChar y = b[j++].toCaseFolded();
        if (x != y)
            return x < y;
    }
    // When one name runs out, the one with less left over comes first; names that compare equal
    // throughout give false both ways.
    return a.size() - i < b.size() - j;
}

} // namespace

// Windows lists its serial ports under HARDWARE\DEVICEMAP\SERIALCOMM: each value's data is a
// port's name.
void ListSerialPorts(QStringList &items)
{
    QStringList names;
    HKEY ports = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &ports) == ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            wchar_t value[256];
            DWORD valueSize = DWORD(std::size(value));
            wchar_t data[256] = {};
            // One wchar_t is held back so the zero-filled buffer stays NUL-terminated even when
            // the data fills the rest.
            DWORD dataSize = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            const LONG status = RegEnumValueW(ports, index, value, &valueSize, nullptr, &type,
                                              reinterpret_cast<BYTE *>(data), &dataSize);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            // Values of other types, or too large for the buffer, are skipped; the index still
            // advances past them.
            if (status == ERROR_SUCCESS && type == REG_SZ)
                names.append(QString::fromWCharArray(data));
        }
        RegCloseKey(ports);
    }
    sortPortNames(names);
    items = names;
}

void sortPortNames(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), naturallyBefore);
}
