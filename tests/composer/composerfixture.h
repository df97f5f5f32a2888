#pragma once

#include "composer/composersession.h"
#include "imaging/bmpcodec.h"
#include "platform/clock.h"
#include "platform/qtpump.h"
#include "support/doubles.h"
#include "support/scopedenv.h"
#include "support/scriptedprompts.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

namespace vellumo::test {

/// Moves on one second each time the time is read, as the composer's 1005 ms wait would.
class SteppingClock final : public Clock {
public:
    mutable QDateTime instant = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7));
    mutable std::int64_t tick = 1;
    QDateTime now() const override {
        const QDateTime current = instant;
        instant = instant.addSecs(1);
        ++tick;
        return current;
    }
    std::int64_t ticks() const override { return tick; }
};

inline QImage solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// The composer's own directory with its "boot.ini", a folder of pictures, and a session whose
/// waits run through the time scale.
struct ComposerFixture {
    QTemporaryDir dir;
    QString own = dir.path() + QStringLiteral("/程序");
    QString pictures = dir.path() + QStringLiteral("/图片");
    ScopedEnv timeScale{"VELLUMO_TIME_SCALE", "0.001"};
    ScriptedPrompts prompts;
    QtPump pump;
    SteppingClock clock;
    RecordingShell shell;
    std::unique_ptr<ComposerSession> session;

    ComposerFixture() {
        QDir().mkpath(own);
        QDir().mkpath(pictures);
    }

    ComposerSession& start() {
        session = std::make_unique<ComposerSession>(ComposerSession::Services{prompts, pump, clock, shell}, own);
        return *session;
    }

    /// Saves the picture under `name` in the pictures folder; the format follows the extension.
    QString picture(const QString& name, const QImage& image) const {
        const QString path = pictures + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1String(".bmp")))
            writeFileBytes(path, encodeBmp(image));
        else
            image.save(path, nullptr, 100);
        return path;
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& shown : prompts.shown)
            if (shown.kind == QLatin1String("message"))
                out << shown.text;
        return out;
    }
};

} // namespace vellumo::test
