/*
 * Builds the "保存设置" group and ties its folder, format and quality controls to three stored
 * settings. The constructor builds the widgets, restore shows the stored values, and
 * connectStorage then connects the handlers, so values set by restore are not written back. The
 * getters read the widgets live, so callers get exactly what is shown.
 */
#include "app/savepanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace vellumo {

using namespace placement;

namespace {

// This is the top of the slider's 1..10 range and its starting value before restore.
constexpr int kBestQuality = 10;

} // namespace

SavePanel::SavePanel(QWidget* client, Settings& settings, Prompts& prompts, QString defaultFolder)
    : m_prompts(prompts), m_defaultFolder(std::move(defaultFolder)), m_storedFolder(settings, keys::kSaveFolder),
      m_storedFormat(settings, keys::kImageFormat), m_storedQuality(settings, keys::kJpegQuality) {
    build(client);
}

void SavePanel::build(QWidget* client) {
    QFrame* g = m_group = placement::group(client, Tr::tr("保存设置"), design::kSaveGroup);
    m_folder = labelled<QLineEdit>(g, Tr::tr("保存位置："), {6, 22, 66, 20}, {68, 20, 182, 22});
    m_folderBrowse = place<QPushButton>(g, {252, 20, 46, 22}, Tr::tr("浏览"));
    m_format = labelled<QComboBox>(g, Tr::tr("保存格式："), {6, 48, 66, 20}, {68, 46, 72, 22});
    m_format->addItems({QStringLiteral("JPG"), QStringLiteral("BMP"), QStringLiteral("PNG"), QStringLiteral("PDF")});
    m_quality = labelled<QSlider>(g, Tr::tr("图片质量："), {6, 74, 66, 20}, {68, 74, 190, 20});
    m_quality->setOrientation(Qt::Horizontal);
    m_quality->setRange(1, kBestQuality);
    m_quality->setValue(kBestQuality);
    m_qualityValue = label(g, QString::number(kBestQuality), {264, 74, 34, 20});
    m_manualSave = place<QPushButton>(g, {6, 100, 140, 24}, Tr::tr("手动保存"));
    m_saveAndOpen = place<QPushButton>(g, {154, 100, 144, 24}, Tr::tr("保存并打开目录"));
}

void SavePanel::restore() {
    // A stored position outside the list shows the first entry rather than an empty choice.
    m_format->setCurrentIndex(m_storedFormat.value());
    // Only JPG, at position 0, enables the slider. It is set here because chooseFormat is not
    // called for the stored value.
    m_quality->setEnabled(format() == 0);
    const QString stored = m_storedFolder.value();
    if (!stored.isEmpty()) {
        m_folder->setText(stored);
    } else {
        m_folder->setText(m_defaultFolder);
        // mkpath also creates missing parent folders. Its result is not checked, and the default
        // is not stored.
        QDir().mkpath(m_defaultFolder);
    }
    // The label shows where the slider stands, also for a stored value outside 1 to 10.
    m_quality->setValue(m_storedQuality.value());
    // E.g. a stored 0 leaves the slider at 1, and the label reads "1".
    m_qualityValue->setText(QString::number(m_quality->value()));
}

void SavePanel::connectStorage() {
    // activated fires only for the user's choice, not for setCurrentIndex, so restore's selection
    // stores nothing.
    connect(m_format, &QComboBox::activated, this, &SavePanel::chooseFormat);
    connect(m_quality, &QSlider::valueChanged, this, [this](int position) {
        m_qualityValue->setText(QString::number(position));
        m_storedQuality.set(position);
    });
    connect(m_folderBrowse, &QPushButton::clicked, this, &SavePanel::browseFolder);
}

void SavePanel::chooseFormat(int position) {
    // The index is set first, so format() returns the new position when it is stored.
    m_format->setCurrentIndex(position);
    m_storedFormat.set(format());
    // The slider sets the JPEG quality; other formats keep whatever it shows.
    m_quality->setEnabled(format() == 0);
}

void SavePanel::browseFolder() {
    const auto chosen = m_prompts.chooseFolder(Tr::tr("选择保存目录"), m_folder->text());
    // A cancelled dialog leaves both the field and the stored folder unchanged.
    if (!chosen)
        return;
    m_folder->setText(*chosen);
    m_storedFolder.set(*chosen);
}

QString SavePanel::folder() const {
    return m_folder->text();
}

int SavePanel::format() const {
    return m_format->currentIndex();
}

int SavePanel::qualityPosition() const {
    return m_quality->value();
}

} // namespace vellumo
