#include "app/studio_window.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/crosshair.h"
#include "app/lens_move.h"
#include "app/operation_watch.h"
#include "app/parameter_panel.h"
#include "app/preview_session.h"
#include "runtime/errors.h"
#include "runtime/host.h"
#include "runtime/qt/picture_files.h"

namespace scintara::studio {

namespace {

constexpr const char* kCaption = "Scintara Studio";
constexpr const char* kPhotoResource = ":/photo.jpg";
constexpr const char* kIconResource = ":/scintara.ico";
constexpr std::uint32_t kPictureBackColour = 0x00C0C0C0;  // light grey, 0x00BBGGRR
constexpr int kRecentFilesKept = 8;
const QSize kFirstSize(900, 760);

QSettings Settings() { return QSettings("Scintara", "Studio"); }

// "glow_lens" shows as "Glow lens".
QString MenuText(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), static_cast<int>(name.size())).replace('_', ' ');
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace

StudioWindow::StudioWindow(const QString& file)
    : scroll_(new QScrollArea),
      picture_(new rt::QtPictureBox),
      crosshair_(new Crosshair(*picture_)),
      sizeLabel_(new QLabel),
      operationLabel_(new QLabel),
      timeLabel_(new QLabel) {
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(kIconResource));
    setAcceptDrops(true);

    picture_->SetBackColor(kPictureBackColour);
    picture_->SetAutoSize(true);
    picture_->SetPicture(rt::LoadPictureFile(kPhotoResource));
    picture_->installEventFilter(this);
    scroll_->setObjectName("scroll");
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(picture_);

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_, 1);
    setCentralWidget(central);

    sizeLabel_->setObjectName("pictureSize");
    operationLabel_->setObjectName("lastOperation");
    timeLabel_->setObjectName("operationTime");
    statusBar()->addWidget(sizeLabel_);
    statusBar()->addWidget(operationLabel_, 1);
    statusBar()->addPermanentWidget(timeLabel_);

    saveQuestion_ = [this] {
        return QMessageBox::question(this, kCaption, "The picture has changed. Save it?",
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };

    BuildFileMenu();
    BuildEditMenu();
    BuildEffectMenus();
    BuildToolsMenu();
    resize(Settings().value("size", kFirstSize).toSize());

    engine_ = std::make_unique<clsASMpic>();
    Timed("PictureBox", [this] { engine_->PictureBox(*picture_); });
    if (!file.isEmpty()) OpenFile(file);
}

StudioWindow::~StudioWindow() {
    picture_->SetMouseMoveHandler({});
    picture_->removeEventFilter(this);
}

void StudioWindow::BuildFileMenu() {
    QMenu* menu = menuBar()->addMenu("&File");
    QAction* open = menu->addAction("&Open...", QKeySequence::Open, this, [this] { Open(); });
    open->setObjectName("open");
    recentMenu_ = menu->addMenu("Open &recent");
    recentMenu_->setObjectName("recent");
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(); });
    RebuildRecentMenu();
    QAction* save = menu->addAction("&Save...", QKeySequence::Save, this, [this] { Save(); });
    save->setObjectName("save");
    menu->addSeparator();
    QAction* quit = menu->addAction("&Quit", Qt::CTRL | Qt::Key_Q, this, [this] { close(); });
    quit->setObjectName("quit");
}

void StudioWindow::BuildEditMenu() {
    QMenu* menu = menuBar()->addMenu("&Edit");
    menu->addAction("&Undo", QKeySequence::Undo, this, [this] { Undo(); })->setObjectName("undo");
    menu->addAction("&Reset to the original", this, [this] { Reset(); })->setObjectName("reset");
    menu->addSeparator();
    menu->addAction("&Draw now", this, [this] {
            Timed("DrawNow", [this] { engine_->DrawNow(); });
        })->setObjectName("drawNow");
    autoDraw_ = menu->addAction("&Auto draw");
    autoDraw_->setObjectName("autoDraw");
    autoDraw_->setCheckable(true);
    autoDraw_->setChecked(true);
    connect(autoDraw_, &QAction::triggered, this, [this](bool on) {
        Timed("AutoDraw", [&] { engine_->AutoDraw(on ? rt::kTrue : rt::kFalse); });
        autoDraw_->setChecked(engine_->AutoDraw() != 0);
    });
    connect(menu, &QMenu::aboutToShow, this, [this] { autoDraw_->setChecked(engine_->AutoDraw() != 0); });
}

QMenu* StudioWindow::ModeMenu(const QString& title, const OperationInfo& operation) {
    auto* menu = new QMenu(title, this);
    const QString prefix = QString::fromUtf8(operation.name.data(), static_cast<int>(operation.name.size()));
    for (const ModeInfo& mode : ModesOf(*operation.family)) {
        QAction* action = menu->addAction(MenuText(mode.name), this, [this, id = operation.id, number = mode.number] {
            ChooseEffect(StartingCall(id, number));
        });
        action->setObjectName(QString("%1.%2").arg(prefix).arg(QString::fromUtf8(mode.name.data(), static_cast<int>(mode.name.size()))));
        action->setStatusTip(QString::fromUtf8(mode.summary.data(), static_cast<int>(mode.summary.size())));
    }
    return menu;
}

// One menu per group of operations, in the registry's order: the first operation of a group
// with modes fills the menu with them, later ones add a submenu of theirs; an operation
// without modes is one item, named "group.name".
void StudioWindow::BuildEffectMenus() {
    auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); };
    std::vector<std::pair<std::string_view, QMenu*>> menus;
    for (const OperationInfo& operation : Operations()) {
        auto found = std::find_if(menus.begin(), menus.end(), [&](const auto& m) { return m.first == operation.group; });
        QMenu* menu = found != menus.end() ? found->second : nullptr;
        if (operation.family && menu == nullptr) {
            menu = ModeMenu(text(operation.menu), operation);
            menuBar()->addMenu(menu);
            menus.emplace_back(operation.group, menu);
            continue;
        }
        if (menu == nullptr) {
            menu = menuBar()->addMenu(text(operation.menu));
            menus.emplace_back(operation.group, menu);
        } else {
            menu->addSeparator();
        }
        if (operation.family) {
            menu->addMenu(ModeMenu(text(operation.label), operation));
            continue;
        }
        QAction* item = menu->addAction(text(operation.label), this, [this, id = operation.id] { ChooseEffect(StartingCall(id)); });
        item->setObjectName(text(operation.group) + "." + text(operation.name));
        item->setStatusTip(text(operation.summary));
    }
}

void StudioWindow::BuildToolsMenu() {
    QMenu* menu = menuBar()->addMenu("&Tools");
    lens_ = menu->addAction("&Lens");
    lens_->setObjectName("lens");
    lens_->setCheckable(true);
    lens_->setShortcut(Qt::CTRL | Qt::Key_L);
    lens_->setStatusTip("A glow lens follows the mouse, as in the viewer");
    connect(lens_, &QAction::toggled, this, [this](bool on) { SetLens(on); });
    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("tools");
    tools->addAction(lens_);
}

// ---- files

void StudioWindow::Open() {
    ClosePanel();
    SetLens(false);
    OperationWatch watch;
    Timed("dialogShowOpen", [this] { engine_->dialogShowOpen(); });
    if (!watch.OpenSucceeded()) return;
    modified_ = false;
    AddRecent(QString::fromStdString(*watch.OpenedName()).trimmed());
}

void StudioWindow::OpenFile(const QString& path) {
    ClosePanel();
    SetLens(false);
    OperationWatch watch(path.toStdString());
    Timed("dialogShowOpen", [this] { engine_->dialogShowOpen(); });
    if (!watch.OpenSucceeded()) return;
    modified_ = false;
    AddRecent(path);
}

bool StudioWindow::Save() {
    if (session_) ApplyEffect();
    OperationWatch watch;
    Timed("dialogShowSave", [this] { engine_->dialogShowSave(); });
    if (!watch.SaveSucceeded()) return false;
    modified_ = false;
    return true;
}

QStringList StudioWindow::RecentFiles() const { return Settings().value("recentFiles").toStringList(); }

void StudioWindow::AddRecent(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > kRecentFilesKept) files.removeLast();
    Settings().setValue("recentFiles", files);
    RebuildRecentMenu();
}

void StudioWindow::RebuildRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (const QString& file : files)
        recentMenu_->addAction(file, this, [this, file] { OpenFile(file); });
    recentMenu_->setEnabled(!files.isEmpty());
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void StudioWindow::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    OpenFile(files.first());
}

// ---- history

void StudioWindow::Undo() {
    if (session_) {
        CancelEffect();
        return;
    }
    SetLens(false);
    if (Timed("UndoLast", [this] { engine_->UndoLast(); })) modified_ = true;
}

void StudioWindow::Reset() {
    ClosePanel();
    SetLens(false);
    if (Timed("ResetPic", [this] { engine_->ResetPic(); })) modified_ = true;
}

// ---- the lens

// Switching the lens on checkpoints the working copy into the backup (AutoDraw off, then on,
// which draws), because every lens move restores the picture from the backup. Switching it
// off restores that picture, so the last lens goes away.
void StudioWindow::SetLens(bool on) {
    if (lens_->isChecked() != on) {
        lens_->setChecked(on);  // runs this again through toggled
        return;
    }
    const bool tracking = picture_->hasMouseTracking();
    if (on == tracking) return;
    if (on) {
        ClosePanel();
        const bool ready = Timed("Lens on", [this] {
            engine_->AutoDraw(rt::kFalse);
            engine_->AutoDraw(rt::kTrue);
        });
        if (!ready) {
            lens_->setChecked(false);
            return;
        }
        picture_->SetMouseMoveHandler([this](std::int16_t, std::int16_t, float x, float y) { LensMove(x, y); });
    } else {
        picture_->SetMouseMoveHandler({});
        Timed("Lens off", [this] { engine_->UndoLast(); });
    }
}

void StudioWindow::LensMove(float x, float y) {
    if (!Timed("Lens", [&] { viewer::RunLensMove(*engine_, *picture_, x, y); })) lens_->setChecked(false);
}

// ---- effects

void StudioWindow::ChooseEffect(const EffectCall& call) {
    ClosePanel();
    SetLens(false);
    session_ = std::make_unique<PreviewSession>(*engine_);
    ParameterPanel::Callbacks callbacks;
    callbacks.changed = [this](const EffectCall& changed) { Preview(changed); };
    callbacks.apply = [this] { ApplyEffect(); };
    callbacks.cancel = [this] { CancelEffect(); };
    callbacks.chooseColour = [this]() -> std::optional<std::int32_t> {
        const std::int32_t colour = engine_->dialogChoseColor();
        if (colour == -1) return std::nullopt;
        return colour;
    };
    panel_ = new ParameterPanel(call, std::move(callbacks));
    panel_->setMinimumWidth(280);
    static_cast<QHBoxLayout*>(centralWidget()->layout())->addWidget(panel_);
    autoDraw_->setEnabled(false);
    lens_->setEnabled(false);
    ShowCentre();
    Preview(call);
}

void StudioWindow::Preview(const EffectCall& call) {
    if (!session_) return;
    Timed(QString::fromStdString(Describe(call)), [&] { session_->Preview(call); });
    ShowCentre();
}

void StudioWindow::ApplyEffect() {
    if (!session_) return;
    if (session_->Previewed()) modified_ = true;
    session_->Apply();
    operationLabel_->setText(operationLabel_->text() + " (applied)");
    ClosePanel();
}

void StudioWindow::CancelEffect() {
    if (!session_) return;
    Timed("Cancel (UndoLast)", [this] { session_->Cancel(); });
    ClosePanel();
}

// Ends an open session as Cancel does.
void StudioWindow::ClosePanel() {
    if (session_) {
        if (session_->Previewed()) Timed("Cancel (UndoLast)", [this] { session_->Cancel(); });
        session_.reset();
    }
    if (panel_ != nullptr) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    crosshair_->hide();
    autoDraw_->setEnabled(true);
    lens_->setEnabled(true);
}

void StudioWindow::ShowCentre() {
    if (panel_ == nullptr || !panel_->TakesCentre()) {
        crosshair_->hide();
        return;
    }
    // Without a chosen centre the engine takes width \ 2 and height \ 2.
    const std::optional<std::pair<float, float>> chosen = panel_->Centre();
    const QPoint centre = chosen ? QPoint(static_cast<int>(chosen->first), static_cast<int>(chosen->second))
                                 : QPoint(engine_->Width() / 2, engine_->Height() / 2);
    crosshair_->ShowAt(centre);
}

bool StudioWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonPress && panel_ != nullptr &&
        panel_->TakesCentre()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            const QPointF at = press->position();
            panel_->SetCentre(static_cast<float>(at.x()), static_cast<float>(at.y()));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- status and closing

bool StudioWindow::Timed(const QString& operation, const std::function<void()>& step) {
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    try {
        step();
    } catch (const std::exception& error) {
        ok = false;
        rt::CurrentHost().ShowMessage(operation.toStdString() + ": " + error.what(),
                                      rt::MessageIcon::Error, kCaption);
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    operationLabel_->setText(ok ? operation : operation + " failed");
    timeLabel_->setText(QString("%1 ms").arg(ms, 0, 'f', 2));
    ShowPictureSize();
    return ok;
}

void StudioWindow::ShowPictureSize() {
    sizeLabel_->setText(engine_ && !engine_->Store().empty()
                            ? QString("%1 x %2").arg(engine_->Width()).arg(engine_->Height())
                            : QString("no picture"));
}

bool StudioWindow::HasUnsavedChange() const { return modified_ || (session_ && session_->Previewed()); }

void StudioWindow::closeEvent(QCloseEvent* event) {
    if (HasUnsavedChange()) {
        const QMessageBox::StandardButton answer = saveQuestion_();
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
            event->ignore();
            return;
        }
    }
    SetLens(false);
    Settings().setValue("size", size());
    event->accept();
}

}  // namespace scintara::studio
