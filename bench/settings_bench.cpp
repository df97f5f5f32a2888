// The settings file: the reads of one start-up, on a typical boot.ini and on a 2 MB one, and
// one write as a slider drag or a keystroke in the resolution field makes it.
// The files live in a folder under the current directory, not in /tmp, which is often a
// tmpfs where flushing to disk costs nothing: run it from a folder on the disk that would
// hold the program directory.
#include "settings/gbk.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace vellumo;

namespace {

const QStringList& everyKey() {
    static const QStringList all = {
        keys::kResolution, keys::kColourMode, keys::kImageFormat, keys::kJpegQuality, keys::kSaveFolder,
        keys::kPixelWidth, keys::kPixelHeight, keys::kDefaultDevice, keys::kShowScannerDialog, keys::kOverlay,
        keys::kTransparentColour, keys::kLowResolutionSilenced, keys::kFeederMode, keys::kIdMode,
        keys::kColourTolerance, keys::kBackgroundTolerance, keys::kBackgroundCorrection, keys::kBrightnessDifference,
        keys::kIgnoreWhite, keys::kAutoSave, keys::kIdCopyAutoSave, keys::kIdScanAutoSave, keys::kCustomName,
        keys::kCustomReset, keys::kNameCounter, keys::kResetDate, keys::kAutoRotate, keys::kShare, keys::kSearchShare,
        keys::kShareName, keys::kSharedDevices, keys::kShareKey, keys::kIgnoreUpdates, keys::kPromotionOff,
        keys::kShortcutOffered, keys::kNoticeShown,
    };
    return all;
}

/// A program directory whose boot.ini holds the composer's section, every key with a plausible
/// value and, when `size` asks for more, a section this version does not know up to that size.
class ProgramFolder {
public:
    explicit ProgramFolder(qsizetype size) : m_dir(QDir::currentPath() + QStringLiteral("/settings_bench-XXXXXX")) {
        QString text = QStringLiteral("[合成设置]\r\n保存目录=/home/user/长图\r\n[设置]\r\n");
        for (const QString& key : everyKey())
            text += key + (key == keys::kSaveFolder ? QStringLiteral("=/home/user/扫描图片\r\n") : QStringLiteral("=1\r\n"));
        QByteArray bytes = gbk::encode(text);
        if (bytes.size() < size)
            bytes += gbk::encode(QStringLiteral("[历史]\r\n"));
        for (int i = 0; bytes.size() < size; ++i)
            bytes += gbk::encode(QStringLiteral("条目%1=/home/user/扫描图片/20240507-090807-%1.jpg\r\n").arg(i));
        QFile file(m_dir.filePath(QStringLiteral("boot.ini")));
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

/// Start-up finds a file that has not changed for a while; reads may then be served from
/// what the previous read parsed. The wait happens once, for both files.
struct SettledFolders {
    ProgramFolder typical{0};
    ProgramFolder large{2 * 1024 * 1024};
    SettledFolders() { std::this_thread::sleep_for(std::chrono::seconds(3)); }
};

const SettledFolders& settled() {
    static const SettledFolders folders;
    return folders;
}

void readEveryKey(benchmark::State& state, const ProgramFolder& folder) {
    Settings settings(folder.path());
    for (auto _ : state) {
        for (const QString& key : everyKey())
            benchmark::DoNotOptimize(settings.text(key));
    }
    state.SetItemsProcessed(state.iterations() * everyKey().size());
}

void BM_StartupReadsTypicalFile(benchmark::State& state) {
    readEveryKey(state, settled().typical);
}

void BM_StartupReads2MbFile(benchmark::State& state) {
    readEveryKey(state, settled().large);
}

// Every write changes the value, so each one replaces the file. With `flushFolder`, each write
// is followed by a flush of the folder, which makes the rename itself durable: what the
// write cost when it did that too.
void writeOneKey(benchmark::State& state, bool flushFolder) {
    const ProgramFolder folder(0);
    Settings settings(folder.path());
    const QByteArray folderName = QFile::encodeName(folder.path());
    bool high = false;
    for (auto _ : state) {
        settings.write(keys::kResolution, (high = !high) ? QStringLiteral("600") : QStringLiteral("300"));
        if (flushFolder) {
            const int fd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
                std::abort();
        }
    }
}

void BM_WriteOneKey(benchmark::State& state) {
    writeOneKey(state, false);
}

void BM_WriteOneKeyAndFlushFolder(benchmark::State& state) {
    writeOneKey(state, true);
}

} // namespace

BENCHMARK(BM_StartupReadsTypicalFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartupReads2MbFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteOneKeyAndFlushFolder)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
