#include "app/qt_audio.h"

#include <QUrl>

namespace vz {

void QtAudioDevice::Play(const std::string& native_path, bool loop) {
    Stop();
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(native_path)));
    effect_->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect_->play();
}

void QtAudioDevice::Stop() {
    if (!effect_) return;
    effect_->stop();
    effect_.reset();
}

}  // namespace vz
