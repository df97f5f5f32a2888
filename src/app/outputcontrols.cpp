/*
 * Connects the save-related controls to settings. Format and quality are stored as soon as they
 * change. The folder is stored only when the user confirms a choice. The pixel width and height
 * fields are stored when they lose focus.
 */
#include "app/outputcontrols.h"

#include "ui/eventhooks.h"
#include "app/maincontext.h"
#include "platform/prompts.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace vellumo {

namespace {

void onSaveFormatChosen(MainContext& c) {
    // The stored value is the combo position, but the slider is enabled only for the format whose
    // item data is 0.
    c.services.settings.write(keys::kImageFormat, c.ui.saveFormat->currentIndex());
    c.ui.quality->setEnabled(c.ui.saveFormat->currentData().toInt() == 0);
}

void onQualityChanged(MainContext& c, int position) {
    c.ui.qualityValue->setText(QString::number(position));
    // The label text is the slider position as a number, so the stored quality matches what is
    // shown.
    c.services.settings.write(keys::kJpegQuality, c.ui.qualityValue->text());
}

void onBrowseSaveFolder(MainContext& c) {
    const auto folder = c.services.prompts.chooseFolder(QStringLiteral("选择保存目录"), c.ui.saveFolder->text());
    // A cancelled dialog returns no folder, and the field and the setting keep their old values.
    if (!folder)
        return;
    c.ui.saveFolder->setText(*folder);
    c.services.settings.write(keys::kSaveFolder, *folder);
}

/// At most one of width and height holds a number above 1: a real size empties the other.
void onPixelSizeLeft(MainContext& c, QLineEdit* left, const QString& leftKey, QLineEdit* other,
                     const QString& otherKey) {
    c.services.settings.write(leftKey, left->text());
    // Example: leaving width at "800" stores it and also clears the height field and its stored
    // value. A width of "1", "0" or a blank field clears nothing.
    if (toInteger(left->text()) > 1) {
        c.services.settings.write(otherKey, QString());
        other->clear();
    }
}

} // namespace

void connectOutputControls(MainContext& c) {
    QObject::connect(c.ui.saveFormat, &QComboBox::activated, c.window, [&c] { onSaveFormatChosen(c); });
    QObject::connect(c.ui.quality, &QSlider::valueChanged, c.window, [&c](int v) { onQualityChanged(c, v); });
    QObject::connect(c.ui.saveFolderBrowse, &QPushButton::clicked, c.window, [&c] { onBrowseSaveFolder(c); });
    onFocusOut(c.ui.pixelWidth, [&c] {
        onPixelSizeLeft(c, c.ui.pixelWidth, keys::kPixelWidth, c.ui.pixelHeight, keys::kPixelHeight);
    });
    onFocusOut(c.ui.pixelHeight, [&c] {
        onPixelSizeLeft(c, c.ui.pixelHeight, keys::kPixelHeight, c.ui.pixelWidth, keys::kPixelWidth);
    });
}

} // namespace vellumo
