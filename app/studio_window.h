// Scintara Studio: one window that makes the whole engine usable by hand. The picture sits in
// a scroll area, bound to one clsASMpic; the File menu opens and saves through the engine's
// dialogs, the Edit menu reaches its history and AutoDraw, one menu per effect family lists
// every mode, and a parameter panel beside the picture previews the chosen effect live. The
// engine's one-level history is the only history: the window keeps no copies of the picture.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QMessageBox>

#include "app/effect_call.h"
#include "engine/clsASMpic.h"
#include "runtime/qt/qt_picture_box.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace scintara::studio {

class Crosshair;
class ParameterPanel;
class PreviewSession;

class StudioWindow : public QMainWindow {
public:
    // The answer to "save the change?" when the window closes: Save, Discard or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton()>;

    // Shows the built-in photograph, then opens `file` through the engine's open when one is
    // given (a file that fails leaves the photograph). The window takes the size it had when
    // it was last closed.
    explicit StudioWindow(const QString& file = {});
    ~StudioWindow() override;

    rt::QtPictureBox& Picture() { return *picture_; }
    clsASMpic& Engine() { return *engine_; }
    // The open parameter panel, or null.
    ParameterPanel* Panel() { return panel_; }

    // Opens a file by name through the engine's own open (its loading, error message and
    // rebinding), as the recent-files menu, a drop and the command line do.
    void OpenFile(const QString& path);
    // Starts trying an effect: opens its parameter panel and shows the first preview.
    void ChooseEffect(const EffectCall& call);

    // True after a change that was not saved (an applied effect, undo, reset, or a preview
    // still open).
    bool HasUnsavedChange() const;
    void SetSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }
    QStringList RecentFiles() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildEffectMenus();
    void BuildToolsMenu();
    // A menu of the operation's modes, each action named "name.mode".
    QMenu* ModeMenu(const QString& title, const OperationInfo& operation);
    void RebuildRecentMenu();
    void AddRecent(const QString& path);

    void Open();
    bool Save();
    void Undo();
    void Reset();
    void SetLens(bool on);
    void LensMove(float x, float y);

    void Preview(const EffectCall& call);
    void ApplyEffect();
    void CancelEffect();
    void ClosePanel();
    void ShowCentre();

    // Runs `step`, shows the operation and its time in the status bar, and shows an engine
    // error in a message box; false when the step raised one.
    bool Timed(const QString& operation, const std::function<void()>& step);
    void ShowPictureSize();

    QScrollArea* scroll_;
    rt::QtPictureBox* picture_;  // owned by scroll_
    Crosshair* crosshair_;       // owned by picture_
    std::unique_ptr<clsASMpic> engine_;
    std::unique_ptr<PreviewSession> session_;
    ParameterPanel* panel_ = nullptr;  // owned by this window while a session is open
    QMenu* recentMenu_ = nullptr;
    QAction* autoDraw_ = nullptr;
    QAction* lens_ = nullptr;
    QLabel* sizeLabel_;
    QLabel* operationLabel_;
    QLabel* timeLabel_;
    SaveQuestion saveQuestion_;
    bool modified_ = false;
};

}  // namespace scintara::studio
