#include "SoundBank.h"

#include <windows.h>

namespace {

BOOL CALLBACK addName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
{
    // Resources named by number are none of the program's sounds.
    if (!IS_INTRESOURCE(name))
        reinterpret_cast<QStringList *>(names)->append(QString::fromWCharArray(name));
    return TRUE;
}

} // namespace

// Windows plays the resource itself: PlaySoundW returns as the sound starts, and a new sound
// stops the one playing. Without an audio device nothing is heard and nothing fails.
SoundBank::~SoundBank()
{
    PlaySoundW(nullptr, nullptr, 0);
}

void SoundBank::load()
{
    EnumResourceNamesW(nullptr, L"WAVE", addName, reinterpret_cast<LONG_PTR>(&m_names));
}

QStringList SoundBank::names() const
{
    return m_names;
}

void SoundBank::play(const QString &name)
{
    const QString upper = name.toUpper();
    if (!m_names.contains(upper))
        return;
    PlaySoundW(reinterpret_cast<const wchar_t *>(upper.utf16()), GetModuleHandleW(nullptr),
               SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
    m_current = upper;
}
