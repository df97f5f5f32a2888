/*
 * Gives each test its own home and program folders by pointing four environment variables into a
 * temporary directory, then puts their earlier values back when the TempHome is destroyed.
 * Settings are written as GBK text with CR LF line ends and read back through the same codec. The
 * free helpers read and write whole files, encode a PNG that keeps alpha, and backdate a file's
 * times.
 */
#include "support/doubles.h"

#include "settings/gbk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace vellumo::test {

namespace {
// The index order here matches m_saved, which holds each variable's earlier value.
const char* const kVariables[4] = {"VELLUMO_HOME", "HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
}

TempHome::TempHome() {
    // Saved before anything is overwritten, so the destructor can restore them.
    for (int i = 0; i < 4; ++i)
        m_saved[i] = qgetenv(kVariables[i]);
    QDir().mkpath(program());
    QDir().mkpath(desktop());
    QDir().mkpath(cache());
    qputenv("VELLUMO_HOME", QFile::encodeName(program()));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home() + QStringLiteral("/.local/share")));
}

TempHome::~TempHome() {
    for (int i = 0; i < 4; ++i) {
        // A null saved value is taken to mean the variable was unset, so it is removed rather than
        // set to empty.
        if (m_saved[i].isNull())
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], m_saved[i]);
    }
}

void TempHome::writeSettings(const QString& text) const {
    QString crlf = text;
    // Newlines are normalised first so existing CR LF pairs are not doubled: "a\r\nb\n" becomes
    // "a\nb\n", then "a\r\nb\r\n".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QFile file(settingsPath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(gbk::encode(crlf));
}

QString TempHome::settingsText() const {
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return gbk::decode(file.readAll());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write also counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray pngWithAlpha(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converted to ARGB32 so the PNG carries an alpha channel even for an opaque source.
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

void ageFile(const QString& path, int seconds) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // times[0] is the access time and times[1] the modification time; both become now minus
    // seconds, so 3600 backdates both by an hour.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace vellumo::test
