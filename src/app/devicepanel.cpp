/*
 * Builds the "扫描设备" group, fills it from settings, stores the user's later changes and reads every
 * control back as one ScanControls value. restore writes only widgets. The storing connections
 * exist only after connectStorage, and most of them listen to activated, clicked or focus-out,
 * which programmatic changes do not emit. Each device-list entry keeps its value in Qt::UserRole
 * and its own text under kEntryTextRole. The list shows a caption made from that text.
 */
#include "app/devicepanel.h"

#include "app/designgeometry.h"
#include "app/placement.h"
#include "imaging/bitmap.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "sharing/hostlist.h"
#include "ui/eventhooks.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace vellumo {

using namespace placement;

namespace {

// Only marked for translation here; Tr::tr translates it when the browse prompt is built.
constexpr const char* kBackgroundFilter = QT_TRANSLATE_NOOP("Vellumo", "图片文件 (*.bmp *.jpg *.png *.gif *.jpge)");

/// Millimetres of "A4尺寸" and "A3尺寸".
constexpr double kPaperSizes[2][2] = {{210, 297}, {297, 420}};

/// The entry's own text, which names the device in settings and messages; the list shows its caption.
constexpr int kEntryTextRole = Qt::UserRole + 1;

} // namespace

DevicePanel::DevicePanel(QWidget* client, Settings& settings, Prompts& prompts)
    : m_prompts(prompts), m_defaultDevice(settings, keys::kDefaultDevice),
      m_storedColourMode(settings, keys::kColourMode), m_storedResolution(settings, keys::kResolution),
      m_storedOverlay(settings, keys::kOverlay), m_storedTransparentColour(settings, keys::kTransparentColour),
      m_storedPixelWidth(settings, keys::kPixelWidth), m_storedPixelHeight(settings, keys::kPixelHeight) {
    // Only builds the widgets; restore and connectStorage are separate calls.
    build(client);
}

void DevicePanel::build(QWidget* client) {
    QFrame* g = m_group = placement::group(client, Tr::tr("扫描设备"), design::kDeviceGroup);
    m_deviceList = labelled<QComboBox>(g, Tr::tr("选择输入设备："), {6, 20, 90, 20}, {92, 18, 150, 22});
    m_refresh = place<QPushButton>(g, {246, 18, 52, 22}, Tr::tr("刷新"));
    m_colourMode = labelled<QComboBox>(g, Tr::tr("色彩模式："), {6, 42, 66, 20}, {68, 40, 72, 22});
    // Item data holds the ColourMode value, not the position: "彩色" sits at position 0 with value
    // 2. colourMode reads the data, while the setting stores the position.
    m_colourMode->addItem(Tr::tr("彩色"), int(ColourMode::Colour));
    m_colourMode->addItem(Tr::tr("灰度"), int(ColourMode::Grey));
    m_colourMode->addItem(Tr::tr("黑白"), int(ColourMode::BlackAndWhite));
    m_resolution = labelled<QLineEdit>(g, Tr::tr("扫描分辨率："), {146, 42, 80, 20}, {224, 40, 44, 22});
    label(g, QStringLiteral("DPI"), {272, 42, 28, 20});
    m_paperSize = labelled<QComboBox>(g, Tr::tr("扫描纸张尺寸："), {6, 64, 90, 20}, {92, 62, 90, 22});
    m_paperSize->addItems({Tr::tr("A4尺寸"), Tr::tr("A3尺寸"), Tr::tr("自定义")});
    m_paperWidth = labelled<QLineEdit>(g, Tr::tr("扫描宽度："), {6, 86, 66, 20}, {68, 84, 52, 22});
    m_paperHeight = labelled<QLineEdit>(g, Tr::tr("扫描高度："), {146, 86, 66, 20}, {212, 84, 52, 22});
    m_overlay = place<QCheckBox>(g, {6, 106, 136, 20}, Tr::tr("启用扫描叠加模式"));
    label(g, Tr::tr("透明颜色："), {146, 107, 66, 20});
    m_transparentColourButton = place<QPushButton>(g, {212, 106, 52, 20});
    m_transparentColourButton->setAccessibleName(Tr::tr("透明颜色："));
    m_background = labelled<QLineEdit>(g, Tr::tr("加入背景："), {6, 128, 66, 20}, {68, 127, 140, 22});
    m_backgroundBrowse = place<QPushButton>(g, {210, 127, 42, 22}, Tr::tr("浏览"));
    m_backgroundClear = place<QPushButton>(g, {254, 127, 44, 22}, Tr::tr("清除"));
    label(g, Tr::tr("图片像素："), {6, 150, 66, 20});
    m_pixelWidth = labelled<QLineEdit>(g, Tr::tr("宽度："), {68, 150, 40, 20}, {104, 148, 60, 20});
    m_pixelHeight = labelled<QLineEdit>(g, Tr::tr("高度："), {172, 150, 40, 20}, {208, 148, 60, 20});
}

void DevicePanel::restore() {
    m_resolution->setText(m_storedResolution.value());
    // A stored position outside the list shows the first entry rather than an empty choice.
    m_colourMode->setCurrentIndex(m_storedColourMode.value());
    const bool overlayOn = m_storedOverlay.value();
    m_overlay->setChecked(overlayOn);
    // The colour button is usable only with overlay on, as the click handler in connectStorage
    // also keeps.
    m_transparentColourButton->setEnabled(overlayOn);
    m_pixelWidth->setText(m_storedPixelWidth.value());
    m_pixelHeight->setText(m_storedPixelHeight.value());
    setTransparentColour(static_cast<std::uint32_t>(m_storedTransparentColour.value()));
    // The paper choice is not stored: every restore starts at A4, and applyPaperChoice fills 210
    // and 297 and locks both fields.
    m_paperSize->setCurrentIndex(int(PaperChoice::A4));
    applyPaperChoice();
}

void DevicePanel::connectStorage() {
    connect(m_refresh, &QPushButton::clicked, this, &DevicePanel::refreshRequested);
    // activated fires only on a user pick, so setCurrentIndex in showDevices never changes the
    // stored default device.
    connect(m_deviceList, &QComboBox::activated, this, [this] { m_defaultDevice.set(deviceText()); });
    connect(m_colourMode, &QComboBox::activated, this, &DevicePanel::onColourModeChosen);
    // Stores on every text change, including the "0" written by onColourModeChosen.
    connect(m_resolution, &QLineEdit::textChanged, this, [this](const QString& text) { m_storedResolution.set(text); });
    connect(m_paperSize, &QComboBox::activated, this, &DevicePanel::applyPaperChoice);
    connect(m_overlay, &QCheckBox::clicked, this, [this](bool on) {
        m_transparentColourButton->setEnabled(on);
        m_storedOverlay.set(on);
    });
    connect(m_transparentColourButton, &QPushButton::clicked, this, &DevicePanel::chooseTransparentColour);
    connect(m_backgroundBrowse, &QPushButton::clicked, this, [this] {
        if (const auto file = m_prompts.chooseOpenFile(Tr::tr("加入背景"), Tr::tr(kBackgroundFilter)))
            m_background->setText(*file);
    });
    // Clearing is not stored; the background path has no setting.
    connect(m_backgroundClear, &QPushButton::clicked, m_background, &QLineEdit::clear);
    onFocusOut(m_pixelWidth, [this] {
        // Each field passes itself first and the other field second, so leaving either one runs
        // the same rule.
        onPixelSizeLeft(m_pixelWidth, m_storedPixelWidth, m_pixelHeight, m_storedPixelHeight);
    });
    onFocusOut(m_pixelHeight, [this] {
        onPixelSizeLeft(m_pixelHeight, m_storedPixelHeight, m_pixelWidth, m_storedPixelWidth);
    });
}

void DevicePanel::showDevices(const QVector<DeviceEntry>& entries, int current) {
    m_deviceList->clear();
    // The list is emptied first, so `current` indexes only the new entries; -1 leaves nothing
    // chosen.
    addDevices(entries);
    m_deviceList->setCurrentIndex(current);
}

void DevicePanel::addDevices(const QVector<DeviceEntry>& entries) {
    for (const DeviceEntry& entry : entries) {
        m_deviceList->addItem(deviceEntryCaption(entry.text), entry.value);
        // The item just added is at count() - 1, so its own text goes to that index.
        m_deviceList->setItemData(m_deviceList->count() - 1, entry.text, kEntryTextRole);
    }
}

QString DevicePanel::entryText(int index) const {
    return m_deviceList->itemData(index, kEntryTextRole).toString();
}

QVector<DeviceEntry> DevicePanel::entries() const {
    QVector<DeviceEntry> entries;
    for (int i = 0; i < m_deviceList->count(); ++i)
        entries.push_back({entryText(i), m_deviceList->itemData(i).toInt()});
    return entries;
}

QVector<DeviceEntry> DevicePanel::localDevices() const {
    QVector<DeviceEntry> local = entries();
    // Whether an entry is remote is decided by ScanParameters from the entry value alone.
    local.removeIf([](const DeviceEntry& entry) { return ScanParameters{entry.value}.remote(); });
    return local;
}

void DevicePanel::onColourModeChosen() {
    m_storedColourMode.set(m_colourMode->currentIndex());
    // Re-enabled first, so choosing "彩色" again unlocks a field locked by an earlier choice.
    m_resolution->setEnabled(true);
    // Black-and-white and grey scans take the device's own resolution.
    if (colourMode() != ColourMode::Colour) {
        // Example: choosing "灰度" sets "0", which textChanged also stores, and locks the field.
        m_resolution->setText(QStringLiteral("0"));
        m_resolution->setEnabled(false);
    }
}

void DevicePanel::applyPaperChoice() {
    const bool custom = paperChoice() == PaperChoice::Custom;
    if (!custom) {
        // Example: A4 writes "210" and "297". Custom leaves the typed values in place and unlocks
        // them.
        m_paperWidth->setText(QString::number(frameWidthMm()));
        m_paperHeight->setText(QString::number(frameHeightMm()));
    }
    m_paperWidth->setEnabled(custom);
    m_paperHeight->setEnabled(custom);
}

void DevicePanel::setTransparentColour(std::uint32_t colour) {
    // Keeps the low 24 bits only. The setting in chooseTransparentColour receives the unmasked
    // chosen value.
    m_transparentColour = colour & 0xFFFFFF;
    const QColor shown = QColor::fromRgb(colourToRgb(colour));
    m_transparentColourButton->setStyleSheet(QStringLiteral("background-color: %1;").arg(shown.name()));
}

void DevicePanel::chooseTransparentColour() {
    const auto chosen = m_prompts.chooseColour(m_transparentColour);
    // A cancelled colour dialog leaves colour, button and setting unchanged.
    if (!chosen)
        return;
    setTransparentColour(*chosen);
    m_storedTransparentColour.set(int(*chosen));
}

/// At most one of width and height holds a number above 1: a real size empties the other.
void DevicePanel::onPixelSizeLeft(QLineEdit* left, TextSetting& leftStored, QLineEdit* other,
                                  TextSetting& otherStored) {
    leftStored.set(left->text());
    // Example: leaving width at "800" empties the height field and its setting; "1", "0" or text
    // leave it untouched.
    if (toInteger(left->text()) > 1) {
        otherStored.set(QString());
        other->clear();
    }
}

bool DevicePanel::hasDevice() const {
    // With no entry chosen, the index is -1, the item data is invalid and the text is empty.
    return !deviceText().isEmpty();
}

QString DevicePanel::deviceText() const {
    return entryText(m_deviceList->currentIndex());
}

ColourMode DevicePanel::colourMode() const {
    return ColourMode(m_colourMode->currentData().toInt());
}

int DevicePanel::resolution() const {
    return toInteger(m_resolution->text());
}

PaperChoice DevicePanel::paperChoice() const {
    const int choice = m_paperSize->currentIndex();
    // Index -1 (no choice) and index 2 both give Custom.
    return choice == 0 || choice == 1 ? PaperChoice(choice) : PaperChoice::Custom;
}

double DevicePanel::frameWidthMm() const {
    const PaperChoice choice = paperChoice();
    // Custom reads the typed field; A4 and A3 take the table values.
    return choice == PaperChoice::Custom ? toDecimal(m_paperWidth->text()) : kPaperSizes[int(choice)][0];
}

double DevicePanel::frameHeightMm() const {
    const PaperChoice choice = paperChoice();
    return choice == PaperChoice::Custom ? toDecimal(m_paperHeight->text()) : kPaperSizes[int(choice)][1];
}

ScanControls DevicePanel::controls() const {
    ScanControls c;
    // -1 with no entry chosen, instead of converting invalid item data.
    c.parameters.entryValue = m_deviceList->currentIndex() < 0 ? -1 : m_deviceList->currentData().toInt();
    c.parameters.resolution = resolution();
    c.parameters.frameWidthMm = frameWidthMm();
    c.parameters.frameHeightMm = frameHeightMm();
    // The ColourMode value is passed on directly as the pixel type.
    c.parameters.pixelType = int(colourMode());
    c.deviceText = deviceText();
    c.resolutionText = m_resolution->text();
    c.colourMode = colourMode();
    c.paper = paperChoice();
    c.paperWidthText = m_paperWidth->text();
    c.paperHeightText = m_paperHeight->text();
    c.overlay = m_overlay->isChecked();
    // The masked 24-bit colour, not the stored integer.
    c.transparentColour = m_transparentColour;
    c.backgroundPicture = m_background->text();
    c.pixelWidthText = m_pixelWidth->text();
    c.pixelHeightText = m_pixelHeight->text();
    return c;
}

} // namespace vellumo
