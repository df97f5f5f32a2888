/*
 * Routes each main-toolbar press to a procedure held in ToolbarProcedures. press first offers the
 * button to pressWithoutScanner, which handles the save-folder, compose, web and split buttons at
 * once. Any other button goes on only when a device is chosen and the document reports itself
 * free. The press is then written to the document's log, four of the buttons beep, and the
 * matching procedure runs. Procedures left empty are passed over through run.
 */
#include "app/toolbardispatch.h"

#include "app/devicepanel.h"
#include "app/mainmenubar.h"
#include "app/savepanel.h"
#include "document/pagedocument.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/tr.h"

#include <QUrl>

namespace vellumo {

namespace {

// Calls the procedure only when it tests true, so an empty std::function is skipped rather than
// called; any value it returns is dropped.
template <typename Procedure>
void run(const Procedure& procedure) {
    if (procedure)
        procedure();
}

/// The number the debug log writes for a pressed button: its place on the bar when the log's
/// format was fixed, separators counted. Kept apart from the bar so that moving a button
/// leaves the log as it was.
int loggedNumber(MainButton button) {
    switch (button) {
    case MainButton::PlainScan: return 0;
    case MainButton::Copy: return 1;
    case MainButton::IdCard: return 2;
    case MainButton::FeederBatch: return 4;
    case MainButton::ContinuousIdCards: return 5;
    case MainButton::Split: return 6;
    case MainButton::OpenSaveFolder: return 7;
    case MainButton::Compose: return 8;
    case MainButton::Shop: return 10;
    case MainButton::Help: return 12;
    case MainButton::Support: return 13;
    case MainButton::RecogniseText: return 14;
    }
    // Reached only by a MainButton value that none of the cases above name; the log then shows -1.
    return -1;
}

} // namespace

// Gives an empty string for every button but the four web ones; pressWithoutScanner calls it only
// for those four.
QString ToolbarDispatch::webPageFor(MainButton button) {
    switch (button) {
    case MainButton::Shop: return QStringLiteral(VELLUMO_SHOP_URL);
    case MainButton::Help: return QStringLiteral(VELLUMO_HELP_URL);
    case MainButton::Support: return QStringLiteral(VELLUMO_SUPPORT_URL);
    case MainButton::RecogniseText: return QStringLiteral(VELLUMO_OCR_URL);
    default: return {};
    }
}

// In long-image mode the ticked rows play no part. Otherwise the ticked paths go to composePdf,
// and an empty list (including one from a missing tickedPaths) shows an error instead.
void ToolbarDispatch::compose() {
    if (m_s.toolbar.composeMode() == ComposeMode::LongImage) {
        run(m_procedures.longImage);
        return;
    }
    const QStringList paths = m_procedures.tickedPaths ? m_procedures.tickedPaths() : QStringList();
    if (paths.isEmpty())
        m_s.prompts.message(Tr::tr("没有选择合成图片，请在左侧勾选要合成的图片"), PromptIcon::Error);
    else if (m_procedures.composePdf)
        m_procedures.composePdf(paths);
}

// True means the button was fully handled here and press stops. These buttons need no device, are
// not blocked by a busy document and are not logged. False sends the button on to the scanner
// checks.
bool ToolbarDispatch::pressWithoutScanner(MainButton button) {
    switch (button) {
    case MainButton::OpenSaveFolder:
        m_s.shell.open(QUrl::fromLocalFile(m_s.savePanel.folder()));
        return true;
    case MainButton::Compose:
        compose();
        return true;
    case MainButton::Shop: case MainButton::Help: case MainButton::Support: case MainButton::RecogniseText:
        m_s.shell.open(QUrl(webPageFor(button)));
        return true;
    case MainButton::Split:
        run(m_procedures.splitWindow);
        return true;
    default:
        return false;
    }
}

void ToolbarDispatch::press(MainButton button) {
    if (pressWithoutScanner(button))
        return;
    // The device test comes before checkFree, so with no device only the device message is shown.
    if (!m_s.devices.hasDevice()) {
        m_s.prompts.message(Tr::tr("请先 【刷新】 设备，并选择设备"), PromptIcon::Error);
        return;
    }
    // A job waiting for its page owns it: another acquisition would clear or overwrite it.
    if (const Status free = m_s.document.checkFree(); !free) {
        m_s.prompts.message(free.error(), PromptIcon::Error);
        return;
    }
    // Written only after both checks pass; for example, FeederBatch is logged as 4.
    m_s.document.log().write(QStringLiteral("   操作按键 【 %1 】").arg(loggedNumber(button)));
    // PlainScan is the one scanner button that does not beep.
    if (button == MainButton::Copy || button == MainButton::IdCard || button == MainButton::FeederBatch ||
        button == MainButton::ContinuousIdCards)
        m_s.prompts.beep();
    switch (button) {
    case MainButton::PlainScan:
        // The automatic-save state is read from the menu at the moment of the press.
        if (m_procedures.plainScan)
            m_procedures.plainScan(m_s.menus.autoSave());
        break;
    case MainButton::Copy: run(m_procedures.copy); break;
    case MainButton::IdCard: run(m_procedures.idCard); break;
    case MainButton::FeederBatch: run(m_procedures.feederBatch); break;
    case MainButton::ContinuousIdCards: run(m_procedures.continuousIdCards); break;
    default: break;
    }
}

} // namespace vellumo
