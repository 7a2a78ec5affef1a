// Form2: the viewer's only window. Picture1 shows the embedded photograph, and every mouse
// move over it restores the clean picture and paints the glow lens around the pointer.
#pragma once

#include <cstdint>
#include <memory>

#include <QWidget>

#include "engine/clsASMpic.h"
#include "runtime/qt/qt_picture_box_p.h"

namespace scintara::viewer {

class Form2 : public QWidget {
public:
    // Builds the window at the current host's screen scale: a fixed dialog frame whose client
    // area is 7215 x 9735 twips, filled by Frame1, with Picture1 at its top-left showing the
    // photograph. Then runs the load handler: creates the engine and binds Picture1.
    Form2();
    ~Form2() override;

    // Shows the window with its frame centred on the screen's available area, outside the
    // task bar.
    void ShowCentred();

    rt::QtPictureBox& Picture1() { return *picture1_; }
    QWidget& Frame1() { return *frame1_; }
    const clsASMpic* Engine() const { return engine_.get(); }
    // False once the lens has been switched off (after an engine error in a mouse move).
    bool LensTracking() const { return picture1_->hasMouseTracking(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Picture1MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void Unload(std::int16_t& Cancel);
    void DeliverMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void CentreOnScreen();

    QWidget* frame1_;              // owned by this window
    rt::QtPictureBox* picture1_;   // owned by frame1_
    std::unique_ptr<clsASMpic> engine_;
};

}  // namespace scintara::viewer
