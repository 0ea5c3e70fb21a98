#include "PortWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <functional>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

// Tells of WM_DEVICECHANGE, which Windows sends to every top-level window when a device such
// as a serial adapter comes or goes.
class DeviceChanges : public QAbstractNativeEventFilter
{
public:
    explicit DeviceChanges(std::function<void()> changed) : m_changed(std::move(changed))
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DeviceChanges() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_DEVICECHANGE &&
            (msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE ||
             msg->wParam == DBT_DEVNODES_CHANGED))
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

namespace {

// Whether the system knows a device by the port's name ("\\.\COM5" asks for "COM5").
bool present(const QString &devicePath)
{
    const QString name = devicePath.section(QLatin1Char('\\'), -1);
    wchar_t target[1024];
    return !name.isEmpty() && QueryDosDeviceW(reinterpret_cast<const wchar_t *>(name.utf16()),
                                              target, DWORD(std::size(target))) != 0;
}

} // namespace

PortWatch::PortWatch(QObject *parent) : QObject(parent)
{
    connect(&m_retry, &QTimer::timeout, this, &PortWatch::onRetry);
}

PortWatch::~PortWatch() = default;

void PortWatch::Start(const QString &devicePath, const QString &lockFolder)
{
    m_path = devicePath;
    m_lockFolder = lockFolder;
    if (!m_changes)
        m_changes = std::make_unique<DeviceChanges>([this] { onChanged(); });
    restartRetries();
}

void PortWatch::Stop()
{
    m_path.clear();
    m_retry.stop();
    m_changes.reset();
}

bool PortWatch::devicePresent() const
{
    return present(m_path);
}
