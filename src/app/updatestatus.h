#pragma once

#include "settings/setting.h"
#include "ui/updatewindow.h"
#include "updates/updatecheck.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QLabel;

namespace vellumo {

class Prompts;
class Shell;
struct MainMenus;

/// The update status label, the update timer and the menu item "手动更新". The automatic check
/// tells its result on the label; about a second later a new version is announced once with a
/// beep and the update window, unless "关闭更新" is set.
class UpdateStatus final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    UpdateStatus(QLabel* label, const MainMenus& menus, Settings& settings, Prompts& prompts, Shell& shell,
                 UpdateCheck& check);

    void connectControls();
    /// Starts the automatic check and the update timer; `promotionWanted` as UpdateCheck takes it.
    void start(std::function<bool()> promotionWanted);

    const QUrl& downloadUrl() const { return m_download; }
    bool ticking() const { return m_timer.isActive(); }

    /// Asks with the update window; tests replace it.
    std::function<UpdateChoice()> askUpdate;

private:
    void showNewVersion(const QString& text, const QUrl& download);
    void onAutomaticChecked(const UpdateOutcome& outcome);
    void onManualChecked(const UpdateOutcome& outcome);
    void onTick();
    void answer(UpdateChoice choice);
    void openDownload();

    QLabel* m_label;
    const MainMenus& m_menus;
    Prompts& m_prompts;
    Shell& m_shell;
    UpdateCheck& m_check;
    FlagSetting m_ignoreUpdates;
    QTimer m_timer;
    QUrl m_download;
    /// A new version found by the automatic check and not yet announced.
    bool m_announce = false;
};

} // namespace vellumo
