#pragma once

#include <QDialog>

namespace vellumo {

/// The answer to the update window; closing it is "暂不更新".
enum class UpdateChoice { Download, NotNow, Ignore };

/// "软件更新": tells that a new version exists and asks what to do.
class UpdateWindow final : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWindow(QWidget* parent = nullptr);

    UpdateChoice choice() const { return m_choice; }

    /// Shows the window modally and returns the answer.
    static UpdateChoice ask(QWidget* parent);

private:
    void addButton(const QString& caption, int left, UpdateChoice choice);

    UpdateChoice m_choice = UpdateChoice::NotNow;
};

} // namespace vellumo
