#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QWidget;

namespace vellumo {

/// A small hidden panel with a caption and a percentage: "正在处理图片" while the clean-up
/// pass runs, "正在搜索" while sharing hosts are searched.
class PercentPanel final : public QObject {
    Q_OBJECT
public:
    /// `animated`: a running busy bar under the caption, for waits without a known end.
    PercentPanel(QWidget* client, const QString& caption, bool animated = false);

    /// Shows the panel above everything with "0%", or hides it.
    void setShown(bool shown);
    void setPercent(int percent);
    /// The caption line, e.g. "等待响应" while a remote scan waits for its host.
    void setCaption(const QString& caption);

    QFrame* panel() const { return m_panel; }
    QLabel* percentLabel() const { return m_percent; }

private:
    QFrame* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_percent = nullptr;
};

} // namespace vellumo
