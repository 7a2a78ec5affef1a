// Scintara Studio: one window that makes the whole engine usable by hand. The picture sits in
// a scroll area at a zoom (fitted to the window by default), bound to one clsASMpic; the File
// menu opens pictures and saves them in the format their name asks for, the Edit menu undoes
// and redoes many steps, one menu per effect family lists every mode, and a parameter panel
// beside the picture previews the chosen effect live, with a split view of before and after.
// Previews run on the engine's one-level history; the window keeps its own history of applied
// steps as differences between the copies (edit_history.h).
#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QMessageBox>

#include "app/edit_history.h"
#include "app/effect_call.h"
#include "engine/clsASMpic.h"
#include "image/regions.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace scintara {
class AlphaPlane;
}

namespace scintara::studio {

class Crosshair;
class ParameterPanel;
class PictureView;
class PreviewSession;

// The setting "maxPixels" of the studio: the most pixels a picture it opens may have (0, or
// none: what the pixel store holds).
std::uint64_t MaxPixelsSetting();

class StudioWindow : public QMainWindow {
public:
    // The answer to "save the change?" when the window closes: Save, Discard or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton()>;
    // A yes-or-no question (Reset, replacing a file): true for yes.
    using Confirmation = std::function<bool(const QString& text)>;
    // The JPEG quality for a save, 0..100, or nothing when the user cancels.
    using QualityQuestion = std::function<std::optional<int>(int suggested)>;

    // Shows the built-in photograph, then opens `file` when one is given (a file that fails
    // is reported and leaves the photograph). The window takes the size it had when it was
    // last closed.
    explicit StudioWindow(const QString& file = {}, std::size_t historyBudget = EditHistory::kDefaultBudget);
    ~StudioWindow() override;

    PictureView& Picture() { return *picture_; }
    clsASMpic& Engine() { return *engine_; }
    const EditHistory& History() const { return history_; }
    // The open parameter panel, or null.
    ParameterPanel* Panel() { return panel_; }

    // Opens a file by name through the engine's own open (its loading and rebinding), as the
    // Open dialog, the recent-files menu, a drop and the command line do. A failure shows the
    // file's name and the reason, also on standard error; false then.
    bool OpenFile(const QString& path);
    // Starts trying an effect: opens its parameter panel and shows the first preview.
    void ChooseEffect(const EffectCall& call);
    // Writes the picture to `path` in the format of its extension (PNG when it has none);
    // false, after showing why, when it cannot.
    bool SaveTo(const QString& path);

    // True after a change that was not saved (an applied effect, undo, reset, or a preview
    // still open).
    bool HasUnsavedChange() const;
    void SetSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }
    void SetConfirmation(Confirmation confirm) { confirm_ = std::move(confirm); }
    void SetQualityQuestion(QualityQuestion question) { qualityQuestion_ = std::move(question); }
    QStringList RecentFiles() const;

    // The zoom: fitted to the view (never above 1:1) until a zoom command sets one.
    bool Fitted() const { return fitted_; }
    void ZoomToFit();
    void ZoomTo(double zoom);
    // One step of the zoom ladder in (+1) or out (-1), keeping the picture point under
    // `anchor` (a point of the scroll area's viewport; the view's middle when not given).
    void ZoomStep(int direction, std::optional<QPoint> anchor = std::nullopt);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildEffectMenus();
    void BuildToolsMenu();
    // A menu of the operation's modes, each action named "name.mode".
    QMenu* ModeMenu(const QString& title, const OperationInfo& operation);
    void RebuildRecentMenu();
    void RebuildHistoryMenu();
    void AddRecent(const QString& path);

    void Open();
    bool Save();
    bool SaveAs();
    void SaveWithEngineDialog();
    rt::Bitmap WorkingPicture() const;
    void Undo();
    void Redo();
    // Undoes or redoes steps until `done` of them are done; the status bar names `operation`.
    void GoToStep(std::size_t done, const QString& operation);
    void Reset();
    void SetLens(bool on);
    void LensMove(float x, float y);

    void Preview(const EffectCall& call);
    // The part of the picture the view shows (picture pixels from the top-left), with the
    // pixels that a zoomed-out paint also reads; empty when none.
    image::Rect VisiblePicture() const;
    // Shows what scrolling, zooming or resizing brought into view of a preview of a part;
    // queued, so that one change of the view computes once.
    void QueueShowVisible();
    void ShowVisible();
    void ApplyEffect();
    void CancelEffect();
    void ClosePanel();
    void ShowCentre();
    void SetCompare(bool on);

    // The working copies (the colours', and the alpha's when one is carried) to change in place;
    // the engines then draw them whole.
    std::vector<std::span<std::uint8_t>> EditWorkingCopies();
    // The colours' copy `n`, and every plane's copies `before` and `after` as a step.
    std::span<const std::uint8_t> Copy(int n) const;
    std::vector<EditHistory::Plane> Planes(int before, int after) const;
    // After the window changed the working copies: checkpoints them into the backups and draws.
    void ShowWorkingCopies();
    void RecordStep(const std::string& name, const std::vector<EditHistory::Plane>& planes);
    void PictureChanged();

    // Runs `step`, shows the operation and its time in the status bar, and shows an engine
    // error in a message box; false when the step raised one.
    bool Timed(const QString& operation, const std::function<void()>& step);
    void ShowError(const QString& text);
    void ShowStatus();
    void ShowTitle();
    void PanBy(QPoint delta);

    QScrollArea* scroll_;
    PictureView* picture_;  // owned by scroll_
    Crosshair* crosshair_;  // owned by picture_
    std::unique_ptr<clsASMpic> engine_;
    // The alpha of a picture whose file has one, carried beside the engine; null for others.
    std::unique_ptr<AlphaPlane> alpha_;
    std::unique_ptr<PreviewSession> session_;
    EditHistory history_;
    ParameterPanel* panel_ = nullptr;  // owned by this window while a session is open
    QMenu* recentMenu_ = nullptr;
    QMenu* historyMenu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* autoDraw_ = nullptr;
    QAction* lens_ = nullptr;
    QAction* compare_ = nullptr;
    QLabel* sizeLabel_;
    QLabel* zoomLabel_;
    QLabel* historyLabel_;
    QLabel* operationLabel_;
    QLabel* timeLabel_;
    SaveQuestion saveQuestion_;
    Confirmation confirm_;
    QualityQuestion qualityQuestion_;
    QString fileName_;  // the opened file's path; empty for the built-in photograph
    QString savedAs_;   // where Save writes again; empty until a save
    bool modified_ = false;
    bool fitted_ = true;
    bool spaceHeld_ = false;
    bool showVisibleQueued_ = false;
    std::optional<QPoint> panFrom_;  // the global pointer position while panning
};

}  // namespace scintara::studio
