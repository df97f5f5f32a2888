/*
 * Shows the text read from one page. The constructor starts a RecognitionRun with a single load
 * that returns the given image. The run's finished signal fills the text and status, and it
 * enables "复制" and "保存为TXT" only when some text was found. Until then both buttons stay disabled,
 * so copy and save run only after reading has finished. openRecognisedTextWindow shows the window
 * modally on the shared workers.
 */
#include "ui/recognisedtextwindow.h"

#include "platform/atomicfile.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "recognition/recognitionrun.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

namespace {

// Buttons start disabled and use their caption as their accessible name.
QPushButton* button(const QString& caption, QWidget* parent) {
    auto* made = new QPushButton(caption, parent);
    made->setAccessibleName(caption);
    made->setEnabled(false);
    return made;
}

} // namespace

RecognisedTextWindow::RecognisedTextWindow(const QImage& page, const RecognitionSetup& setup,
                                           RecognitionWorkers& workers, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_run(new RecognitionRun(workers, this)), m_status(new QLabel(this)),
      m_text(new QPlainTextEdit(this)), m_copy(button(Tr::tr("复制"), this)), m_save(button(Tr::tr("保存为TXT"), this)) {
    setWindowTitle(Tr::tr("识别文字"));
    resize(640, 520);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(Tr::tr("识别结果"));
    m_status->setAccessibleName(Tr::tr("识别状态"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &RecognisedTextWindow::copy);
    connect(m_save, &QPushButton::clicked, this, &RecognisedTextWindow::save);

    connect(m_run, &RecognitionRun::finished, this, [this] {
        // The run was given exactly one load, so the first entry of pages() is this page's result.
        const Result<RecognisedPage>& read = *m_run->pages().front();
        if (!read) {
            // A failed read shows its error as the status and leaves both buttons disabled.
            setStatus(read.error());
        } else {
            m_text->setPlainText(read->text);
            setStatus(read->text.isEmpty() ? Tr::tr("页面上没有识别到文字") : Tr::tr("识别完成"));
            m_copy->setEnabled(!read->text.isEmpty());
            m_save->setEnabled(!read->text.isEmpty());
        }
        // Sent after a failure as well as after a success, once the status has been set.
        emit recognised();
    });
    setStatus(Tr::tr("正在识别文字……"));
    // The page is captured by value, so the job keeps its own image whatever later happens to the
    // caller's.
    m_run->start(setup, {[page]() -> Result<QImage> { return page; }});
}

RecognisedTextWindow::~RecognisedTextWindow() = default;

QString RecognisedTextWindow::text() const {
    return m_text->toPlainText();
}

bool RecognisedTextWindow::isFinished() const {
    // True once every load the run was given, here one, has been counted as done.
    return m_run->done() == m_run->total();
}

void RecognisedTextWindow::setStatus(const QString& status) {
    m_status->setText(status);
}

void RecognisedTextWindow::copy() {
    QGuiApplication::clipboard()->setText(text());
}

void RecognisedTextWindow::save() {
    const std::optional<QString> target = m_prompts.chooseSaveFile(Tr::tr("文本文件 (*.txt)"), QStringLiteral("txt"));
    if (!target)
        return;
    // The text is written as UTF-8 through writeFileAtomically; a failure shows its error, and
    // success shows nothing.
    if (const Status written = writeFileAtomically(*target, text().toUtf8()); !written)
        m_prompts.message(Tr::tr("文本文件保存失败：%1").arg(written.error()), PromptIcon::Error);
}

void openRecognisedTextWindow(const QImage& page, const RecognitionSetup& setup, Prompts& prompts, QWidget* parent) {
    // exec blocks until the window is closed; the window is then destroyed.
    RecognisedTextWindow window(page, setup, sharedRecognitionWorkers(), prompts, parent);
    window.exec();
}

} // namespace vellumo
