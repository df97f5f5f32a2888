#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vellumo {

class Prompts;
class RecognitionRun;
class RecognitionWorkers;
struct RecognitionSetup;

/// The window "识别文字": the text recognised on a page, read on the recognition workers while the
/// window shows that it is reading, with "复制" (to the clipboard) and "保存为TXT" (UTF-8).
class RecognisedTextWindow final : public QDialog {
    Q_OBJECT
public:
    RecognisedTextWindow(const QImage& page, const RecognitionSetup& setup, RecognitionWorkers& workers,
                         Prompts& prompts, QWidget* parent = nullptr);
    ~RecognisedTextWindow() override;

    QString text() const;
    /// True once the page was read (or failed to be).
    bool isFinished() const;

signals:
    void recognised();

private:
    void setStatus(const QString& status);
    void copy();
    void save();

    Prompts& m_prompts;
    RecognitionRun* m_run;
    QLabel* m_status;
    QPlainTextEdit* m_text;
    QPushButton* m_copy;
    QPushButton* m_save;
};

/// Opens the window on the page with the shared workers and the languages of the settings.
void openRecognisedTextWindow(const QImage& page, const RecognitionSetup& setup, Prompts& prompts, QWidget* parent);

} // namespace vellumo
