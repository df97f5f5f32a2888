#pragma once

#include <QWidget>

class QLabel;

namespace vellumo {

/// "图片预览": one input picture at the box's width of 192 pixels, the window as tall as it needs.
class PicturePreviewWindow final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreviewWindow(QWidget* parent);

    /// Shows the picture; a picture that cannot be read leaves the box empty.
    void showPicture(const QString& path);

private:
    QLabel* m_box;
};

} // namespace vellumo
