/*
 * Opens documents through the desktop and plays waves through a player that is made once and kept.
 * PlayWave tests the file before it asks for the player.
 */
#include "host/qt/QtHostServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "startup/qt/ModuleParts.h"

namespace zoq {

QtHostServices::QtHostServices() = default;
QtHostServices::~QtHostServices() = default;

void QtHostServices::OpenDocument(const std::string& target) {
    // An existing file under the current folder is preferred to reading the text as an address.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(target), QDir::currentPath());
    if (url.isValid()) QDesktopServices::openUrl(url);
}

WavePlayer* QtHostServices::player() {
    if (playerTried_) return player_.get();
    // Set before the attempt, so a failure is remembered too: later calls return null without
    // another try or message.
    playerTried_ = true;
    std::string error;
    if (const SoundParts* parts = soundParts(error)) {
        player_ = parts->makeWavePlayer();
    } else {
        std::fprintf(stderr, "%s: no sound: %s\n", qPrintable(QCoreApplication::applicationName()),
                     error.c_str());
    }
    return player_.get();
}

void QtHostServices::PlayWave(const std::string& file) {
    if (!QFileInfo(QString::fromStdString(file)).isFile()) return;
    if (WavePlayer* found = player()) found->play(file);
}

}  // namespace zoq
