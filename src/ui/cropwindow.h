#pragma once

#include "geometry/cropresult.h"
#include "geometry/cropselection.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <optional>

class QPushButton;

namespace vellumo {

class Prompts;
class CropBoard;

/// The window "图片裁减": the picture scaled onto the board "画板1", the guide lines "上", "下",
/// "左" and "右" that the mouse draws as a rubber band, eight handles that resize the rectangle and
/// the button "裁减" that hands it back. One window serves every caller: by default "裁减" closes
/// it; a caller that keeps it open for several rectangles turns that off and follows `cropped`.
class CropWindow final : public QDialog {
    Q_OBJECT
public:
    explicit CropWindow(const QImage& picture, QWidget* parent = nullptr);
    ~CropWindow() override;

    void setClosesOnCrop(bool closes) { m_closesOnCrop = closes; }
    /// Set by "裁减".
    bool confirmed() const { return m_confirmed; }
    /// The rectangle of the last "裁减" (or the one on the board so far) and the board's scale.
    CropResult cropResult() const;

    QWidget* board() const;
    QPushButton* cropButton() const { return m_crop; }

Q_SIGNALS:
    void cropped(const CropResult& result);

private:
    void confirm();

    CropBoard* m_board;
    QPushButton* m_crop;
    bool m_confirmed = false;
    bool m_closesOnCrop = true;
};

/// The page crop window for the current page: opens it modally and, when "裁减" was pressed,
/// returns the cropped page. Without a page it returns nothing and shows nothing; a page that
/// cannot be cropped gives a message and nothing.
std::optional<QImage> cropPage(const QImage& page, Prompts& prompts, QWidget* parent = nullptr);

} // namespace vellumo
