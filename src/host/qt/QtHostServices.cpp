#include "host/qt/QtHostServices.h"

#include <QAudioDevice>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace zoq {

QtHostServices::QtHostServices() = default;
QtHostServices::~QtHostServices() = default;

void QtHostServices::OpenDocument(const std::string& target) {
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(target), QDir::currentPath());
    if (url.isValid()) QDesktopServices::openUrl(url);
}

void QtHostServices::PlayWave(const std::string& file) {
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    const QFileInfo info(QString::fromStdString(file));
    if (!info.isFile()) return;
    sound_ = std::make_unique<QSoundEffect>();
    sound_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    sound_->play();
}

}  // namespace zoq
