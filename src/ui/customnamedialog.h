#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace vellumo {

class Prompts;
class Settings;
struct NamingState;

/// The buttons of the custom-name dialog.
enum class CustomNameChoice { Save, AutomaticNaming, Cancel };

/// What a button of "自定义命名" does: "保存" stores the name and the reset choice ("自定义名称",
/// "自定义重置") and turns custom naming on; "自动命名" turns it off and stores an empty name;
/// "取消" changes nothing. The name is trimmed before anything else; a blank name is refused with
/// "请输入自定义名称", and one holding a NUL with its own message. The counter is never touched.
/// Returns true when the dialog closes.
bool applyCustomNameChoice(CustomNameChoice choice, const QString& name, bool dailyReset, Settings& settings,
                           NamingState& naming, Prompts& prompts);

/// The modal window "自定义命名". Afterwards the caller sets the check mark of the menu item
/// "自定义命名" from `naming.customNaming`.
class CustomNameDialog final : public QDialog {
    Q_OBJECT
public:
    CustomNameDialog(Settings& settings, NamingState& naming, Prompts& prompts, QWidget* parent = nullptr);

    /// Presses a button as the user would.
    void choose(CustomNameChoice choice);

    QLineEdit* nameField() const { return m_name; }
    QRadioButton* dailyResetOption() const { return m_daily; }
    QRadioButton* noResetOption() const { return m_never; }

private:
    Settings& m_settings;
    NamingState& m_naming;
    Prompts& m_prompts;
    QLineEdit* m_name;
    QRadioButton* m_daily;
    QRadioButton* m_never;
};

} // namespace vellumo
