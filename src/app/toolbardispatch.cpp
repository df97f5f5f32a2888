#include "app/toolbardispatch.h"

#include "app/maincontext.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QUrl>

namespace vellumo {

namespace {

void run(const std::function<void()>& procedure) {
    if (procedure)
        procedure();
}

/// Buttons that need no scanner; true when the button was one of them.
bool dispatchWithoutScanner(MainContext& c, const ToolbarProcedures& p, int index) {
    switch (index) {
    case 7:
        c.services.shell.open(QUrl::fromLocalFile(c.saveFolder()));
        return true;
    case 8:
        if (c.ui.mainButtons[8]->text() == QStringLiteral("长图合成")) {
            run(p.longImage);
        } else {
            const QStringList paths = p.tickedPaths ? p.tickedPaths() : QStringList();
            if (paths.isEmpty())
                c.services.prompts.message(QStringLiteral("没有选择合成图片，请在左侧勾选要合成的图片"), PromptIcon::Error);
            else if (p.composePdf)
                p.composePdf(paths);
        }
        return true;
    case 10: case 12: case 13: case 14:
        c.services.shell.open(QUrl(webPageFor(index)));
        return true;
    case 6:
        run(p.splitWindow);
        return true;
    default:
        return false;
    }
}

} // namespace

QString webPageFor(int index) {
    switch (index) {
    case 10: return QStringLiteral(VELLUMO_SHOP_URL);
    case 12: return QStringLiteral(VELLUMO_HELP_URL);
    case 13: return QStringLiteral(VELLUMO_SUPPORT_URL);
    case 14: return QStringLiteral(VELLUMO_OCR_URL);
    default: return {};
    }
}

void dispatchMainToolbar(MainContext& c, const ToolbarProcedures& p, int index) {
    if (dispatchWithoutScanner(c, p, index))
        return;
    if (c.ui.deviceList->currentText().isEmpty()) {
        c.services.prompts.message(QStringLiteral("请先 【刷新】 设备，并选择设备"), PromptIcon::Error);
        return;
    }
    c.debugLog.write(QStringLiteral("   操作按键 【 %1 】").arg(index));
    c.state.scan.flags.feederBatch = false;
    if (index == 1 || index == 2 || index == 4 || index == 5)
        c.services.prompts.beep();
    switch (index) {
    case 0:
        run(p.plainScan);
        if (c.menus.autoSave->isChecked() && p.automaticSave) {
            c.state.scan.flags.scannerWait = true;
            c.state.scan.flags.quietBatch = false;
            p.automaticSave();
            c.state.scan.flags.quietBatch = false;
        }
        break;
    case 1: run(p.copy); break;
    case 2: run(p.idCard); break;
    case 4: run(p.feederBatch); break;
    case 5: run(p.continuousIdCards); break;
    default: break;
    }
}

} // namespace vellumo
