#pragma once

#include "collection/brightness.h"
#include "settings/setting.h"

#include <QImage>
#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace vellumo {

/// The hidden brightness panel over the preview: slider, before and after pictures, "忽略白色"
/// and "允许差值：", which it stores.
///
/// The slider only ever adjusts a copy of the page reduced to the pictures' size, so a release
/// costs a fraction of a millisecond whatever the page size; the full page is adjusted once, by
/// "完成". The reduced copy is made from the page itself, so offsets never accumulate. A page
/// that changes while the panel is open (a turn, a new scan) replaces the one it adjusts.
class BrightnessPanel final : public QObject {
    Q_OBJECT
public:
    BrightnessPanel(QWidget* client, Settings& settings);

    /// Shows the stored values; nothing is written back.
    void restore();
    /// From now on every change the user makes is stored.
    void connectStorage();

    /// Puts the page into both pictures, sets the slider to 100 and shows the panel on top.
    void open(const QImage& currentImage);
    /// The current image changed: while the panel is open it adjusts the new one, slider kept.
    void follow(const QImage& currentImage);

    bool ignoreWhite() const;
    /// "允许差值：" as a number.
    int allowedDifference() const;

    QFrame* panel() const { return m_panel; }
    QSlider* slider() const { return m_slider; }
    QCheckBox* ignoreWhiteBox() const { return m_ignoreWhite; }
    QLineEdit* allowedDifferenceField() const { return m_allowedDifference; }
    QLabel* valueLabel() const { return m_value; }
    QLabel* beforePicture() const { return m_before; }
    QLabel* afterPicture() const { return m_after; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    /// "完成": the current page, adjusted by the slider and the white rule.
    void applied(QImage adjusted);
    /// "完成" could not adjust the page (none was open); the message says why. Nothing changed.
    void refused(QString message);

private:
    void build(QWidget* client);
    void connectControls();
    void setPage(const QImage& page);
    BrightnessChange change() const;
    void showAfter();
    void finish();
    void cancel();

    QImage m_page;
    QImage m_preview;

    FlagSetting m_storedIgnoreWhite;
    TextSetting m_storedDifference;

    QFrame* m_panel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_before = nullptr;
    QLabel* m_after = nullptr;
    QCheckBox* m_ignoreWhite = nullptr;
    QLineEdit* m_allowedDifference = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vellumo
