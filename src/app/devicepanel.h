#pragma once

#include "scanning/scansettings.h"
#include "settings/setting.h"

#include <QObject>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vellumo {

class Prompts;

/// The colour-mode entries; the values are the scanner's pixel types.
enum class ColourMode { BlackAndWhite = 0, Grey = 1, Colour = 2 };
/// The paper-size entries.
enum class PaperChoice { A4 = 0, A3 = 1, Custom = 2 };

/// What the scan controls say, read as one value when a scan starts.
struct ScanControls {
    ScanParameters parameters;
    QString deviceText;
    /// The resolution field as typed; background data is filed under it.
    QString resolutionText;
    ColourMode colourMode = ColourMode::Colour;
    PaperChoice paper = PaperChoice::A4;
    /// "扫描宽度：" and "扫描高度：" as typed.
    QString paperWidthText;
    QString paperHeightText;
    bool overlay = false;
    /// 0x00BBGGRR colour of "透明颜色：".
    std::uint32_t transparentColour = 0;
    QString backgroundPicture;
    /// "宽度：" and "高度：" of "图片像素：" as typed; empty when not used.
    QString pixelWidthText;
    QString pixelHeightText;
};

/// The group "扫描设备": device list, colour mode, resolution, paper size and frame, the overlay
/// and background options, and the pixel size of saved pictures. It stores its own settings
/// and offers what it shows as typed values.
class DevicePanel final : public QObject {
    Q_OBJECT
public:
    DevicePanel(QWidget* client, Settings& settings, Prompts& prompts);

    /// Shows the stored values; nothing is written back.
    void restore();
    /// From now on every change the user makes is stored.
    void connectStorage();
    /// Lists the devices of a refresh and makes `current` the chosen one.
    void showDevices(const QVector<DeviceEntry>& entries, int current);
    /// Adds the shared scanners of other machines after the local ones.
    void addDevices(const QVector<DeviceEntry>& entries);
    /// Every entry of the device list, with its own text.
    QVector<DeviceEntry> entries() const;
    /// The listed devices whose entry value says they are local.
    QVector<DeviceEntry> localDevices() const;

    /// Everything the controls say, as one value.
    ScanControls controls() const;

    /// The device chosen last, as stored ("默认机器").
    QString storedDevice() const { return m_defaultDevice.value(); }
    bool hasDevice() const;
    QString deviceText() const;
    ColourMode colourMode() const;
    int resolution() const;
    PaperChoice paperChoice() const;
    /// Millimetres of the frame as the paper choice or the custom fields say.
    double frameWidthMm() const;
    double frameHeightMm() const;

    /// The controls themselves, for the window's layout and for tests that drive them.
    QFrame* group() const { return m_group; }
    QComboBox* deviceList() const { return m_deviceList; }
    QPushButton* refresh() const { return m_refresh; }
    QComboBox* colourModeList() const { return m_colourMode; }
    QLineEdit* resolutionField() const { return m_resolution; }
    QComboBox* paperSizeList() const { return m_paperSize; }
    QLineEdit* paperWidthField() const { return m_paperWidth; }
    QLineEdit* paperHeightField() const { return m_paperHeight; }
    QCheckBox* overlayBox() const { return m_overlay; }
    QPushButton* transparentColourButton() const { return m_transparentColourButton; }
    QLineEdit* backgroundField() const { return m_background; }
    QPushButton* backgroundBrowse() const { return m_backgroundBrowse; }
    QLineEdit* pixelWidthField() const { return m_pixelWidth; }
    QLineEdit* pixelHeightField() const { return m_pixelHeight; }

Q_SIGNALS:
    /// "刷新" was pressed: the local devices are listed first, then the shared ones.
    void refreshRequested();

private:
    void build(QWidget* client);
    QString entryText(int index) const;
    void onColourModeChosen();
    void applyPaperChoice();
    void setTransparentColour(std::uint32_t colour);
    void chooseTransparentColour();
    void onPixelSizeLeft(QLineEdit* left, TextSetting& leftStored, QLineEdit* other, TextSetting& otherStored);

    Prompts& m_prompts;
    TextSetting m_defaultDevice;
    IntSetting m_storedColourMode; // the entry's position
    TextSetting m_storedResolution;
    FlagSetting m_storedOverlay;
    IntSetting m_storedTransparentColour;
    TextSetting m_storedPixelWidth;
    TextSetting m_storedPixelHeight;
    std::uint32_t m_transparentColour = 0;

    QFrame* m_group = nullptr;
    QComboBox* m_deviceList = nullptr;
    QPushButton* m_refresh = nullptr;
    QComboBox* m_colourMode = nullptr;
    QLineEdit* m_resolution = nullptr;
    QComboBox* m_paperSize = nullptr;
    QLineEdit* m_paperWidth = nullptr;
    QLineEdit* m_paperHeight = nullptr;
    QCheckBox* m_overlay = nullptr;
    QPushButton* m_transparentColourButton = nullptr;
    QLineEdit* m_background = nullptr;
    QPushButton* m_backgroundBrowse = nullptr;
    QPushButton* m_backgroundClear = nullptr;
    QLineEdit* m_pixelWidth = nullptr;
    QLineEdit* m_pixelHeight = nullptr;
};

} // namespace vellumo
