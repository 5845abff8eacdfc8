/*
 * Plays one local file at a time through a QSoundEffect it owns.
 */
#include "host/qt/QtWavePlayer.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace zoq {

QtWavePlayer::QtWavePlayer() = default;
// Defined here because destroying the unique_ptr needs the complete QSoundEffect.
QtWavePlayer::~QtWavePlayer() = default;

void QtWavePlayer::play(const std::string& file) {
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    const QFileInfo info(QString::fromStdString(file));
    if (!info.isFile()) return;
    // Destroys the previous effect, which cuts off a sound still playing.
    sound_ = std::make_unique<QSoundEffect>();
    sound_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    sound_->play();
}

}  // namespace zoq
