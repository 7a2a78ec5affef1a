/*
 * Runs the main window of a picture editor around one engine whose store holds three equal copies:
 * 1 pristine, 2 working, 3 backup. Choosing an effect opens a session and a panel; changed values
 * go to Preview, and the session ends in ApplyEffect, which records a history step, or in
 * CancelEffect, which puts the picture back. Opening, moving through the history, resetting and
 * the lens first close such a session, since they write or rely on the same copies. Where a
 * picture has alpha, a second engine carries it and is driven beside the first. Timed runs most
 * engine work and reports its time and errors; PictureChanged then brings menus, status and title
 * into line.
 */
#include "app/studio_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "app/crosshair.h"
#include "app/lens_move.h"
#include "app/operation_watch.h"
#include "app/parameter_panel.h"
#include "app/picture_view.h"
#include "app/preview_session.h"
#include "app/reduced_picture.h"
#include "engine/alpha_plane_p.h"
#include "runtime/dialogs_p.h"
#include "runtime/errors.h"
#include "runtime/host.h"
#include "runtime/picture.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/qt_window_p.h"

namespace scintara::studio {

namespace {

constexpr const char* kCaption = "Scintara Studio";
constexpr const char* kPhotoResource = ":/photo.jpg";
constexpr const char* kPhotoName = "Built-in photograph";
constexpr const char* kIconResource = ":/scintara.ico";
constexpr std::uint32_t kPictureBackColour = 0x00C0C0C0;  // light grey, 0x00BBGGRR
constexpr int kRecentFilesKept = 8;
constexpr int kDefaultJpegQuality = 90;
const QSize kFirstSize(900, 760);
// The zoom ladder: each step about 1.5 or 2 times the last, with 1:1 on it.
constexpr double kZoomSteps[] = {1.0 / 64, 1.0 / 48, 1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8,
                                 1.0 / 6,  0.25,     1.0 / 3,  0.5,      2.0 / 3,  1,        1.5,
                                 2,        3,        4,        6,        8,        12,       16, 24, 32};

// Built anew at each call: QSettings objects with the same organisation and application name share
// one store, so no settings object has to be kept.
QSettings Settings() { return QSettings("Scintara", "Studio"); }

// What the history and the status bar call an effect.
QString StepName(const EffectCall& call) { return QString::fromStdString(UserName(call)); }

// Web addresses in the drag are skipped and missing data gives an empty list, so callers need no
// test beyond isEmpty.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

// The save dialog's filters: every writable format, PNG first.
std::vector<rt::FileFilter> WritableFilters() {
    std::vector<rt::FileFilter> filters;
    for (const rt::PictureFormat& format : rt::PictureFormats()) {
        if (!format.Writable()) continue;
        std::string shown, patterns;
        // For the extensions jpg and jpeg, shown becomes "*.jpg *.jpeg" for the reader and
        // patterns "*.jpg;*.jpeg" for the dialog; the empty test keeps a separator from leading
        // either list.
        for (const std::string& extension : format.ExtensionList()) {
            shown += (shown.empty() ? "*." : " *.") + extension;
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
        }
        rt::FileFilter filter{std::string(format.description) + " (" + shown + ")", patterns};
        if (format.name == "png")
            filters.insert(filters.begin(), filter);
        else
            filters.push_back(filter);
    }
    return filters;
}

// The caller connects toggled after this returns, so nothing set here can run its handler. The
// menu owns the action.
QAction* AddToggle(QMenu& menu, const QString& text, const char* name, QKeySequence keys, const QString& tip) {
    QAction* action = menu.addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setShortcut(keys);
    action->setStatusTip(tip);
    return action;
}

// The middle third of the store, writable. The span points into the engine's vector, so it holds
// only until the store is resized or replaced; an empty store gives an empty span.
std::span<std::uint8_t> WorkingCopyToEdit(clsASMpic& engine) {
    std::vector<std::uint8_t>& store = engine.EditStore();
    const std::size_t size = store.size() / 3;
    return {store.data() + size, size};
}

// n must be 1, 2 or 3: the copies lie end to end, so in a store of 300 bytes copy 3 starts at byte
// 200. As with the writable form, the span does not outlive a change of the store's size.
std::span<const std::uint8_t> CopyOf(const clsASMpic& engine, int n) {
    const std::vector<std::uint8_t>& store = engine.Store();
    const std::size_t size = store.size() / 3;
    return {store.data() + static_cast<std::size_t>(n - 1) * size, size};
}

// A decimal is shown just for zooms below 10% that are not whole: 1/64 reads "1.6%" and 1/12 reads
// "8.3%", while 2/3 reads "67%" and 0.05 reads "5%".
QString Percent(double zoom) {
    const double percent = zoom * 100;
    return QString::number(percent, 'f', percent < 10 && std::abs(percent - std::round(percent)) > 0.05 ? 1 : 0) + "%";
}

}  // namespace

// The setting can lower the limit but not raise it: a missing or unreadable value, zero, or
// anything at or above kMaxPicturePixels gives kMaxPicturePixels.
std::uint64_t MaxPixelsSetting() {
    bool ok = false;
    const qulonglong pixels = Settings().value("maxPixels").toULongLong(&ok);
    return ok && pixels > 0 && pixels < rt::kMaxPicturePixels ? pixels : rt::kMaxPicturePixels;
}

// The order of the body matters: the view gets its picture first, then come the labels and menus,
// and the engine is bound last because reporting that step already writes to them.
StudioWindow::StudioWindow(const QString& file, std::size_t historyBudget)
    : scroll_(new QScrollArea),
      picture_(new PictureView),
      crosshair_(new Crosshair(*picture_)),
      history_(historyBudget),
      sizeLabel_(new QLabel),
      zoomLabel_(new QLabel),
      historyLabel_(new QLabel),
      operationLabel_(new QLabel),
      timeLabel_(new QLabel) {
    setWindowIcon(QIcon(kIconResource));
    setAcceptDrops(true);

    picture_->SetBackColor(kPictureBackColour);
    picture_->SetAutoSize(true);
    picture_->SetPicture(rt::LoadPictureFile(kPhotoResource));
    picture_->installEventFilter(this);
    scroll_->setObjectName("scroll");
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(picture_);
    // The viewport, not the scroll area, receives the resize and wheel events that eventFilter
    // turns into fitting and zooming.
    scroll_->viewport()->installEventFilter(this);
    // Scrolling uncovers pixels that a preview of a part has not computed yet, so both bars ask
    // for the newly visible part.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { QueueShowVisible(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { QueueShowVisible(); });
    qApp->installEventFilter(this);  // the space bar held for panning, wherever the focus is

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_, 1);
    setCentralWidget(central);

    sizeLabel_->setObjectName("pictureSize");
    zoomLabel_->setObjectName("zoom");
    historyLabel_->setObjectName("history");
    operationLabel_->setObjectName("lastOperation");
    timeLabel_->setObjectName("operationTime");
    statusBar()->addWidget(sizeLabel_);
    statusBar()->addWidget(zoomLabel_);
    statusBar()->addWidget(operationLabel_, 1);
    statusBar()->addPermanentWidget(historyLabel_);
    statusBar()->addPermanentWidget(timeLabel_);

    saveQuestion_ = [this] {
        return QMessageBox::question(this, kCaption, "The picture has changed. Save it?",
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };
    // No is the default button, so pressing Return by habit neither replaces a file nor resets the
    // picture.
    confirm_ = [this](const QString& text) {
        return QMessageBox::question(this, kCaption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    // An empty result means the user cancelled; SaveTo then stops before anything is written.
    qualityQuestion_ = [this](int suggested) -> std::optional<int> {
        bool ok = false;
        const int quality = QInputDialog::getInt(this, kCaption, "JPEG quality (0 smallest file, 100 best picture):",
                                                 suggested, 0, 100, 1, &ok);
        if (!ok) return std::nullopt;
        return quality;
    };

    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildEffectMenus();
    BuildToolsMenu();
    resize(Settings().value("size", kFirstSize).toSize());

    // Timed ends in ShowStatus, and PictureChanged sets the undo, redo and compare actions, so
    // this cannot move above the Build calls that create them.
    engine_ = std::make_unique<clsASMpic>();
    Timed("Opened the built-in photograph", [this] { engine_->PictureBox(*picture_); });
    PictureChanged();
    // Comes after the binding, because OpenFile loads through the bound engine and replaces the
    // photograph in its control.
    if (!file.isEmpty()) OpenFile(file);
}

// The child widgets are destroyed by the base class, after this class's own members. Until then
// the view would keep a pointer to the control inside alpha_ and a handler that captures this, and
// the filters could call into a half-destroyed window, so all of these are detached first.
StudioWindow::~StudioWindow() {
    picture_->SetAlpha(nullptr);
    qApp->removeEventFilter(this);
    picture_->SetMouseMoveHandler({});
    picture_->removeEventFilter(this);
    scroll_->viewport()->removeEventFilter(this);
}

void StudioWindow::BuildFileMenu() {
    QMenu* menu = menuBar()->addMenu("&File");
    menu->addAction("&Open...", QKeySequence::Open, this, [this] { Open(); })->setObjectName("open");
    recentMenu_ = menu->addMenu("Open &recent");
    recentMenu_->setObjectName("recent");
    // The list lives in the settings, which another running copy of the program may have changed,
    // so it is read again each time the menu opens.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(); });
    // Also needed once at the start: it disables the submenu when the list is empty. A disabled
    // submenu does not open and so does not emit aboutToShow; AddRecent is what enables it later.
    RebuildRecentMenu();
    menu->addSeparator();
    menu->addAction("&Save", QKeySequence::Save, this, [this] { Save(); })->setObjectName("save");
    menu->addAction("Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { SaveAs(); })
        ->setObjectName("saveAs");
    QAction* bmp = menu->addAction("Save as &BMP...", this, [this] { SaveWithEngineDialog(); });
    bmp->setObjectName("saveBmp");
    bmp->setStatusTip("Saves what the picture shows as a BMP file, through the engine's own save dialog");
    menu->addSeparator();
    menu->addAction("&Quit", Qt::CTRL | Qt::Key_Q, this, [this] { close(); })->setObjectName("quit");
}

void StudioWindow::BuildEditMenu() {
    QMenu* menu = menuBar()->addMenu("&Edit");
    undo_ = menu->addAction("&Undo", QKeySequence::Undo, this, [this] { Undo(); });
    undo_->setObjectName("undo");
    redo_ = menu->addAction("&Redo", this, [this] { Redo(); });
    redo_->setObjectName("redo");
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    historyMenu_ = menu->addMenu("&History");
    historyMenu_->setObjectName("historyMenu");
    connect(historyMenu_, &QMenu::aboutToShow, this, [this] { RebuildHistoryMenu(); });
    menu->addAction("Re&set to the original...", this, [this] { Reset(); })->setObjectName("reset");
    menu->addSeparator();
    menu->addAction("&Draw now", this, [this] {
            Timed("Draw", [this] {
                // Alpha before colours, as in ShowWorkingCopies, so that the repaint caused by the
                // colours already finds the new alpha.
                if (alpha_) alpha_->DrawNow();
                engine_->DrawNow();
            });
            if (session_) {
                session_->ScreenRedrawn();  // the draw covered a preview of a part
                ShowVisible();
            }
        })
        ->setObjectName("drawNow");
    autoDraw_ = menu->addAction("&Auto draw");
    autoDraw_->setObjectName("autoDraw");
    autoDraw_->setCheckable(true);
    autoDraw_->setChecked(true);
    autoDraw_->setStatusTip("Off: effects change the picture without showing it until Draw now");
    // Connected to triggered, which fires for the user's click but not for setChecked. The
    // setChecked calls that copy the engine's state into the menu therefore do not switch the
    // engine again.
    connect(autoDraw_, &QAction::triggered, this, [this](bool on) {
        Timed(on ? "Auto draw on" : "Auto draw off", [&] {
            if (alpha_) alpha_->AutoDraw(on ? rt::kTrue : rt::kFalse);
            engine_->AutoDraw(on ? rt::kTrue : rt::kFalse);
        });
        // The engine's state decides the tick, so if the switch failed the menu still tells what
        // is really in force.
        autoDraw_->setChecked(engine_->AutoDraw() != 0);
    });
    connect(menu, &QMenu::aboutToShow, this, [this] { autoDraw_->setChecked(engine_->AutoDraw() != 0); });
}

void StudioWindow::BuildViewMenu() {
    QMenu* menu = menuBar()->addMenu("&View");
    QAction* in = menu->addAction("Zoom &in", this, [this] { ZoomStep(+1); });
    in->setObjectName("zoomIn");
    in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* out = menu->addAction("Zoom &out", this, [this] { ZoomStep(-1); });
    out->setObjectName("zoomOut");
    out->setShortcuts({QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    menu->addAction("&Fit to window", Qt::CTRL | Qt::Key_0, this, [this] { ZoomToFit(); })->setObjectName("zoomFit");
    menu->addAction("&Actual size (1:1)", Qt::CTRL | Qt::Key_1, this, [this] { ZoomTo(1); })->setObjectName("zoom1");
    menu->addSeparator();
    compare_ = AddToggle(*menu, "&Compare with before", "compare", Qt::CTRL | Qt::Key_B,
                         "While an effect is tried: the picture before it left of the line, the preview right of it");
    // Connected to toggled, which also fires for setChecked: when PictureChanged unticks the
    // action at the end of a session, SetCompare runs and takes the before side away.
    connect(compare_, &QAction::toggled, this, [this](bool on) { SetCompare(on); });
}

// The operation must have a family, which is dereferenced without a test. Each action captures the
// operation's id and the mode's number by value, so it does not depend on the loop variables after
// the menu is built.
QMenu* StudioWindow::ModeMenu(const QString& title, const OperationInfo& operation) {
    // Parented to the window because addMenu with an existing QMenu does not take ownership of it.
    auto* menu = new QMenu(title, this);
    const QString prefix = QString::fromUtf8(operation.name.data(), static_cast<int>(operation.name.size()));
    for (const ModeInfo& mode : ModesOf(*operation.family)) {
        QAction* action = menu->addAction(QString::fromStdString(ModeUserName(mode)), this, [this, id = operation.id, number = mode.number] {
            ChooseEffect(StartingCall(id, number));
        });
        // Names have the form "operation.mode". The sizes are passed along because a string_view
        // need not end in a zero byte.
        action->setObjectName(QString("%1.%2").arg(prefix).arg(QString::fromUtf8(mode.name.data(), static_cast<int>(mode.name.size()))));
        action->setStatusTip(QString::fromStdString(InUsersWords(operation, mode.summary)));
    }
    return menu;
}

// One menu per group of operations, in the registry's order: the first operation of a group
// with modes fills the menu with them, later ones add a submenu of theirs; an operation
// without modes is one item, named "group.name".
void StudioWindow::BuildEffectMenus() {
    auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); };
    // Maps each group to the menu made for it. The pointers stay valid while the vector grows,
    // since the menus themselves are separate Qt objects.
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
            // The title comes from the first operation of the group; the menu text of later ones
            // in the same group is not used, and they are set off by a separator instead.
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
        item->setStatusTip(QString::fromStdString(InUsersWords(operation, operation.summary)));
    }
}

void StudioWindow::BuildToolsMenu() {
    QMenu* menu = menuBar()->addMenu("&Tools");
    lens_ = AddToggle(*menu, "&Lens", "lens", Qt::CTRL | Qt::Key_L, "A glow lens follows the mouse, as in the viewer");
    connect(lens_, &QAction::toggled, this, [this](bool on) { SetLens(on); });
    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("tools");
    // The toolbar shows the same QAction as the menu, so its ticked and enabled states cannot
    // differ between the two.
    tools->addAction(lens_);
}

// ---- files

void StudioWindow::Open() {
    if (engine_->PictureBox() == nullptr) {
        engine_->dialogShowOpen();  // the engine says that it has no picture
        return;
    }
    rt::FileDialogRequest request;
    request.owner = picture_->Parent().Handle();
    request.title = "Open a picture";
    request.filters = {rt::ReadablePicturesFilter(), {"All files (*.*)", "*.*"}};
    const std::optional<std::string> chosen = rt::CurrentDialogs().ShowOpen(request);
    if (chosen) OpenFile(QString::fromStdString(*chosen).trimmed());
}

// Returns true once the new picture is in place. The session and the lens are closed first: both
// restore pixels from the engine's copies, and the session was built with a pointer to alpha_,
// which is replaced below.
bool StudioWindow::OpenFile(const QString& path) {
    ClosePanel();
    SetLens(false);
    std::optional<std::string> loadError;
    std::optional<std::vector<std::uint8_t>> loadedAlpha;
    bool opened = false;
    {
        // The watch must exist around the engine's open call, and its results are copied out
        // before the block ends, so it is gone by the time an error message is shown.
        OperationWatch watch(path.toStdString());
        engine_->dialogShowOpen();
        loadError = watch.LoadError();
        opened = watch.OpenSucceeded();
        if (opened) loadedAlpha = watch.LoadedAlpha();
    }
    // Both failure exits leave alpha, file name, history and the modified flag untouched, so these
    // go on describing the picture from before.
    if (loadError) {
        ShowError(QString("cannot read %1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(*loadError)));
        return false;
    }
    if (!opened) return false;  // the engine said why
    // The view holds a plain pointer to the old alpha control, so it has to let go before reset
    // destroys that control.
    picture_->SetAlpha(nullptr);
    alpha_.reset();
    if (loadedAlpha) {
        // Width and Height are already those of the new picture here, because the engine has
        // loaded it.
        alpha_ = std::make_unique<AlphaPlane>(*picture_, engine_->Width(), engine_->Height(), *loadedAlpha);
        picture_->SetAlpha(&alpha_->Control());
    }
    fileName_ = QFileInfo(path).absoluteFilePath();
    // With no save path set, the first Save after opening goes through SaveAs, so the opened file
    // is not overwritten without a question.
    savedAs_.clear();
    modified_ = false;
    // The recorded steps belong to the previous picture's copies and, perhaps, to another number
    // of planes; replaying them onto this one would be meaningless.
    history_.Clear();
    // PictureChanged below zooms to fit when this is set, so a newly opened picture starts fitted
    // even if the last one was zoomed by hand.
    fitted_ = true;
    operationLabel_->setText("Opened " + QFileInfo(path).fileName());
    timeLabel_->clear();
    AddRecent(path);
    PictureChanged();
    return true;
}

bool StudioWindow::Save() {
    if (savedAs_.isEmpty()) return SaveAs();
    return SaveTo(savedAs_);
}

// Returns false when there is no picture, when either question is declined and when writing fails;
// closeEvent takes false as a reason to keep the window open.
bool StudioWindow::SaveAs() {
    if (engine_->Store().empty()) {
        ShowError("There is no picture to save.");
        return false;
    }
    rt::FileDialogRequest request;
    request.owner = picture_->Parent().Handle();
    request.title = "Save the picture as";
    request.filters = WritableFilters();
    const std::optional<std::string> chosen = rt::CurrentDialogs().ShowSave(request);
    if (!chosen) return false;
    QString path = QString::fromStdString(*chosen).trimmed();
    // Done before the test for an existing file, so the question concerns the name really written:
    // "holiday" becomes "holiday.png", and that is what is looked for.
    if (QFileInfo(path).suffix().isEmpty()) path += ".png";
    if (QFileInfo::exists(path) &&
        !confirm_(QString("%1 already exists. Replace it?").arg(QFileInfo(path).fileName())))
        return false;
    return SaveTo(path);
}

// Shared end of Save and SaveAs. Errors thrown while choosing the format, building the picture or
// writing it become a message and false, and the save path and modified flag then keep their
// values.
bool StudioWindow::SaveTo(const QString& path) {
    // Switching the lens off restores the picture under it, so the glow does not end up in the
    // file.
    SetLens(false);
    // An effect still being tried is applied as a real history step, so the file, the working copy
    // and the history agree.
    if (session_) ApplyEffect();
    const QString name = QFileInfo(path).fileName();
    try {
        const rt::PictureFormat* byName = rt::PictureFormatOfPath(path.toStdString());
        // If the path leads to no format, its bare suffix is looked up as a format name instead.
        const rt::PictureFormat& format =
            rt::WritablePictureFormat(byName != nullptr ? byName->name : QFileInfo(path).suffix().toStdString());
        rt::SaveOptions options;
        options.format = std::string(format.name);
        if (format.name == "jpeg") {
            const std::optional<int> quality = qualityQuestion_(kDefaultJpegQuality);
            if (!quality) return false;
            options.quality = *quality;
        }
        rt::Bitmap image = WorkingPicture();
        if (alpha_) {
            // A format without alpha gets the picture as the window shows it without the
            // checkerboard: over the background colour.
            options.alpha = format.KeepsAlpha();
            // The blending works on image, a separate copy, so the engine's colours and alpha are
            // not flattened by saving to a format that drops alpha.
            if (!options.alpha) {
                const std::uint32_t back = rt::BitmapPixel(picture_->BackColor());
                for (int y = 0; y < image.Height(); ++y)
                    for (std::uint32_t& pixel : std::span(image.Row(y), static_cast<std::size_t>(image.Width())))
                        pixel = rt::OverBackground(pixel, back);
            }
        }
        rt::SavePictureFileWith(image, path.toStdString(), options);
    } catch (const std::exception& error) {
        ShowError(QString("cannot write %1: %2").arg(name, error.what()));
        return false;
    }
    // Reached just after a successful write. From here on Save writes straight to this path
    // without asking.
    savedAs_ = QFileInfo(path).absoluteFilePath();
    fileName_ = savedAs_;  // the picture is now that file
    modified_ = false;
    operationLabel_->setText("Saved " + name);
    ShowTitle();
    return true;
}

// The working copy (bottom-up in the store) as the top-down picture a file holds, its fourth
// bytes the alpha carried beside the engine, or opaque.
rt::Bitmap StudioWindow::WorkingPicture() const {
    const std::span<const std::uint8_t> colours = Copy(2);
    const std::span<const std::uint8_t> alpha = alpha_ ? CopyOf(alpha_->Engine(), 2) : std::span<const std::uint8_t>();
    const int width = engine_->Width(), height = engine_->Height();
    rt::Bitmap image;
    image.Reset(width, height, 0);
    // Row y of the file is stored row height - 1 - y: in a picture 10 wide and 4 high, the top row
    // is read from byte 3 * 10 * 4 = 120. The alpha engine uses the same layout and its first byte
    // of each pixel is taken, so 0x80 there turns a colour into 0x80RRGGBB.
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint32_t* out = image.Row(y);
        std::memcpy(out, colours.data() + row, static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x)
            out[x] = (out[x] & 0x00FFFFFFu) | (alpha.empty() ? 0xFF000000u : std::uint32_t{alpha[row + 4 * x]} << 24);
    }
    return image;
}

// The modified flag is cleared when the watch reports a finished save, not when the dialog merely
// closes. The path used by Save stays as it was.
void StudioWindow::SaveWithEngineDialog() {
    SetLens(false);
    if (session_) ApplyEffect();
    OperationWatch watch;
    engine_->dialogShowSave();
    if (watch.SaveSucceeded()) {
        modified_ = false;
        operationLabel_->setText("Saved as BMP");
        ShowTitle();
    }
}

QStringList StudioWindow::RecentFiles() const { return Settings().value("recentFiles").toStringList(); }

void StudioWindow::AddRecent(const QString& path) {
    // The absolute path makes the same file match however it was named. Removing it before
    // prepending moves a repeated file to the front instead of listing it twice; with eight kept,
    // a ninth new file pushes out the oldest.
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

// When several files are dropped, the first local one is opened and the rest are ignored.
void StudioWindow::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    OpenFile(files.first());
}

// ---- history

std::vector<std::span<std::uint8_t>> StudioWindow::EditWorkingCopies() {
    // Colours first, then alpha: the same order as Planes, since the history matches what it
    // recorded with what it writes by position. alpha_ changes in OpenFile alone, which also
    // clears the history, so the number of planes is constant within one history.
    std::vector<std::span<std::uint8_t>> copies{WorkingCopyToEdit(*engine_)};
    if (alpha_) copies.push_back(WorkingCopyToEdit(alpha_->Engine()));
    return copies;
}

std::span<const std::uint8_t> StudioWindow::Copy(int n) const { return CopyOf(*engine_, n); }

// The arguments are copy numbers. An applied effect uses (3, 2), from backup to working copy, and
// a reset uses (2, 1), from working to pristine. The spans look straight into the stores, so they
// must be recorded before the engine writes those copies again.
std::vector<EditHistory::Plane> StudioWindow::Planes(int before, int after) const {
    std::vector<EditHistory::Plane> planes{{CopyOf(*engine_, before), CopyOf(*engine_, after)}};
    if (alpha_) planes.push_back({CopyOf(alpha_->Engine(), before), CopyOf(alpha_->Engine(), after)});
    return planes;
}

// AutoDraw off checkpoints the working copy into the backup, so that the next preview starts
// from it; switching it on draws. With AutoDraw off the picture is drawn all the same, since
// the user asked for the step. The alpha goes first: drawing the colours repaints the view.
void StudioWindow::ShowWorkingCopies() {
    // Read before the switching below changes it, so the user's setting can be put back at the
    // end.
    const std::int16_t autoDraw = engine_->AutoDraw();
    if (alpha_) {
        alpha_->AutoDraw(rt::kFalse);
        alpha_->AutoDraw(rt::kTrue);
        if (autoDraw == rt::kFalse) alpha_->AutoDraw(rt::kFalse);
    }
    engine_->AutoDraw(rt::kFalse);
    engine_->AutoDraw(rt::kTrue);
    if (autoDraw == rt::kFalse) engine_->AutoDraw(rt::kFalse);
}

void StudioWindow::RecordStep(const std::string& name, const std::vector<EditHistory::Plane>& planes) {
    // When Record returns false no step was taken, and the picture does not become modified
    // through it.
    if (history_.Record(name, planes)) modified_ = true;
    PictureChanged();
}

void StudioWindow::Undo() {
    // While an effect is being tried, undoing means dropping the preview; the history is not
    // moved.
    if (session_) {
        CancelEffect();
        return;
    }
    if (history_.CanUndo()) GoToStep(history_.Done() - 1, "Undo " + QString::fromStdString(history_.UndoName()));
}

void StudioWindow::Redo() {
    // Applying records a step of its own, so whether a redo is still possible is asked afterwards.
    if (session_) ApplyEffect();
    if (history_.CanRedo()) GoToStep(history_.Done() + 1, "Redo " + QString::fromStdString(history_.RedoName()));
}

// done is the number of steps in force, 0 being the start of the history. From 5 to 2 the history
// undoes three times on the working copies and the picture is drawn once at the end.
void StudioWindow::GoToStep(std::size_t done, const QString& operation) {
    // Closing the panel and the lens writes the restored picture into the engine's copies, so it
    // must come before the steps are replayed on them.
    ClosePanel();
    SetLens(false);
    if (engine_->Store().empty() || done == history_.Done()) return;
    Timed(operation, [&] {
        const std::vector<std::span<std::uint8_t>> working = EditWorkingCopies();
        while (history_.Done() > done) history_.Undo(working);
        while (history_.Done() < done && history_.CanRedo()) history_.Redo(working);
        ShowWorkingCopies();
    });
    // No step is remembered as the saved one, so a move through the history counts as a change
    // even if it leads back to what the file holds.
    modified_ = true;
    PictureChanged();
}

void StudioWindow::RebuildHistoryMenu() {
    historyMenu_->clear();
    const std::vector<std::string> names = history_.Names();
    // The number given to each entry is the step count it leads to: with three names the entries
    // stand for 0 to 3, and the one equal to Done is ticked.
    auto addStep = [&](const QString& text, std::size_t done) {
        QAction* action = historyMenu_->addAction(text, this, [this, done, text] { GoToStep(done, "Back to " + text); });
        action->setCheckable(true);
        action->setChecked(done == history_.Done());
    };
    // Once old steps have been dropped, 0 is no longer the picture as opened but the earliest
    // state the history can still reach.
    addStep(history_.Dropped() > 0 ? "(older steps dropped)" : "Opened", 0);
    for (std::size_t i = 0; i < names.size(); ++i) addStep(QString::fromStdString(names[i]), i + 1);
}

void StudioWindow::Reset() {
    ClosePanel();
    SetLens(false);
    if (engine_->Store().empty()) {
        engine_->ResetPic();  // the engine says that it has no picture
        return;
    }
    if (!confirm_("Reset to the original picture? Every edit since it was opened is undone; Undo brings them back."))
        return;
    // ResetPic overwrites the backup, so the step is taken from the working and pristine copies.
    history_.Record("Reset to the original", Planes(2, 1));
    // The step is already in the history at this point, with the pristine copy as its result, so
    // Undo can bring the edited picture back.
    if (Timed("Reset to the original", [this] {
            if (alpha_) alpha_->ResetPic();
            engine_->ResetPic();
        }))
        modified_ = true;
    PictureChanged();
}

// ---- the lens

// Switching the lens on checkpoints the working copy into the backup (AutoDraw off, then on,
// which draws), because every lens move restores the picture from the backup. Switching it
// off restores that picture, so the last lens goes away.
void StudioWindow::SetLens(bool on) {
    // The action's tick and the lens must agree. Called with another state, this changes the tick,
    // which runs SetLens again through toggled; that inner call does the work and the outer one
    // returns.
    if (lens_->isChecked() != on) {
        lens_->setChecked(on);  // runs this again through toggled
        return;
    }
    // The view's mouse tracking tells whether the lens is in place, so repeated calls with the
    // same state do nothing, and callers may switch the lens off without asking.
    const bool tracking = picture_->hasMouseTracking();
    if (on == tracking) return;
    if (on) {
        ClosePanel();
        const bool ready = Timed("Lens on", [this] {
            engine_->AutoDraw(rt::kFalse);
            engine_->AutoDraw(rt::kTrue);
        });
        // Unticking here runs SetLens(false), which finds no tracking and returns, so no handler
        // is left behind and no undo is attempted.
        if (!ready) {
            lens_->setChecked(false);
            return;
        }
        picture_->SetMouseMoveHandler([this](std::int16_t, std::int16_t, float x, float y) { LensMove(x, y); });
    } else {
        // The handler goes first, so a mouse move cannot draw another lens after the picture is
        // restored.
        picture_->SetMouseMoveHandler({});
        Timed("Lens off", [this] { engine_->UndoLast(); });
    }
}

// A move repaints the picture and nothing else: the status bar keeps "Lens on" while the lens
// works, and only a failure changes it.
void StudioWindow::LensMove(float x, float y) {
    try {
        // Caught here because Qt does not support exceptions passing through its event delivery.
        // Unticking the lens in the handler keeps the same failure from returning with each
        // further move.
        viewer::RunLensMove(*engine_, *picture_, x, y);
    } catch (const std::exception& error) {
        ShowError(QString("Lens: ") + error.what());
        operationLabel_->setText("Lens failed");
        lens_->setChecked(false);
    }
}

// ---- effects

void StudioWindow::ChooseEffect(const EffectCall& call) {
    // A previous session is cancelled and the lens removed before the new session starts, so it
    // begins from the picture without a trial effect or glow.
    ClosePanel();
    SetLens(false);
    session_ = std::make_unique<PreviewSession>(*engine_, alpha_.get());
    ParameterPanel::Callbacks callbacks;
    callbacks.changed = [this](const EffectCall& changed) { Preview(changed); };
    callbacks.apply = [this] { ApplyEffect(); };
    callbacks.cancel = [this] { CancelEffect(); };
    callbacks.chooseColour = [this]() -> std::optional<std::int32_t> {
        // The engine answers -1 for no choice, which becomes an empty result, so the panel can
        // tell cancelling from a colour.
        const std::int32_t colour = engine_->dialogChoseColor();
        if (colour == -1) return std::nullopt;
        return colour;
    };
    panel_ = new ParameterPanel(call, std::move(callbacks));
    panel_->setMinimumWidth(280);
    // The cast relies on the constructor having given the central widget a QHBoxLayout.
    static_cast<QHBoxLayout*>(centralWidget()->layout())->addWidget(panel_);
    // Switching AutoDraw off copies the working picture into the backup, and switching the lens on
    // does the same. During a session that would replace the picture that Cancel and the
    // comparison need, so both are locked until ClosePanel.
    autoDraw_->setEnabled(false);
    lens_->setEnabled(false);
    ShowCentre();
    // The effect is shown at once with its starting values, before the user changes anything in
    // the panel.
    Preview(call);
    PictureChanged();
}

void StudioWindow::Preview(const EffectCall& call) {
    if (!session_) return;
    // The visible rectangle goes along so that the session can compute just that part where the
    // effect allows it.
    Timed(StepName(call), [&] { session_->Preview(call, VisiblePicture()); });
    if (alpha_) picture_->update();  // the alpha followed after the colours were drawn
    ShowCentre();
    // The picture before the effect (the backup) stays as it is for the whole session.
    if (compare_->isChecked() && !picture_->ShowsBefore()) SetCompare(true);
    // A shown preview counts as an unsaved change, which the title has to reflect.
    ShowTitle();
}

void StudioWindow::ApplyEffect() {
    if (!session_) return;
    // Taken now, because ClosePanel at the end gives up the panel that holds the call.
    const QString name = StepName(panel_ != nullptr ? panel_->Call() : EffectCall{});
    // The backup holds the picture from before the session, the working copy its result.
    const bool previewed = session_->Previewed();
    // A preview of a part runs the effect whole now; an error then leaves the picture as it was.
    const bool applied = session_->OfPart() ? Timed(name, [this] { session_->Apply(); }) : (session_->Apply(), true);
    // A session without a preview leaves no step. The copies are recorded before ClosePanel, while
    // backup and working copy still hold the two sides of the step.
    if (previewed && applied) RecordStep(name.toStdString(), Planes(3, 2));
    if (applied) operationLabel_->setText(name + " applied");
    // ClosePanel cancels a session that still reports a preview, so if Apply fails the trial is
    // taken back here; a successful Apply has to leave Previewed false, or its result would be
    // cancelled too.
    ClosePanel();
}

void StudioWindow::CancelEffect() {
    if (!session_) return;
    Timed("Cancel", [this] { session_->Cancel(); });
    ClosePanel();
}

// Ends an open session as Cancel does.
void StudioWindow::ClosePanel() {
    // Cancel runs while the session still exists, and just when something was previewed, so
    // closing without a trial neither redraws nor changes the status bar.
    if (session_) {
        if (session_->Previewed()) Timed("Cancel", [this] { session_->Cancel(); });
        session_.reset();
    }
    if (panel_ != nullptr) {
        panel_->hide();
        // This can run from inside the panel's own apply or cancel callback. Deleting the panel at
        // once would destroy the object whose code is still running, so it is hidden now and
        // deleted when control is back in the event loop.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    crosshair_->hide();
    autoDraw_->setEnabled(true);
    lens_->setEnabled(true);
    picture_->SetBefore(std::nullopt, 0);
    PictureChanged();
}

void StudioWindow::ShowCentre() {
    if (panel_ == nullptr || !panel_->TakesCentre()) {
        crosshair_->hide();
        return;
    }
    // Without a chosen centre the engine takes width \ 2 and height \ 2.
    const std::optional<std::pair<float, float>> chosen = panel_->Centre();
    // Whole-number division, as in the engine: a picture of 641 by 480 without a chosen centre
    // gets the mark at (320, 240).
    const QPoint centre = chosen ? QPoint(static_cast<int>(chosen->first), static_cast<int>(chosen->second))
                                 : QPoint(engine_->Width() / 2, engine_->Height() / 2);
    crosshair_->ShowAt(centre, picture_->Zoom());
}

// The before side is the backup copy, which holds the picture from before the session.
void StudioWindow::SetCompare(bool on) {
    // Asking for the comparison without a session or a picture clears the before side, just as
    // switching it off does.
    if (!on || !session_ || engine_->Store().empty()) {
        picture_->SetBefore(std::nullopt, 0);
        return;
    }
    const int width = engine_->Width(), height = engine_->Height();
    const std::span<const std::uint8_t> before = Copy(3);
    QImage image(width, height, QImage::Format_RGB32);
    // The store is bottom-up and QImage top-down, so the rows are copied in reverse order. Both
    // use four bytes per pixel.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), before.data() + static_cast<std::size_t>(height - 1 - y) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    // The line starts in the middle at each call. Preview calls this just when no before side is
    // shown, so changing a value does not set the line back.
    picture_->SetBefore(std::move(image), width / 2);
}

// The part of the picture in view, in picture pixels, or an empty rectangle when none is. It may
// be somewhat larger than what is seen but stays inside the picture, as drawing a region requires.
image::Rect StudioWindow::VisiblePicture() const {
    const int width = engine_->Width(), height = engine_->Height();
    const QRect viewport = scroll_->viewport()->rect();
    // A picture smaller than the viewport is centred, so the viewport's corner maps to negative
    // positions; the intersection removes that margin.
    const QRect shown =
        QRect(picture_->mapFrom(scroll_->viewport(), viewport.topLeft()), viewport.size()).intersected(picture_->rect());
    if (shown.isEmpty() || width <= 0 || height <= 0) return {};
    const double zoom = picture_->Zoom();
    // Zoomed out, the paint averages blocks of `factor` pixels counted from the picture's corner
    // (so the part takes whole blocks), then scales smoothly, which may blend in the reduced
    // pixel next to what it shows.
    const int factor = ReductionFor(zoom);
    const int margin = zoom < 1 ? factor : 0;
    // With zoom 0.4 and a factor of 2, a left edge at 31 is 77.5 in the picture: floored to 77,
    // less the margin 75, and 74 at the start of its block. A right edge at 201 is 502.5: raised
    // to 503, with the margin 505, and 506 at the end of its block, or the picture's size if that
    // is smaller.
    auto down = [&](double v) { return std::max(0, (static_cast<int>(std::floor(v)) - margin) / factor * factor); };
    auto up = [&](double v, int size) {
        return std::min(size, (static_cast<int>(std::ceil(v)) + margin + factor - 1) / factor * factor);
    };
    const int x0 = down(shown.left() / zoom), y0 = down(shown.top() / zoom);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge behind
    // it; bottom() works the same way.
    const int x1 = up((shown.right() + 1) / zoom, width), y1 = up((shown.bottom() + 1) / zoom, height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Gathers many requests into one: a single zoom can move both scroll bars, and each signals. The
// flag lets the first request start the timer, and the zero delay runs it once the current event
// is done. A preview of the whole picture needs none of this.
void StudioWindow::QueueShowVisible() {
    if (!session_ || !session_->OfPart() || showVisibleQueued_) return;
    showVisibleQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        showVisibleQueued_ = false;
        ShowVisible();
    });
}

void StudioWindow::ShowVisible() {
    // Tested again because the session may have ended between queueing and now. Timed is not used
    // here, so the status bar keeps the time of the effect itself while the user scrolls.
    if (!session_ || !session_->OfPart()) return;
    try {
        session_->Show(VisiblePicture());
    } catch (const std::exception& error) {
        ShowError(StepName(panel_ != nullptr ? panel_->Call() : EffectCall{}) + ": " + error.what());
    }
}

// ---- zoom and panning

void StudioWindow::ZoomToFit() {
    // Set before the size test, so with no picture yet the wish to fit is kept for the next one.
    fitted_ = true;
    const int width = engine_->Width(), height = engine_->Height();
    if (width <= 0 || height <= 0) return;
    // The size the viewport would have without scroll bars. Measuring the current viewport would
    // let bars that are about to vanish make the picture too small.
    const QSize view = scroll_->maximumViewportSize();
    // The smaller ratio makes both sides fit, and 1.0 keeps small pictures from being enlarged:
    // 2000 by 1000 in a view of 800 by 600 gives min(1, 0.4, 0.6) = 0.4.
    picture_->SetZoom(std::min({1.0, static_cast<double>(view.width()) / width, static_cast<double>(view.height()) / height}));
    QueueShowVisible();
    ShowCentre();
    ShowStatus();
}

void StudioWindow::ZoomTo(double zoom) {
    // From here on, resizing the window leaves the zoom alone.
    fitted_ = false;
    const QPoint middle(scroll_->viewport()->width() / 2, scroll_->viewport()->height() / 2);
    // The picture point in the middle of the view is noted before the zoom changes. Afterwards the
    // bars are set so that it lies there again: if it is then at 600 in the widget and the middle
    // is at 200, the bar goes to 400. Near an edge the bar's range limits this.
    const QPointF at = picture_->ToPicture(picture_->mapFrom(scroll_->viewport(), QPointF(middle)));
    picture_->SetZoom(zoom);
    const QPointF now = picture_->ToWidget(at);
    scroll_->horizontalScrollBar()->setValue(static_cast<int>(now.x() - middle.x()));
    scroll_->verticalScrollBar()->setValue(static_cast<int>(now.y() - middle.y()));
    QueueShowVisible();
    ShowCentre();
    ShowStatus();
}

// The anchor is in viewport coordinates, as the wheel event gives it; without one the middle of
// the view is used.
void StudioWindow::ZoomStep(int direction, std::optional<QPoint> anchor) {
    const double zoom = picture_->Zoom();
    double next = zoom;
    if (direction > 0) {
        // The first step clearly above the present zoom is taken, so a fitted 0.4 goes to 0.5. The
        // factor 1.001 keeps a zoom that already lies on the ladder from matching itself through
        // rounding. At the top step nothing matches and the zoom stays.
        for (double step : kZoomSteps)
            if (step > zoom * 1.001) { next = step; break; }
    } else {
        // No break here: the ladder rises, so the last step that is still smaller is the nearest
        // one below. From 0.4 that is 1/3.
        for (double step : kZoomSteps)
            if (step < zoom / 1.001) next = step;
    }
    const QPoint at = anchor.value_or(QPoint(scroll_->viewport()->width() / 2, scroll_->viewport()->height() / 2));
    // The picture point under the anchor stays under it.
    const QPointF picturePoint = picture_->ToPicture(picture_->mapFrom(scroll_->viewport(), QPointF(at)));
    fitted_ = false;
    picture_->SetZoom(next);
    const QPointF now = picture_->ToWidget(picturePoint);
    scroll_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(now.x() - at.x())));
    scroll_->verticalScrollBar()->setValue(static_cast<int>(std::lround(now.y() - at.y())));
    QueueShowVisible();
    ShowCentre();
    ShowStatus();
}

void StudioWindow::PanBy(QPoint delta) {
    // Subtracted because the picture follows the hand: dragging 10 pixels to the right takes the
    // bar from 100 to 90.
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->value() - delta.x());
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - delta.y());
}

// Installed on the application, the picture and the viewport, so an event for one of the last two
// that is passed on with false comes here a second time through the object's own filter. What is
// done before returning false must therefore bear repeating.
bool StudioWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Qt offers one key press to several objects in turn; testing for the focus widget picks a
    // single delivery. The key is passed on, so a space can still be typed into a field.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched == QApplication::focusWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key may arrive as repeated releases and presses; ignoring the automatic ones
        // keeps the flag steady until the key is really let go.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) spaceHeld_ = type == QEvent::KeyPress;
        return false;
    }
    if (watched == scroll_->viewport()) {
        if (type == QEvent::Resize && fitted_) ZoomToFit();
        if (type == QEvent::Resize) QueueShowVisible();
        if (type == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Ctrl with the wheel zooms around the pointer. The event is swallowed even without
            // vertical movement, so the view does not scroll as well; a plain wheel goes on to the
            // scroll area.
            if (wheel->modifiers() & Qt::ControlModifier) {
                if (wheel->angleDelta().y() != 0)
                    ZoomStep(wheel->angleDelta().y() > 0 ? +1 : -1, wheel->position().toPoint());
                return true;
            }
        }
        return false;
    }
    if (watched != picture_) return false;
    if (type == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Tested before the click that sets a centre, so with the space bar held the left button
        // pans even while an effect waits for a centre.
        if (press->button() == Qt::MiddleButton || (press->button() == Qt::LeftButton && spaceHeld_)) {
            panFrom_ = press->globalPosition().toPoint();
            picture_->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (press->button() == Qt::LeftButton && panel_ != nullptr && panel_->TakesCentre()) {
            const QPointF at = picture_->ToPicture(press->position());
            // Floored to the pixel under the pointer: a click at 12.7 means column 12.
            panel_->SetCentre(static_cast<float>(std::floor(at.x())), static_cast<float>(std::floor(at.y())));
            return true;
        }
    }
    if (type == QEvent::MouseMove && panFrom_) {
        // Screen positions are used because the picture itself moves under the pointer while
        // panning; positions within it would shift with each step and make the drag jump.
        const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        PanBy(now - *panFrom_);
        panFrom_ = now;
        return true;
    }
    if (type == QEvent::MouseButtonRelease && panFrom_) {
        // Whichever button is released ends the panning.
        panFrom_.reset();
        picture_->unsetCursor();
        return true;
    }
    return false;
}

// Return in any field of the parameter panel applies the effect and Escape cancels it: the
// panel's fields take a typed value (and preview it) on Return, then pass both keys on.
void StudioWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (session_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ApplyEffect();
        return;
    }
    if (session_ && key == Qt::Key_Escape) {
        CancelEffect();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- status, title and closing

bool StudioWindow::Timed(const QString& operation, const std::function<void()>& step) {
    // Returns false if the step threw a standard exception, which is turned into a message here
    // and goes no further. The call that finishes last decides what the status bar shows, so
    // callers close panel and lens before timing their own step.
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    try {
        step();
    } catch (const std::bad_alloc&) {
        ok = false;
        rt::CurrentHost().ShowMessage(operation.toStdString() + ": out of memory", rt::MessageIcon::Error, kCaption);
    } catch (const std::exception& error) {
        ok = false;
        ShowError(operation + ": " + error.what());
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    operationLabel_->setText(ok ? operation : operation + " failed");
    timeLabel_->setText(QString("%1 ms").arg(ms, 0, 'f', 2));
    ShowStatus();
    return ok;
}

void StudioWindow::ShowError(const QString& text) {
    std::fprintf(stderr, "scintara: %s\n", text.toLocal8Bit().constData());
    rt::CurrentHost().ShowMessage(text.toStdString(), rt::MessageIcon::Error, kCaption);
}

// After anything that may change the picture, its size, the history or the session.
void StudioWindow::PictureChanged() {
    if (fitted_) ZoomToFit();
    if (alpha_) picture_->update();
    const bool busy = session_ != nullptr;
    // Undo is available during a session even with an empty history, because it then cancels the
    // preview.
    undo_->setEnabled(busy || history_.CanUndo());
    undo_->setText(busy ? "&Undo (cancel the preview)"
                        : history_.CanUndo() ? "&Undo " + QString::fromStdString(history_.UndoName()) : "&Undo");
    redo_->setEnabled(history_.CanRedo());
    redo_->setText(history_.CanRedo() ? "&Redo " + QString::fromStdString(history_.RedoName()) : "&Redo");
    compare_->setEnabled(busy);
    // Unticking runs SetCompare(false) through toggled, so a comparison does not outlast its
    // session.
    if (!busy && compare_->isChecked()) compare_->setChecked(false);
    ShowStatus();
    ShowTitle();
}

void StudioWindow::ShowStatus() {
    // A missing engine and an empty store both read as no picture, and the zoom is then left
    // blank.
    const bool bound = engine_ && !engine_->Store().empty();
    sizeLabel_->setText(bound ? QString("%1 x %2").arg(engine_->Width()).arg(engine_->Height()) : QString("no picture"));
    zoomLabel_->setText(bound ? Percent(picture_->Zoom()) + (fitted_ ? " (fit)" : "") : QString());
    // The shift by 20 turns the budget from bytes into whole megabytes: 268435456 becomes 256.
    historyLabel_->setText(history_.Dropped() > 0
                               ? QString("%1 oldest steps dropped to stay within %2 MB")
                                     .arg(history_.Dropped())
                                     .arg(history_.Budget() >> 20)
                               : QString());
}

void StudioWindow::ShowTitle() {
    const QString name = fileName_.isEmpty() ? QString(kPhotoName) : QFileInfo(fileName_).fileName();
    // Qt replaces "[*]" with an asterisk while the window is marked as modified and with nothing
    // otherwise, so the mark follows setWindowModified.
    setWindowTitle(name + "[*] - " + kCaption);
    setWindowModified(HasUnsavedChange());
}

// A preview that has not been applied counts too; if the user then chooses to save, SaveTo applies
// it first.
bool StudioWindow::HasUnsavedChange() const { return modified_ || (session_ && session_->Previewed()); }

void StudioWindow::closeEvent(QCloseEvent* event) {
    if (HasUnsavedChange()) {
        const QMessageBox::StandardButton answer = saveQuestion_();
        // Save returns false if the user backs out of its dialog or writing fails. The window then
        // stays open, so the changes are not lost; Discard goes straight on to closing.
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
