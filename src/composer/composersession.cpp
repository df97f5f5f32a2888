/*
 * Holds the composer's state between windows and carries out its commands: input rows live in an
 * InputList, finished outputs in a list of paths, and the output folder in memory and in the
 * settings file. Pictures added from a file dialog, a folder, a drop or a hand-off list all go
 * through appendPaths, which emits inputsChanged. compose copies the rows, plans outputs from
 * their stored sizes, writes each planned output to a newly named BMP and then reports the rows
 * that were left out. Prompts, the event pump, the clock and the shell come in through Services,
 * so the session opens no widgets itself.
 */
#include "composer/composersession.h"

#include "composer/folderpictures.h"
#include "composer/handofflist.h"
#include "composer/outputwriting.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/tr.h"
#include "settings/inifile.h"

#include <QDir>
#include <QUrl>

namespace vellumo {

namespace {

const QString kSection = QStringLiteral("合成设置");
const QString kFolderKey = QStringLiteral("保存目录");
// QT_TRANSLATE_NOOP only marks the text for extraction; Tr::tr translates it at each of its two
// uses.
constexpr const char* kNoFolder = QT_TRANSLATE_NOOP("Vellumo", "请先设置保存目录");

// A stored folder is used even if it no longer exists; otherwise the default folder is created,
// and an empty result when that fails is reported by readyToCompose and openOutputFolder.
QString initialOutputFolder(const QString& settingsPath, const QString& ownDirectory) {
    const QString stored = IniFile(settingsPath).read(kSection, kFolderKey);
    if (!stored.isEmpty())
        return stored;
    const QString folder = inFolder(ownDirectory, QStringLiteral("长图合成"));
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace

// m_settingsPath is declared before m_outputFolder, so it is already set when initialOutputFolder
// reads it.
ComposerSession::ComposerSession(Services services, const QString& ownDirectory, QObject* parent)
    : QObject(parent),
      m_s(services),
      m_settingsPath(inFolder(ownDirectory, QStringLiteral("boot.ini"))),
      m_outputFolder(initialOutputFolder(m_settingsPath, ownDirectory)),
      m_namer(services.clock, services.pump) {}

void ComposerSession::appendPaths(const QStringList& paths) {
    for (const QString& path : paths)
        m_inputs.append(path);
    // No signal for an empty batch, such as a folder scan that found nothing.
    if (!paths.isEmpty())
        Q_EMIT inputsChanged();
}

void ComposerSession::addHandOffList(const QString& listFile) {
    appendPaths(readHandOffList(listFile));
}

void ComposerSession::addFile() {
    const auto file = m_s.prompts.chooseOpenFile(QString(), Tr::tr("图片文件 (*.jpg *.bmp *.png)"));
    // A cancelled dialog gives no value; an empty choice is ignored as well.
    if (file && !file->isEmpty())
        appendPaths({*file});
}

void ComposerSession::addFolder() {
    // The answer decides both the dialog title and the scan: descending also takes "jpge" files
    // and walks sub-folders.
    const bool descend = m_s.prompts.confirm(Tr::tr("是否需要搜索子目录？"), PromptIcon::None);
    const auto folder = m_s.prompts.chooseFolder(descend ? Tr::tr("请选择文件夹") : Tr::tr("选择文件夹"),
                                                 QString());
    if (folder && !folder->isEmpty())
        appendPaths(picturesInFolder(*folder, descend));
}

void ComposerSession::addDropped(const QStringList& paths) {
    QStringList pictures;
    // Only the extension is checked here; a missing file still gets a row, with its size left
    // empty by InputList::append.
    for (const QString& path : paths)
        if (isComposerPicture(path))
            pictures << path;
    appendPaths(pictures);
}

// The signal goes out even when the row could not move.
int ComposerSession::moveUp(int row) {
    const int moved = m_inputs.moveUp(row);
    Q_EMIT inputsChanged();
    return moved;
}

int ComposerSession::moveDown(int row) {
    const int moved = m_inputs.moveDown(row);
    Q_EMIT inputsChanged();
    return moved;
}

void ComposerSession::removeChecked() {
    m_inputs.removeChecked();
    Q_EMIT inputsChanged();
}

void ComposerSession::clearInputs() {
    if (!m_s.prompts.confirm(Tr::tr("是否要清空图片"), PromptIcon::None))
        return;
    m_inputs.clear();
    Q_EMIT inputsChanged();
}

void ComposerSession::toggleAllChecks() {
    m_inputs.toggleAllChecks();
    Q_EMIT inputsChanged();
}

// Unlike the other edits, this emits no inputsChanged.
void ComposerSession::setChecked(int row, bool checked) {
    m_inputs.setChecked(row, checked);
}

bool ComposerSession::readyToCompose() {
    if (m_outputFolder.isEmpty()) {
        m_s.prompts.message(Tr::tr(kNoFolder), PromptIcon::Error);
        return false;
    }
    if (m_inputs.count() == 0) {
        m_s.prompts.message(Tr::tr("请先添加要合成的图片"), PromptIcon::Information);
        return false;
    }
    return true;
}

void ComposerSession::compose(ComposeAxis axis, int fixedSide, int maxLength) {
    // Events run during the naming wait: a second start is ignored, and the rows are a copy, so
    // rows moved or deleted meanwhile change nothing in this composition.
    if (m_composing)
        return;
    m_composing = true;
    const std::vector<InputRow> rows = m_inputs.rows();
    std::vector<std::optional<QSize>> sizes;
    for (const InputRow& row : rows)
        sizes.push_back(row.size);
    // Rows without a size are passed as empty and come back in plan.unmeasured.
    const CompositionPlan plan = planComposition(axis, fixedSide, maxLength, sizes);
    if (plan.loweredMaxLength)
        m_s.prompts.message(Tr::tr("最大长度 %1 超出图片尺寸上限，已按 %2 合成")
                                .arg(maxLength)
                                .arg(*plan.loweredMaxLength),
                            PromptIcon::Information);
    std::vector<int> unreadable;
    QString newest;
    for (const PlannedOutput& output : plan.outputs) {
        // Each name takes about a second, since OutputNamer waits between taking the time and
        // drawing the number, and events run during that wait.
        const QString path = inFolder(m_outputFolder, m_namer.next() + QStringLiteral(".bmp"));
        // The first output that fails stops the run with its message; outputs written before it
        // stay in the list and were already announced.
        if (const Status written = writePlannedOutput(output, axis, rows, path, unreadable); !written) {
            m_s.prompts.message(written.error(), PromptIcon::Error);
            break;
        }
        newest = path;
        m_outputs << path;
        Q_EMIT outputAdded(path);
    }
    m_composing = false;
    // Three reports in turn: rows without a size, rows too large on their own, and rows whose
    // pixels failed while writing and were filled white. Their indices refer to the copied rows,
    // so the paths match even if the list changed meanwhile.
    reportLeftOut(Tr::tr("以下图片不存在或不是可读的图片，未参与合成："), rows, plan.unmeasured);
    reportLeftOut(Tr::tr("以下图片缩放后超出最大尺寸，未参与合成："), rows, plan.oversized);
    reportLeftOut(Tr::tr("以下图片读取失败，合成图中留为白色："), rows, unreadable);
    // Nothing is announced when no output was written, for example after a first write failure.
    if (!newest.isEmpty())
        Q_EMIT composed(newest);
}

void ComposerSession::reportLeftOut(const QString& heading, const std::vector<InputRow>& rows,
                                    const std::vector<int>& leftOut) {
    if (leftOut.empty())
        return;
    QStringList lines{heading};
    for (int row : leftOut)
        lines << rows.at(size_t(row)).path;
    m_s.prompts.message(lines.join(QLatin1Char('\n')), PromptIcon::Information);
}

void ComposerSession::chooseOutputFolder() {
    // The dialog opens at the current folder.
    const auto folder = m_s.prompts.chooseFolder(Tr::tr("选择保存目录"), m_outputFolder);
    if (!folder || folder->isEmpty())
        return;
    m_outputFolder = *folder;
    // Stored at once, so the next session starts with this folder.
    IniFile(m_settingsPath).write(kSection, kFolderKey, m_outputFolder);
}

void ComposerSession::openOutputFolder() {
    if (m_outputFolder.isEmpty()) {
        m_s.prompts.message(Tr::tr(kNoFolder), PromptIcon::Error);
        return;
    }
    m_s.shell.open(QUrl::fromLocalFile(m_outputFolder));
}

void ComposerSession::openOutput(int row) {
    // Out-of-range rows are ignored.
    if (row >= 0 && row < m_outputs.size())
        m_s.shell.open(QUrl::fromLocalFile(m_outputs.at(row)));
}

} // namespace vellumo
