/*
 * Handles the scan-option controls: each handler stores its control's value in Settings as the
 * user changes it, and some also adjust dependent controls. applyPaperSizeChoice and
 * setTransparentColour are also used by the restore pass, which runs before connectScanControls.
 */
#include "app/scancontrols.h"

#include "app/maincontext.h"
#include "imaging/bitmap.h"
#include "platform/prompts.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

namespace {

const QString kBackgroundFilter = QStringLiteral("图片文件 (*.bmp *.jpg *.png *.gif *.jpge)");

void onColourModeChosen(MainContext& c) {
    c.services.settings.write(keys::kColourMode, c.ui.colourMode->currentIndex());
    c.ui.resolution->setEnabled(true);
    const int pixelType = c.ui.colourMode->currentData().toInt();
    // Data 0 or 1 ("黑白" or "灰度" in the restored list) forces the resolution to "0" and locks the
    // field. Because the textChanged handler is connected, that "0" is also stored as the
    // resolution.
    if (pixelType == 0 || pixelType == 1) {
        c.ui.resolution->setText(QStringLiteral("0"));
        c.ui.resolution->setEnabled(false);
    }
}

void onOverlayChanged(MainContext& c) {
    const bool on = c.ui.overlay->isChecked();
    c.ui.transparentColour->setEnabled(on);
    c.services.settings.writeFlag(keys::kOverlay, on);
}

void onTransparentColourPressed(MainContext& c) {
    const auto chosen = c.services.prompts.chooseColour(c.state.transparentColour);
    if (!chosen)
        return;
    setTransparentColour(c, *chosen);
    // The value is stored as decimal text.
    c.services.settings.write(keys::kTransparentColour, QString::number(*chosen));
}

void onBackgroundBrowse(MainContext& c) {
    if (const auto file = c.services.prompts.chooseOpenFile(QStringLiteral("加入背景"), kBackgroundFilter))
        c.ui.background->setText(*file);
}

} // namespace

void applyPaperSizeChoice(MainContext& c) {
    const int choice = c.ui.paperSize->currentIndex();
    // Positions 0 and 1 take their sizes from state.paperSizes. −1 or any later position counts as
    // custom and keeps the typed text. E.g. position 1 shows 297 and 420 with both fields
    // disabled.
    const bool custom = choice < 0 || choice > 1;
    if (!custom) {
        c.ui.paperWidth->setText(QString::number(c.state.paperSizes[choice].width));
        c.ui.paperHeight->setText(QString::number(c.state.paperSizes[choice].height));
    }
    c.ui.paperWidth->setEnabled(custom);
    c.ui.paperHeight->setEnabled(custom);
}

void setTransparentColour(MainContext& c, std::uint32_t colour) {
    // The top byte is dropped, so 0xFF123456 is kept as 0x123456.
    c.state.transparentColour = colour & 0xFFFFFF;
    const QColor shown = QColor::fromRgb(colourToRgb(colour));
    c.ui.transparentColour->setStyleSheet(QStringLiteral("background-color: %1;").arg(shown.name()));
}

void connectScanControls(MainContext& c) {
    // The lambdas hold c by reference, and the connections end with c.window. activated fires only
    // for user picks, but textChanged also fires for setText, so this must run after the restore
    // pass.
    QObject::connect(c.ui.deviceList, &QComboBox::activated, c.window,
                     [&c] { c.services.settings.write(keys::kDefaultDevice, c.ui.deviceList->currentText()); });
    QObject::connect(c.ui.colourMode, &QComboBox::activated, c.window, [&c] { onColourModeChosen(c); });
    QObject::connect(c.ui.resolution, &QLineEdit::textChanged, c.window,
                     [&c](const QString& text) { c.services.settings.write(keys::kResolution, text); });
    QObject::connect(c.ui.paperSize, &QComboBox::activated, c.window, [&c] { applyPaperSizeChoice(c); });
    QObject::connect(c.ui.overlay, &QCheckBox::clicked, c.window, [&c] { onOverlayChanged(c); });
    QObject::connect(c.ui.transparentColour, &QPushButton::clicked, c.window, [&c] { onTransparentColourPressed(c); });
    QObject::connect(c.ui.backgroundBrowse, &QPushButton::clicked, c.window, [&c] { onBackgroundBrowse(c); });
    QObject::connect(c.ui.backgroundClear, &QPushButton::clicked, c.window, [&c] { c.ui.background->clear(); });
}

} // namespace vellumo
