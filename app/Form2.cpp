#include "app/Form2.h"

#include <cstdio>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QScreen>

#include "app/lens_move.h"
#include "app/x11.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/host.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::viewer {

namespace {

constexpr const char* kCaption = "Scintara effect";
constexpr float kClientWidthTwips = 7215;
constexpr float kClientHeightTwips = 9735;
constexpr QRgb kFrameColour = 0xFF808080;        // mid grey
constexpr std::uint32_t kPictureBackColour = 0x00C0C0C0;  // light grey, 0x00BBGGRR
constexpr const char* kPhotoResource = ":/photo.jpg";
constexpr const char* kIconResource = ":/scintara.ico";

}  // namespace

Form2::Form2() : frame1_(new QWidget(this)), picture1_(new rt::QtPictureBox(frame1_)) {
    // A dialog-type window of fixed size: title bar with the close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(kIconResource));
    const rt::Screen& screen = rt::CurrentHost().GetScreen();
    const int clientWidth = rt::CLng(kClientWidthTwips / screen.twipsPerPixelX);
    const int clientHeight = rt::CLng(kClientHeightTwips / screen.twipsPerPixelY);
    setFixedSize(clientWidth, clientHeight);

    frame1_->setGeometry(0, 0, clientWidth, clientHeight);
    QPalette grey = frame1_->palette();
    grey.setColor(QPalette::Window, QColor::fromRgb(kFrameColour));
    frame1_->setPalette(grey);
    frame1_->setAutoFillBackground(true);

    picture1_->move(0, 0);
    picture1_->SetBackColor(kPictureBackColour);
    picture1_->SetAutoSize(true);
    picture1_->SetPicture(rt::LoadPictureFile(kPhotoResource));
    picture1_->SetMouseMoveHandler([this](std::int16_t button, std::int16_t shift, float x, float y) {
        DeliverMouseMove(button, shift, x, y);
    });
    Load();
}

Form2::~Form2() = default;

void Form2::Load() {
    engine_ = std::make_unique<clsASMpic>();
    engine_->PictureBox(*picture1_);
}

void Form2::Picture1MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
    RunLensMove(*engine_, *picture1_, X, Y);
}

void Form2::Unload(std::int16_t& /*Cancel*/) {
    picture1_->SetMouseMoveHandler({});
    engine_.reset();
    QApplication::closeAllWindows();
    close();
}

// The handler itself catches nothing. An engine error can only come from an engine that
// stayed unbound at load: the guard has then already said so, and the next step fails for
// want of a store. The window keeps showing the photograph and stops the lens, so that the
// user is not stopped by the same message on every further move.
void Form2::DeliverMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    try {
        Picture1MouseMove(Button, Shift, X, Y);
    } catch (const rt::RuntimeError& error) {
        std::fprintf(stderr, "scintara: the lens is off: %s\n", error.what());
        picture1_->SetMouseMoveHandler({});
    }
}

void Form2::closeEvent(QCloseEvent* event) {
    std::int16_t cancel = 0;
    Unload(cancel);
    event->setAccepted(cancel == 0);
}

void Form2::ShowCentred() {
    KeepOutOfTaskbar(*this);
    show();
    CentreOnScreen();
}

// Qt places a new window by its client area; centre the whole frame instead.
void Form2::CentreOnScreen() {
    const QScreen* where = screen();
    if (where == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace scintara::viewer
