#pragma once

#include "settings/setting.h"

#include <QObject>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace vellumo {

class Prompts;

/// The group "保存设置": save folder, format, JPEG quality and the two save buttons. It stores
/// its own settings and offers what it shows as typed values.
class SavePanel final : public QObject {
    Q_OBJECT
public:
    /// `defaultFolder` is used (and created) while no save folder is stored.
    SavePanel(QWidget* client, Settings& settings, Prompts& prompts, QString defaultFolder);

    /// Shows the stored values; nothing is written back.
    void restore();
    /// From now on every change the user makes is stored.
    void connectStorage();

    /// Selects a format as the user's choice does: stored, and the quality slider usable for
    /// JPG only.
    void chooseFormat(int position);

    /// "保存位置：" as typed.
    QString folder() const;
    /// 0 JPG, 1 BMP, 2 PNG, 3 PDF.
    int format() const;
    /// "图片质量：" 1 to 10.
    int qualityPosition() const;

    QLineEdit* folderField() const { return m_folder; }
    QPushButton* folderBrowse() const { return m_folderBrowse; }
    QComboBox* formatList() const { return m_format; }
    QSlider* qualitySlider() const { return m_quality; }
    QLabel* qualityValue() const { return m_qualityValue; }
    QPushButton* manualSave() const { return m_manualSave; }
    QPushButton* saveAndOpen() const { return m_saveAndOpen; }

private:
    void build(QWidget* client);
    void browseFolder();

    Prompts& m_prompts;
    QString m_defaultFolder;
    TextSetting m_storedFolder;
    IntSetting m_storedFormat;
    IntSetting m_storedQuality;

    QFrame* m_group = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_folderBrowse = nullptr;
    QComboBox* m_format = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_qualityValue = nullptr;
    QPushButton* m_manualSave = nullptr;
    QPushButton* m_saveAndOpen = nullptr;
};

} // namespace vellumo
