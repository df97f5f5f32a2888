/*
 * Builds the single main window by constructing its panels and workflows as members. Each member
 * gets references to members declared before it, so the order of the fields decides what is ready.
 * After construction the window restores every control from the settings, then connects the
 * controls, then fills the toolbar's procedure slots with lambdas that join scanning, saving,
 * splitting and composing. Image-tool presses are first checked against the page document's busy
 * state. Each resize runs the layout rule over the preview, the scroll bars, the panels and the
 * status label.
 */
#include "app/mainwindow.h"

#include "app/designgeometry.h"
#include "app/embeddedcomposer.h"
#include "app/firstrun.h"
#include "app/mainmenubar.h"
#include "app/placement.h"
#include "app/splitwindow.h"
#include "collection/longimagehandoff.h"
#include "collection/searchablepdf.h"
#include "document/pagetools.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/tr.h"
#include "settings/settingkeys.h"
#include "ui/captionroom.h"
#include "ui/comboaccessibility.h"
#include "ui/cropwindow.h"
#include "ui/pdfcomposewindow.h"
#include "ui/recognisedtextwindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

#include <limits>

namespace vellumo {

namespace {

// Runs in the initialiser of m_client, so combo accessibility is installed before any panel that
// places widgets on the client is built.
QWidget* centralClient(QMainWindow* window) {
    installComboAccessibility();
    auto* client = new QWidget(window);
    window->setCentralWidget(client);
    return client;
}

/// The update page and promotion pictures are kept in the scratch folder when it is usable.
QString updateScratch() {
    // An unusable scratch folder gives an empty path rather than an error.
    const Result<QString> folder = scratchFolder();
    return folder ? *folder : QString();
}

} // namespace

// Members are initialised in declaration order, not in the order of this list. For example,
// m_promotion reads m_updateCheck's addresses and m_updates uses m_updateStatus, so both must stay
// declared after what they use.
MainWindow::MainWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_services(services),
      m_document(services.programDirectory, services.clock),
      m_client(centralClient(this)),
      m_menus(new MainMenuBar(menuBar(), m_services.settings, m_services.prompts, m_document.scan())),
      m_toolbar(m_client),
      m_devices(m_client, m_services.settings, m_services.prompts),
      m_savePanel(m_client, m_services.settings, m_services.prompts,
                  m_services.programDirectory + QStringLiteral("/扫描图片")),
      m_updateCheck(configuredUpdateAddresses(), updateScratch()),
      m_promotion(m_client, m_services.settings, m_services.prompts, m_services.shell,
                  m_updateCheck.addresses().promotionLink),
      m_updateStatus(placement::label(m_client, Tr::tr("正在检测更新..."), design::kUpdateStatus)),
      m_updates(m_updateStatus, m_menus->items(), m_services.settings, m_services.prompts, m_services.shell,
                m_updateCheck),
      m_imageTools(m_client),
      m_preview(m_client, m_document),
      m_brightness(m_client, m_services.settings),
      m_progress(m_client, Tr::tr("正在处理图片")),
      m_waiting(m_client, Tr::tr("正在搜索"), true),
      m_scanning(m_services, m_document, m_devices, *m_menus, m_progress),
      m_saving(m_client, m_services, m_document, m_devices, m_savePanel, m_menus->items().customNaming),
      m_dispatch({m_services.prompts, m_services.shell, m_document, m_devices, m_savePanel, *m_menus, m_toolbar}),
      m_sharing(m_services, {m_document, m_devices, *m_menus, m_waiting, *this, m_scanning.pipeline()}),
      m_feeder(m_services, {this, m_document, m_devices, *m_menus, m_toolbar, m_savePanel, m_progress, m_scanning, m_saving},
               m_dispatch.procedures()),
      m_import(this, m_services.prompts, m_document, m_saving, *m_menus),
      m_autoCrop({m_services.prompts, m_document, m_saving, *m_menus, m_services.programDirectory,
                  [this] {
                      // Read on every call, so auto-crop sees whichever device and resolution are
                      // chosen at that moment.
                      const ScanControls controls = m_devices.controls();
                      return std::pair{controls.deviceText, controls.resolutionText};
                  }},
                 m_scanning.pipeline()),
      m_storedIdSubMode(m_services.settings, keys::kIdMode) {
    setWindowTitle(QStringLiteral("Vellumo V4.5"));
    setObjectName(QStringLiteral("mainWindow"));
    // This position and size are provisional: restore() resizes the window again from the screen
    // height.
    move(design::kWindowPosition);
    resize(design::kWindowSize);

    // Restore runs before connectControls, so loading values fires no storage writes.
    restore();
    connectControls();
    giveCaptionsRoom(this); // translated captions longer than their design places

    // The procedure slots are filled after every member is built, because their lambdas reach
    // members declared late, such as m_autoCrop and m_saving.
    ToolbarProcedures& procedures = m_dispatch.procedures();
    procedures.plainScan = [this](bool autoSave) { return m_scanning.plainScan(autoSave); };
    procedures.copy = [this] { return m_scanning.copy(); };
    m_scanning.automaticSave = [this](const QImage& page) {
        // Items cut out of the scan have each been saved already.
        if (!m_autoCrop.takeSavedParts())
            m_saving.routine().automaticSave(page, false);
    };
    // The procedures act on ticked paths, while the long-image hand-off below uses every path in
    // the list.
    procedures.tickedPaths = [this] { return m_saving.list().tickedPaths(); };
    procedures.composePdf = [this](const QStringList& paths) {
        openPdfWindow(paths, m_services.prompts, m_services.programDirectory, this, &m_services.settings);
    };
    // The dialog is modal and lives on the stack. It opens with the split last chosen in the
    // toolbar's menu and saves its parts through the saving routine, which calls done when it
    // finishes.
    procedures.splitWindow = [this] {
        SplitWindow split(m_document.board().image(), m_toolbar.splitOpening(),
                          {m_services.prompts,
                           [this](std::vector<QImage> parts, std::function<void(PicturesSaved)> done) {
                               m_saving.routine().savePictures(std::move(parts), std::move(done));
                           }},
                          this);
        split.exec();
    };
    procedures.longImage = [this] {
        const Status started = LongImageHandOff(m_services.programDirectory, embeddedComposer(), m_services.shell)
                                   .handOff(m_saving.list().allPaths());
        // A failed start is reported to the user; nothing is retried.
        if (!started)
            m_services.prompts.message(started.error(), PromptIcon::Error);
    };
}

MainWindow::~MainWindow() {
    // The panels die before QWidget's destructor would delete their controls; controls must not
    // reach a panel (a focus-out on the way out) after it is gone.
    delete takeCentralWidget();
}

// A positive screen height from the services wins. Otherwise it uses the window's screen, then the
// primary screen, and finally 900.
int MainWindow::screenHeight() const {
    if (m_services.screenHeight > 0)
        return m_services.screenHeight;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->geometry().height() : 900;
}

/// Every control from the settings file, in the order the first-run offers rely on; runs before
/// the controls are connected, so restoring writes nothing back.
void MainWindow::restore() {
    // The order matters: the shortcut offer may show the vendor notice before the device and menu
    // values are restored.
    Settings& settings = m_services.settings;
    m_promotion.restore();
    if (offerDesktopShortcut(settings, m_services.prompts, m_services.desktopFolder))
        m_menus->showVendorNotice();
    m_devices.restore();
    m_menus->restore();
    // An empty value means the one-time notice has not been shown yet. The value is set to "1"
    // before the notice shows, so it appears only once.
    TextSetting noticeShown(settings, keys::kNoticeShown);
    if (noticeShown.value().isEmpty()) {
        noticeShown.set(QStringLiteral("1"));
        showOneTimeNotice(m_services.prompts);
    }
    m_savePanel.restore();
    m_brightness.restore();
    // Screens taller than 890 pixels get a height of 900, the rest 690. For example, 1080 gives
    // 900, and both 890 and 768 give 690. The width is always 1080.
    resize(1080, screenHeight() > 890 ? 900 : 690);
    m_saving.restore();
    m_sharing.start();
    // The update check is started by its own module once the window stands.
    m_document.scan().hostState = QStringLiteral("0");
    // Sets the toolbar from the stored value without emitting idSubModeChosen, so nothing is
    // written back.
    m_toolbar.setIdSubMode(m_storedIdSubMode.value());
}

void MainWindow::recogniseText() {
    const QImage page = m_document.board().image();
    // A page must be on the board; with none, the user is told and no window opens.
    if (page.isNull()) {
        m_services.prompts.message(Tr::tr("没有可识别的图片，请先扫描或打开图片"), PromptIcon::Error);
        return;
    }
    openRecognisedTextWindow(page, recognitionSetup(m_services.settings), m_services.prompts, this);
}

void MainWindow::connectControls() {
    // Storage connections are made only now, after restore, so from here on user edits are saved.
    m_devices.connectStorage();
    m_savePanel.connectStorage();
    m_menus->connectStorage();
    m_brightness.connectStorage();
    m_promotion.connectControls();
    m_updates.connectControls();
    connect(&m_updateCheck, &UpdateCheck::promotionLoaded, &m_promotion, &PromotionPanel::show);
    const MainMenus& items = m_menus->items();
    // The action's checked state turns the document log on or off.
    connect(items.debug, &QAction::triggered, this, [this](bool on) { m_document.log().setEnabled(on); });
    connect(items.close, &QAction::triggered, this, &QMainWindow::close);
    connect(items.recogniseText, &QAction::triggered, this, &MainWindow::recogniseText);
    connect(&m_toolbar, &MainToolbar::pressed, this, &MainWindow::pressMainButton);
    connect(&m_imageTools, &ImageToolbar::pressed, this, &MainWindow::pressImageButton);
    connect(&m_brightness, &BrightnessPanel::applied, this, [this](const QImage& adjusted) {
        // The adjusted image replaces the current page, and the view resets so it shows at its new
        // state.
        m_document.replacePage(adjusted);
        m_preview.viewReset();
    });
    // The brightness panel follows every page change, so its before picture is always the current
    // page.
    connect(&m_document, &PageDocument::pageChanged, this, [this] { m_brightness.follow(m_document.currentImage()); });
    connect(&m_brightness, &BrightnessPanel::refused, this,
            [this](const QString& why) { m_services.prompts.message(why, PromptIcon::Error); });
    // Only a choice made by the user is persisted.
    connect(&m_toolbar, &MainToolbar::idSubModeChosen, this, [this](IdSubMode mode) { m_storedIdSubMode.set(mode); });
    // When the list panel hides its preview, the space changes, so the layout is recomputed.
    connect(&m_saving.listPanel(), &ScanListPanel::previewHidden, this, &MainWindow::applyLayout);
    connect(&m_import, &ImportWorkflow::pageShown, &m_preview, &PreviewPane::viewReset);
}

void MainWindow::startUpdateCheck() {
    // A function is passed, not a value, so whether the promotion is wanted is read when the check
    // needs it.
    m_updates.start([this] { return m_promotion.wanted(); });
}

void MainWindow::pressMainButton(MainButton button) {
    m_dispatch.press(button);
}

void MainWindow::pressImageButton(ImageButton button) {
    // Every tool changes the board; a job waiting for its page would draw over a changed one.
    Status done = m_document.checkFree();
    // A busy document blocks every image tool, Brightness included.
    if (!done) {
        m_services.prompts.message(done.error(), PromptIcon::Error);
        return;
    }
    // Only the two quarter turns overwrite done; the other tools report their own errors or none.
    // Those cases keep done from the passed checkFree.
    switch (button) {
    case ImageButton::Crop:
        // A crop is applied only when one is returned; no result leaves the page as it is.
        if (const std::optional<QImage> cropped = cropPage(m_document.currentImage(), m_services.prompts, this))
            m_document.replacePage(*cropped);
        break;
    case ImageButton::TurnRight: done = pagetools::quarterTurn(m_document, true); break;
    case ImageButton::TurnLeft: done = pagetools::quarterTurn(m_document, false); break;
    case ImageButton::FreeTurn: turnFreely(); break;
    case ImageButton::NaturalSize: pagetools::naturalSize(m_document); break;
    case ImageButton::AutoCrop: m_autoCrop.crop(); break;
    case ImageButton::Brightness:
        // No view reset: the panel shows over the page until its own buttons close it.
        if (!m_document.currentImage().isNull())
            m_brightness.open(m_document.currentImage());
        return;
    case ImageButton::FitToView:
        // The scroll bars' length gives the viewport size that the page is fitted to.
        pagetools::fitToView(m_document,
                             {m_preview.horizontalScroll()->width(), m_preview.verticalScroll()->height()});
        break;
    default: return;
    }
    // An error is shown, but the view is reset in either case.
    if (!done)
        m_services.prompts.message(done.error(), PromptIcon::Error);
    m_preview.viewReset();
}

void MainWindow::turnFreely() {
    // Without a page there is nothing to turn, so no angle is asked for.
    if (m_document.currentImage().isNull())
        return;
    const auto angle = m_services.prompts.inputNumber(Tr::tr("请输入旋转角度"), Tr::tr("旋转角度"), 0,
                                                      std::numeric_limits<int>::min());
    // No number, for example when the prompt is dismissed, turns nothing.
    if (!angle)
        return;
    if (const Status turned = pagetools::freeTurn(m_document, *angle); !turned)
        m_services.prompts.message(turned.error(), PromptIcon::Error);
}

// Snapshots the current geometry of every widget that the layout rule moves, as its input.
MainLayout MainWindow::currentLayout() const {
    MainLayout layout;
    layout.previewFrame = m_preview.frame()->geometry();
    layout.horizontalRulerWidth = m_preview.horizontalRuler()->width();
    layout.verticalRulerHeight = m_preview.verticalRuler()->height();
    layout.verticalScroll = m_preview.verticalScroll()->geometry();
    layout.horizontalScroll = m_preview.horizontalScroll()->geometry();
    layout.cornerCover = m_preview.cornerCover()->geometry();
    layout.progressPanel = m_progress.panel()->geometry();
    layout.imageToolbar = m_imageTools.bar()->geometry();
    layout.updateStatus = m_updateStatus->geometry();
    return layout;
}

void MainWindow::applyLayout() {
    // Keeps the window's top edge from sitting above the screen.
    if (y() < 0)
        move(x(), 0);
    // The rule works from the client size, the current placement and the progress panel's size,
    // and returns the full new placement.
    const MainLayout next = applyLayoutRule(m_client->size(), currentLayout(), m_progress.panel()->size());
    m_preview.frame()->setGeometry(next.previewFrame);
    QLabel* horizontal = m_preview.horizontalRuler();
    QLabel* vertical = m_preview.verticalRuler();
    // Only the ruler lengths change; their thickness is kept.
    horizontal->resize(next.horizontalRulerWidth, horizontal->height());
    vertical->resize(vertical->width(), next.verticalRulerHeight);
    m_preview.verticalScroll()->setGeometry(next.verticalScroll);
    m_preview.horizontalScroll()->setGeometry(next.horizontalScroll);
    m_preview.cornerCover()->setGeometry(next.cornerCover);
    m_progress.panel()->setGeometry(next.progressPanel);
    // The waiting panel is not sized by the rule; it only takes the progress panel's top-left
    // corner.
    m_waiting.panel()->move(next.progressPanel.topLeft());
    m_imageTools.bar()->setGeometry(next.imageToolbar);
    m_updateStatus->setGeometry(next.updateStatus);
    // The rulers and scroll ranges are redrawn last, because both depend on the geometry just set.
    m_preview.drawRulers();
    m_preview.updateScrollRanges();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so the new client size is in place before the layout reads it.
    QMainWindow::resizeEvent(event);
    applyLayout();
}

} // namespace vellumo
