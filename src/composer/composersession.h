#pragma once

#include "composer/compositionplan.h"
#include "composer/inputlist.h"
#include "composer/outputnamer.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vellumo {

class Clock;
class Prompts;
class Pump;
class Shell;

/// Everything the composer's windows do, without widgets: the input and output lists, the
/// output folder kept in "boot.ini" (section "合成设置") beside the composer, adding pictures,
/// composing and opening results. The windows show its state and follow its signals.
class ComposerSession final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Prompts& prompts;
        Pump& pump;
        const Clock& clock;
        Shell& shell;
    };

    /// Reads the output folder: the stored one, else "长图合成" in `ownDirectory` (created when
    /// missing; the folder stays empty when it cannot be created).
    ComposerSession(Services services, const QString& ownDirectory, QObject* parent = nullptr);

    InputList& inputs() { return m_inputs; }
    const InputList& inputs() const { return m_inputs; }
    const QStringList& outputs() const { return m_outputs; }
    const QString& outputFolder() const { return m_outputFolder; }

    /// Rows for every path of a hand-off list file.
    void addHandOffList(const QString& listFile);
    /// "添加文件".
    void addFile();
    /// "添加目录": asks whether to descend, then for the folder.
    void addFolder();
    /// Dropped paths; those without a picture extension are ignored.
    void addDropped(const QStringList& paths);
    /// "上移", "下移", "删除", "全部删除" (asks first), "全选\反选". Moves return the row's new index.
    int moveUp(int row);
    int moveDown(int row);
    void removeChecked();
    void clearInputs();
    void toggleAllChecks();
    void setChecked(int row, bool checked);

    /// "长图合成"/"宽图合成" on the toolbar: whether the parameter window may open (else a message).
    bool readyToCompose();
    /// "开始合成": composes every measured row into one or more outputs.
    void compose(ComposeAxis axis, int fixedSide, int maxLength);

    /// "设置目录" and "打开目录".
    void chooseOutputFolder();
    void openOutputFolder();
    /// Double-click on an output row.
    void openOutput(int row);

Q_SIGNALS:
    void inputsChanged();
    void outputAdded(const QString& path);
    /// After a composition that wrote at least one output.
    void composed(const QString& newestOutput);

private:
    void appendPaths(const QStringList& paths);
    void reportLeftOut(const QString& heading, const std::vector<InputRow>& rows, const std::vector<int>& leftOut);

    Services m_s;
    QString m_settingsPath;
    QString m_outputFolder;
    InputList m_inputs;
    QStringList m_outputs;
    OutputNamer m_namer;
    bool m_composing = false;
};

} // namespace vellumo
