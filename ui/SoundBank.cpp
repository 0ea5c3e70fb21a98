#include "SoundBank.h"

#include <QDir>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>

void SoundBank::load()
{
    const QFileInfoList files = QDir(QStringLiteral(":/sounds")).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        auto *effect = new QSoundEffect(this);
        effect->setObjectName(file.baseName());
        effect->setSource(QUrl(QStringLiteral("qrc") + file.filePath()));
    }
}

// Every effect is stopped, not only the one thought to be playing: the audio layer reports
// the end of a sound late, and without a sound server never.
void SoundBank::play(const QString &name)
{
    const QList<QSoundEffect *> effects = findChildren<QSoundEffect *>();
    const auto wanted = std::find_if(effects.begin(), effects.end(), [&](QSoundEffect *effect) {
        return effect->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (wanted == effects.end())
        return;
    for (QSoundEffect *effect : effects)
        effect->stop();
    (*wanted)->play();
}
