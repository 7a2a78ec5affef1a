// The small panel beside the picture that holds the parameters of the effect being tried, one
// control per engine argument that the call's mode reads, made from the registry: whole
// numbers and numbers as spin boxes with sliders, flags as check boxes, a colour through a
// callback (the window asks the engine's colour dialog) or "background", and a point as set by
// a click on the picture. Labels, ranges and tooltips are the registry's. Every change reports
// the whole call at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QWidget>

#include "app/effect_call.h"

class QFormLayout;
class QLabel;
class QLineEdit;

namespace scintara::studio {

class ParameterPanel : public QWidget {
public:
    struct Callbacks {
        std::function<void(const EffectCall&)> changed;
        std::function<void()> apply;
        std::function<void()> cancel;
        // A colour 0x00BBGGRR, or nothing when the user cancels.
        std::function<std::optional<std::int32_t>()> chooseColour;
    };

    // Shows the parameters of `call` that its mode reads, with the call's values. The children
    // have object names for tests and accessibility: the engine's parameter name with a small
    // first letter (amount, angle, factor, antiAlias, sourcePic) and that with "Slider", colour
    // and background for a colour, centre for a point, and apply, cancel.
    ParameterPanel(const EffectCall& call, Callbacks callbacks, QWidget* parent = nullptr);

    const EffectCall& Call() const { return call_; }
    // Whether the call takes a point, which a click on the picture sets.
    bool TakesCentre() const { return centreLabel_ != nullptr; }
    // Sets the point (picture pixels) and reports the change; nothing when the call takes none.
    void SetCentre(float x, float y);
    // The point the call uses, or nothing for the engine's default (the middle).
    std::optional<std::pair<float, float>> Centre() const;

private:
    void AddNumber(QFormLayout& form, const ParameterInfo& parameter, std::size_t position);
    void AddFlag(QFormLayout& form, const ParameterInfo& parameter, std::size_t position);
    void AddColour(QFormLayout& form, const ParameterInfo& parameter, std::size_t position);
    void AddCentre(QFormLayout& form, const ParameterInfo& parameter, std::size_t position);
    void ShowColour();
    void ShowCentre();
    void Changed();

    EffectCall call_;
    Callbacks callbacks_;
    std::size_t colourPosition_ = 0, centrePosition_ = 0;
    QLineEdit* colourSwatch_ = nullptr;
    QLabel* centreLabel_ = nullptr;
};

}  // namespace scintara::studio
