#pragma once

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/shell.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

namespace vellumo::test {

class FixedClock final : public Clock {
public:
    QDateTime instant = QDateTime(QDate(2024, 5, 7), QTime(9, 8, 7));
    std::int64_t tick = 0;
    QDateTime now() const override { return instant; }
    std::int64_t ticks() const override { return tick; }
};

class RecordingShell final : public Shell {
public:
    struct Started { QString program; QStringList arguments; QString workingDirectory; };
    std::vector<QUrl> opened;
    std::vector<Started> started;
    bool open(const QUrl& target) override { opened.push_back(target); return true; }
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory = {}) override {
        started.push_back({program, arguments, workingDirectory});
        return true;
    }
};

class RecordingPrinter final : public Printer {
public:
    std::vector<QImage> pages;
    QString refuse; ///< when set, printing fails with this text
    Status printPage(const QImage& picture) override {
        if (!refuse.isEmpty())
            return Status::failure(refuse);
        pages.push_back(picture);
        return {};
    }
};

/// A private program directory, cache and home for one test; environment restored afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString program() const { return m_dir.path() + QStringLiteral("/program"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString desktop() const { return home() + QStringLiteral("/Desktop"); }
    QString cache() const { return m_dir.path() + QStringLiteral("/cache"); }
    QString settingsPath() const { return program() + QStringLiteral("/boot.ini"); }

    /// Writes boot.ini from UTF-8 text, encoded as GBK with CR LF line ends.
    void writeSettings(const QString& text) const;
    /// Reads boot.ini back as text.
    QString settingsText() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[4];
};

/// The whole file, or nothing when it cannot be read.
QByteArray fileBytes(const QString& path);
/// Replaces the file's content; false when it cannot be written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);
/// The picture as a PNG file with its alpha channel kept (our own encoder stores none).
QByteArray pngWithAlpha(const QImage& image);

/// Sets the times of the file (not of a link's target) `seconds` back, as a leftover of an
/// earlier run has them.
void ageFile(const QString& path, int seconds);

} // namespace vellumo::test
