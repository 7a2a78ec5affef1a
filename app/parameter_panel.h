// The small panel beside the picture that holds the parameters of the effect being tried:
// the values as spin boxes with sliders, the flags as check boxes, the colour through a
// callback (the window asks the engine's colour dialog) or "background", and the centre as
// set by a click on the picture. Every change reports the whole call at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QWidget>

#include "app/effect_call.h"

class QFormLayout;
class QLabel;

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

    // Shows the parameters `ParametersOf(call.method)` with the values of `call`. The
    // children have object names for tests and accessibility: amount, amountSlider, angle,
    // angleSlider, factor, factorSlider, antiAlias, sourcePic, colour, background, centre,
    // apply, cancel.
    ParameterPanel(const EffectCall& call, Callbacks callbacks, QWidget* parent = nullptr);

    const EffectCall& Call() const { return call_; }
    // Sets the centre (picture pixels) and reports the change.
    void SetCentre(float x, float y);

private:
    void AddAmount(QFormLayout& form);
    void AddAngle(QFormLayout& form);
    void AddFactor(QFormLayout& form);
    void AddFlags(QFormLayout& form, const ParameterSet& set);
    void AddColour(QFormLayout& form);
    void ShowColour();
    void ShowCentre();
    void Changed();

    EffectCall call_;
    Callbacks callbacks_;
    QLabel* colourSwatch_ = nullptr;
    QLabel* centreLabel_ = nullptr;
};

}  // namespace scintara::studio
